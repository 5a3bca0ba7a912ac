/*
 * Shows an alarm panel's contact numbers as cards and holds the form that adds one. The form
 * checks and trims its fields, then hands them to a callback, which the tab turns into a request.
 * A card's call switch ends in the same addNumber(), with the number's id added. No request
 * changes the cards directly: refresh() builds them from the panel's contacts, so they show what
 * the panel holds.
 */
#include "ui/items/security/numbers_tab.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_security.h"
#include "model/items/security/security.h"
#include "services/user_messages.h"
#include "ui/context/shell_context.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

constexpr int kNameLength = 50;
constexpr int kMobileDigits = 11;

// Keeps the digits of what is typed or pasted, at most 11 of them (Persian
// and Arabic-Indic digits as their ASCII digit).
QString onlyDigits(const QString& text) {
    QString out;
    for (QChar c : text) {
        // digitValue() gives 0 to 9 for a decimal digit of any script, so "۰۹-1" becomes "091".
        if (c.isDigit()) out += QChar(u'0' + c.digitValue());
        // Tested after each character, so a paste of 12 digits keeps its first 11.
        if (out.size() == kMobileDigits) break;
    }
    return out;
}

}  // namespace

AddNumberDialog::AddNumberDialog(UserMessages& messages, AddCallback add)
    : AutoHeightDialog(say(texts::securityAddNumberTitle), 350), messages_(messages), addCallback_(std::move(add)) {
    setObjectName(QStringLiteral("addNumberDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    name_ = page::lineEdit(t, content());
    name_->setObjectName(QStringLiteral("numberName"));
    name_->setPlaceholderText(say(texts::securityNumberName));
    name_->setMaxLength(kNameLength);
    col->addWidget(name_);
    counter_ = page::plainLabel(QString(), content(), {.points = m.captionPt, .color = t.captionColor});
    counter_->setObjectName(QStringLiteral("numberNameCounter"));
    col->addWidget(counter_, 0, Qt::AlignTrailing);
    mobile_ = page::lineEdit(t, content());
    mobile_->setObjectName(QStringLiteral("numberMobile"));
    mobile_->setPlaceholderText(say(texts::securityNumberMobile));
    // Only a hint to the on-screen keyboard; changed() does the real filtering, for pasted text
    // too.
    mobile_->setInputMethodHints(Qt::ImhDigitsOnly);
    mobile_->setLayoutDirection(Qt::LeftToRight);
    col->addWidget(mobile_);
    auto* callRow = new QHBoxLayout;
    callRow->addWidget(page::plainLabel(say(texts::securityNumberCall), content(), {.color = t.textColor}), 1);
    call_ = new ToggleSwitch(QStringLiteral("numberCall"), content());
    callRow->addWidget(call_);
    col->addLayout(callRow);
    auto* buttons = new QHBoxLayout;
    cancel_ = page::button(t, say(texts::securityNumberCancel), content());
    cancel_->setObjectName(QStringLiteral("numberCancel"));
    add_ = page::primaryButton(t, say(texts::securityNumberAdd), content());
    add_->setObjectName(QStringLiteral("numberAdd"));
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(add_, 1);
    col->addLayout(buttons);

    connect(name_, &QLineEdit::textChanged, this, &AddNumberDialog::changed);
    connect(mobile_, &QLineEdit::textChanged, this, &AddNumberDialog::changed);
    connect(cancel_, &QPushButton::clicked, this, [this] { closeThen({}); });
    connect(add_, &QPushButton::clicked, this, &AddNumberDialog::confirm);
    // No field has sent textChanged yet, so this first call sets the counter to 0/50 and disables
    // the add button.
    changed();
}

QWidget* AddNumberDialog::initialFocus() const { return name_; }

void AddNumberDialog::changed() {
    // Anything but digits is dropped as it is typed or pasted.
    const QString digits = onlyDigits(mobile_->text());
    if (digits != mobile_->text()) {
        // setText() would send textChanged and enter changed() again; the block ends with this
        // branch, before the counter and the button are brought up to date.
        const QSignalBlocker block(mobile_);
        mobile_->setText(digits);
    }
    // Counts the name as typed, outer spaces included: "Ali " shows 4/50, though confirm() passes
    // on "Ali".
    counter_->setText(QStringLiteral("%1/%2").arg(name_->text().size()).arg(kNameLength));
    // Exactly 11 digits are needed: at 10 the button stays off, and onlyDigits() never lets a
    // twelfth in.
    add_->setEnabled(mobile_->text().trimmed().size() == kMobileDigits);
}

void AddNumberDialog::confirm() {
    const QString mobile = mobile_->text().trimmed();
    const QString name = name_->text().trimmed();
    if (mobile.isEmpty()) return;
    // The name was trimmed above, so spaces alone count as blank; the form warns and the callback
    // is not run.
    if (name.isEmpty()) {
        // The form stays, the name field ready for typing.
        messages_.display(say(texts::warning), say(texts::nameCannotBeEmpty));
        name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool call = call_->isChecked();
    // The lambda carries copies of the callback and the values, so it needs nothing from the form
    // or its fields once the form is closing.
    closeThen([add = addCallback_, mobile, name, call] {
        if (add) add(mobile, name, call);
    });
}

NumbersTab::NumbersTab(ShellContext& ctx, const SecurityPageArgs& args, QWidget* parent)
    : SecurityServerPage(ctx, args, QStringLiteral("securityNumbersTab"), parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* row = securityHeaderRow(header());
    row->addWidget(page::plainLabel(say(texts::securityNumbersTitle), header(),
                                    {.points = m.subtitlePt, .color = t.textColor, .align = Qt::AlignCenter}),
                   1);
    add_ = securityAddButton(QStringLiteral("securityAddNumber"), header());
    row->addWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] {
        // The form may still be open when the tab is gone; the guarded pointer then turns null and
        // the entry is dropped.
        QPointer<NumbersTab> self(this);
        openDialog<AddNumberDialog>(this, *ctx_.engine.messages,
                                    [self](const QString& mobile, const QString& name, bool call) {
                                        // The callback gives the mobile first, addNumber() takes
                                        // the name first. Both are QString, so the compiler would
                                        // not notice a swap.
                                        if (self) self->addNumber(name, mobile, call);
                                    });
    });
    refresh();
}

void NumbersTab::refresh() {
    // While the page is busy the cards stay as they are, so a later refresh() has to bring them up
    // to date.
    if (busy()) return;
    clearList();
    // cards_ points at widgets of the list, so the two are emptied together; without a panel both
    // stay empty.
    cards_.clear();
    auto p = panel();
    if (!p) return;
    p->fillOptions();
    // A rising index keeps the cards in the order of contacts and ahead of anything else the
    // layout holds.
    int at = 0;
    for (const SecurityNumber& n : p->contacts) {
        SecurityEntryCard card = securityEntryCard(listBody(), QStringLiteral("securityNumber%1").arg(n.id), n.call == 1,
                                                   n.name, 16, n.mobile, true);
        // The handler runs long after the loop, so it captures a copy rather than a reference into
        // the panel's contacts.
        const SecurityNumber number = n;
        connect(card.call, &QAbstractButton::clicked, this, [this, number, toggle = card.call](bool on) {
            // The click has already flipped the switch, so it is put back until the panel's data
            // says otherwise. With call off, a tap gives on = true: the switch returns to off and
            // the request carries call = "true". setChecked() does not send clicked, so this does
            // not run again.
            toggle->setChecked(!on);
            addNumber(number.name, number.mobile, on, number.id);
        });
        connect(card.remove, &QPushButton::clicked, this, [this, id = n.id] {
            // The question can outlast the tab; the number is deleted only on a yes while the tab
            // still exists.
            QPointer<NumbersTab> self(this);
            openDialog<ConfirmationDialog>(this, say(texts::securityDeleteUser), [self, id](bool ok) {
                if (ok && self) self->deleteNumber(id);
            });
        });
        list()->insertWidget(at++, card.card);
        cards_.push_back(card);
    }
}

void NumbersTab::addNumber(const QString& name, const QString& mobile, bool call, std::optional<std::int64_t> numberId) {
    Json params{{"id", toStd(QString::number(args_.panelId))}, {"name", toStd(name)}, {"mobile", toStd(mobile)}};
    // Off is expressed by leaving the key out, not by sending "false".
    if (call) params["call"] = "true";
    // This id tells a rewrite of an existing number from a new one; "id" above is the panel's in
    // both cases.
    if (numberId) params["adt_security_contact_id"] = toStd(QString::number(*numberId));
    send({.url = Urls::addContact, .parameters = params, .needsOk = false});
}

void NumbersTab::deleteNumber(std::int64_t numberId) {
    // Here "id" is the contact's own id and the panel's goes in the suffix, unlike in addNumber(),
    // where "id" is the panel's.
    send({.url = Urls::deleteContact,
          .parameters = Json{{"id", toStd(QString::number(numberId))}},
          .suffix = QString::number(args_.panelId),
          .needsOk = false,
          .busyUntilSynced = true});
}

}  // namespace mahal
