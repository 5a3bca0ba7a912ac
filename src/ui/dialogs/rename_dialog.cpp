/*
 * Asks for one line of text and holds it back until it passes two gates. The length is checked on
 * every edit and switches the confirm button; the blank and pattern checks run only in confirm(),
 * reached from the button or the Return key. A refusal goes through refuse() and puts the focus
 * back in the field, while an accepted text goes to the caller's callback through closeThen().
 */
#include "ui/dialogs/rename_dialog.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dialogs.h"
#include "core/log/categories.h"
#include "services/user_messages.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/secret_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
}

// A window 400 wide gives 360; one 800 wide would give 720 and is held to 500.
QSize RenameDialog::dialogSize(QSize window) { return {capped(window.width(), 0.9, 500), 120}; }

RenameDialog::Options RenameDialog::nameEntry(Qt::LayoutDirection direction) {
    return {.textDirection = direction, .blankRefusal = AppLocalizations::current().text(texts::nameCannotBeEmpty)};
}

bool RenameDialog::matches(const std::optional<QRegularExpression>& pattern, const QString& text) {
    if (!pattern) return true;
    if (!pattern->isValid()) {
        // A pattern that cannot match anything refuses every text rather
        // than letting an unchecked one through.
        qCWarning(lcUiDialogs) << "invalid check pattern" << pattern->pattern() << pattern->errorString();
        return false;
    }
    // The match is not anchored: the pattern [0-9]+ accepts "ab12". A caller that wants the whole
    // text checked has to put the anchors in its pattern.
    return pattern->match(text).hasMatch();
}

RenameDialog::RenameDialog(UserMessages* messages, const QString& initialText, const QString& title,
                           int minimumLength, std::function<void(const QString&)> result, Options options)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      messages_(messages), minimumLength_(minimumLength), options_(std::move(options)), result_(std::move(result)) {
    setObjectName(QStringLiteral("renameDialog"));
    const ThemeManager& t = theme();
    confirm_ = new QPushButton(AppLocalizations::current().text(texts::renameConfirm), surface());
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    t.applyButton(confirm_, t.simpleButtonStyle);
    leftBar()->addWidget(confirm_);
    leftBar()->addSpacing(m.gap);
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    nameController_ = new QLineEdit(initialText, content());
    nameController_->setObjectName(QStringLiteral("nameController"));
    nameController_->setLayoutDirection(options_.textDirection);
    if (options_.secret) makeSecretField(nameController_);
    QFont f = nameController_->font();
    f.setPixelSize(m.renameFieldPx);
    nameController_->setFont(f);
    nameController_->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;color:%2;border:%3px solid %4;border-radius:%5px;padding:0 %6px;}"
                       "QLineEdit:focus{border-color:%7;}")
            .arg(ThemeManager::css(t.renameFieldFill), ThemeManager::css(t.textColor))
            .arg(m.renameFieldBorder)
            .arg(ThemeManager::css(t.dialogBorder))  // opaque: a translucent one doubles at the corners
            .arg(m.compactRadius)
            .arg(m.gap)
            .arg(ThemeManager::css(t.accent)));
    col->addWidget(nameController_, 1);
    // The length counts UTF-16 units, blanks included, so a character outside the basic plane
    // counts as two.
    const auto follow = [this](const QString& text) { confirm_->setEnabled(text.size() >= minimumLength_); };
    // Called once by hand, because the signal is connected after the field has its starting text;
    // otherwise the button would stay enabled over a text that is too short.
    follow(initialText);
    connect(nameController_, &QLineEdit::textChanged, this, follow);
    connect(confirm_, &QPushButton::clicked, this, &RenameDialog::confirm);
    // Return reaches the field without passing through the button, so the button's state has to be
    // asked for here.
    connect(nameController_, &QLineEdit::returnPressed, this, [this] {
        if (confirm_->isEnabled()) confirm();
    });
}

QWidget* RenameDialog::initialFocus() const { return nameController_; }

void RenameDialog::refuse(const QString& title, const QString& text) const {
    // Without a message service the refusal is silent; the text still does not get through.
    if (messages_) messages_->display(title, text);
}

void RenameDialog::confirm() {
    const QString text = nameController_->text();
    if (text.size() < minimumLength_) return;
    const AppLocalizations& loc = AppLocalizations::current();
    // Comes before the pattern, so that a blank text gets its own message. With a minimum length
    // of 1, three spaces enable the button and are stopped here.
    if (options_.blankRefusal && blank(text)) {
        refuse(loc.text(texts::warning), *options_.blankRefusal);
        nameController_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!matches(options_.checkPattern, text)) {
        if (options_.patternRefusal)
            refuse(loc.text(texts::warning), *options_.patternRefusal);
        else
            refuse(loc.text(texts::inputErrorTitle), loc.text(texts::inputErrorMessage));
        nameController_->setFocus(Qt::OtherFocusReason);  // to be corrected in place
        return;
    }
    // Text and callback are copied into the closure, so neither the field nor the dialog is read
    // once closing has begun.
    closeThen([result = result_, text] {
        if (result) result(text);
    });
}

}  // namespace mahal
