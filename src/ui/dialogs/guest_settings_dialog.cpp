/*
 * Edits one guest's record in place and saves it whole. The option buttons and the time picker
 * write straight into the shared Json, so a choice shows at once to whoever else holds the record,
 * saved or not; the done button sends the record as it stands at that moment. The helpers read
 * each field with a default for a missing key or a value of another type. The save's answer comes
 * later, so its callback holds the dialog by a guarded pointer, and the message, onSaved and the
 * closing of the list beneath wait until this dialog has closed.
 */
#include "ui/dialogs/guest_settings_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_guestmgmt.h"
#include "core/l10n/texts_items.h"
#include "core/log/categories.h"
#include "services/guest_profiles.h"
#include "services/user_messages.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

QString nameIn(const Json& r) {
    const auto it = r.find("name");
    return it != r.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Only a whole number counts: 30 reads as 30, while "30" in quotes, 30.5 or a missing key reads as
// 0.
std::int64_t minutesIn(const Json& r) {
    const auto it = r.find("token_timeout");
    return it != r.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// The result is a position in the status row, so it must keep the order of the options given to
// toggle and of the modes array in the constructor.
int statusIndex(const Json& r) {
    const auto it = r.find("active_mode");
    const std::string mode = it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
    if (mode == "active") return 0;
    if (mode == "with_confirm") return 2;
    return 1;  // "deactive" and anything else
}

// The dialog next below in the stack's list: with three open, the one at 2 gives all[1]. indexOf
// gives 0 for the lowest and -1 for a dialog no longer in the list, and both end in null.
DialogOverlay* beneathOf(const DialogOverlay* dialog) {
    DialogStack* s = dialog->stack();
    if (!s) return nullptr;
    const QList<DialogOverlay*> all = s->dialogs();
    const auto at = all.indexOf(const_cast<DialogOverlay*>(dialog));
    return at > 0 ? all[at - 1] : nullptr;
}

// The picked style differs from the simple one in its colours alone; sharing padding and radius
// keeps a button's shape when it is chosen.
void styleChoice(QAbstractButton* b, bool chosen) {
    const ThemeManager& t = DialogOverlay::theme();
    const ButtonStyle picked{t.primaryBackground, t.primaryText, t.simpleButtonStyle.padding,
                             t.simpleButtonStyle.radius};
    t.applyButton(b, chosen ? picked : t.simpleButtonStyle);
}
}  // namespace

// A null guest becomes an empty object, so every later *guest_ is valid. The title reads guest
// first: the base is initialised before guest_ takes the pointer by move.
GuestSettingsDialog::GuestSettingsDialog(const AccountClient& account, std::shared_ptr<Json> guest,
                                         std::int64_t buildingId, std::function<void()> onSaved)
    : AutoHeightDialog(say(texts::guestSettingsTitle).arg(nameIn(guest ? *guest : Json::object())), kWidth),
      account_(account), guest_(guest ? std::move(guest) : std::make_shared<Json>(Json::object())), buildingId_(buildingId),
      onSaved_(std::move(onSaved)) {
    setObjectName(QStringLiteral("guestSettingsDialog"));
    const ThemeManager& t = theme();
    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, m.menuIcon), say(texts::doneTip), QStringLiteral("doneButton"),
                            surface());
    leftBar()->addWidget(done_, 0, Qt::AlignVCenter);
    connect(done_, &QPushButton::clicked, this, &GuestSettingsDialog::saveGuest);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.blockGap));
    const auto heading = [&](const Tr& text, const char* name) {
        auto* l = page::plainLabel(say(text), content(), {.points = m.titlePt, .align = Qt::AlignCenter});
        l->setObjectName(QLatin1String(name));
        col->addWidget(l);
    };
    heading(texts::guestStatus, "statusHeading");
    // This only marks a button. The record is written on a press, so one without "active_mode"
    // shows as deactive but is still saved without the key unless the manager presses an option.
    status_ = toggle(col, {say(texts::guestActive), say(texts::guestDeactive), say(texts::guestAdminApproval)},
                     statusIndex(*guest_), QStringLiteral("statusOption"));
    connect(status_, &QButtonGroup::idClicked, this, [this](int id) {
        // The id is the button's position as numbered in toggle, so it picks the word at the same
        // place; the clamp keeps the index inside the array.
        static const char* const modes[] = {"active", "deactive", "with_confirm"};
        (*guest_)["active_mode"] = modes[std::clamp(id, 0, 2)];
    });
    heading(texts::qrType, "kindHeading");
    const auto kind = guest_->find("dynamic_qr");
    // A record with no whole number here gives -1, which matches no button: neither kind is marked
    // until one is pressed.
    const int dynamic = kind != guest_->end() && kind->is_number_integer() ? int(kind->get<std::int64_t>()) : -1;
    kind_ = toggle(col, {say(texts::qrStatic), say(texts::qrDynamic)}, dynamic, QStringLiteral("kindOption"));
    connect(kind_, &QButtonGroup::idClicked, this, [this](int id) { (*guest_)["dynamic_qr"] = id == 1 ? 1 : 0; });
    heading(texts::maxActivityTime, "timeoutHeading");
    timeout_ = new QPushButton(lineIcon(LineIcon::timer, t.textColor, m.menuIcon), QString(), content());
    timeout_->setObjectName(QStringLiteral("timeoutButton"));
    t.applyButton(timeout_, t.simpleButtonStyle);
    col->addWidget(timeout_, 0, Qt::AlignHCenter);
    connect(timeout_, &QPushButton::clicked, this, &GuestSettingsDialog::pickTimeout);
    showTimeout();
}

// Builds one row of exclusive buttons whose ids are their positions, which the callers rely on
// when they turn an id into a stored value. The group belongs to the row's holder and goes with
// it. A chosen outside the options leaves them all unchecked.
QButtonGroup* GuestSettingsDialog::toggle(QBoxLayout* into, const QStringList& options, int chosen,
                                          const QString& name) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    auto* holder = new QWidget(content());
    // Laid out left to right in every language.
    holder->setLayoutDirection(Qt::LeftToRight);
    holder->setLayout(row);
    auto* group = new QButtonGroup(holder);
    group->setExclusive(true);
    for (int i = 0; i < options.size(); ++i) {
        auto* b = new QPushButton(options[i], holder);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setChecked(i == chosen);
        styleChoice(b, i == chosen);
        group->addButton(b, i);
        row->addWidget(b, 1);
    }
    // All the buttons are restyled, not just the pressed one, because the press also unchecks
    // another, which must lose the picked colours.
    connect(group, &QButtonGroup::idClicked, holder, [group](int) {
        for (QAbstractButton* b : group->buttons()) styleChoice(b, b->isChecked());
    });
    into->addWidget(holder);
    return group;
}

QList<QAbstractButton*> GuestSettingsDialog::statusButtons() const { return status_->buttons(); }
QList<QAbstractButton*> GuestSettingsDialog::kindButtons() const { return kind_->buttons(); }

void GuestSettingsDialog::showTimeout() {
    timeout_->setText(QString::number(minutesIn(*guest_)) + u' ' + say(texts::minuteUnit));
}

void GuestSettingsDialog::pickTimeout() {
    // The record keeps minutes and the picker works on a Time, so 90 goes in as 90 × Time::kMinute
    // and is divided by the same constant on the way back. Seconds and milliseconds are switched
    // off below because the record has no place for them.
    auto time = std::make_shared<Time>(Time::fromMilliseconds(minutesIn(*guest_) * Time::kMinute));
    PersianTimePickerDialog::Options o;
    o.hasDay = true;
    o.hasHour = true;
    o.hasMinutes = true;
    o.hasSecond = false;
    o.hasMilliSecond = false;
    const QPointer<GuestSettingsDialog> self(this);
    openDialog<PersianTimePickerDialog>(
        this,
        [self](Time& picked) {
            if (!self) return;
            (*self->guest_)["token_timeout"] = picked.convertToMilliseconds() / Time::kMinute;
            self->showTimeout();
        },
        time, o);
}

// The parameters are built from the record at the press; a choice made while the request is out is
// not part of it.
void GuestSettingsDialog::saveGuest() {
    const QPointer<GuestSettingsDialog> self(this);
    guest_profiles::addUser(
        account_, guest_profiles::guestSettingsParameters(*guest_, buildingId_), [self](std::optional<QString> msg) {
            // A failed request stops the save before anything closes.
            if (!self || !self->isOpen() || !msg) return;
            // Looked up before closing, since the position in the stack is what finds the list.
            // The guard covers the list going away before the closing step runs.
            QPointer<DialogOverlay> beneath(beneathOf(self));
            DialogStack* stack = self->stack();
            const bool closesList = *msg == QLatin1String("ok") || *msg == QLatin1String("existing");
            std::function<void()> saved = *msg == QLatin1String("ok") ? self->onSaved_ : std::function<void()>();
            const bool ok = *msg == QLatin1String("ok");
            // What the closing step needs is copied out of the dialog here, so the lambda given to
            // closeThen touches none of its members.
            UserMessages* messages = &self->account_.messages();
            if (!closesList) qCInfo(lcUiDialogs) << "guest settings: the server answered" << *msg;
            self->closeThen([=] {
                if (ok) {
                    messages->display(QString(), say(texts::doneSuccessfully));
                    if (saved) saved();
                }
                // Comes last, so onSaved runs before the list beneath is told to close.
                if (closesList && beneath && stack) stack->close(beneath);
            });
        });
}

}  // namespace mahal
