/*
 * Builds the dialog for one ATS item and connects its controls to the item's commands. Data goes
 * round in a loop: a press or a picked value is sent through sendATS as a Change, and the widgets
 * are filled from the item's own fields by the refresh closure, not from what was pressed. The
 * handlers hold the item weakly and lock it on each use, so an open dialog's handlers don't keep a
 * removed item alive.
 */
#include "ui/items/climate/ats/ats_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_climate.h"
#include "core/log/categories.h"
#include "model/items/climate/ats/ats.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/number_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/items/climate/ats/ats_view.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/item_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
constexpr int kModeRadius = 12;

// Does nothing when the item is already gone, so callbacks that fire late, such as a picker's
// answer, can call it without checking.
void sendATS(const std::weak_ptr<ATS>& weak, const ATS::Change& change) {
    if (auto a = weak.lock()) sendToEach(lcUiItemsClimateAts, std::vector{a}, [&change](ATS& x) { x.sendATSCommand(change); });
}

// The buttons are checkable but not exclusive, so both modes can be unchecked at once. Colours are
// read from the theme when the button is made.
QPushButton* modeButton(const QString& text, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setMinimumWidth(90);
    // Each arg call fills the lowest numbered marker left, so the calls must stay in the order of
    // the numbers. %4, the accent, fills both the background and the border of a checked button.
    b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:%2px;padding:8px 16px;color:%3;"
                                    "background:transparent;}"
                                    "QPushButton:checked{background:%4;color:%5;border-color:%4;}")
                         .arg(ThemeManager::css(t.fieldBorder))
                         .arg(kModeRadius)
                         .arg(ThemeManager::css(t.textColor))
                         .arg(ThemeManager::css(t.accent))
                         .arg(ThemeManager::css(t.primaryText)));
    return b;
}

}  // namespace

ItemDialog* openATSDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ATS>& ats) {
    if (!ats) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    // The lambdas below capture this instead of the shared pointer, so their connections don't
    // extend the item's life.
    std::weak_ptr<ATS> weak = ats;

    auto* modes = new QWidget;
    modes->setObjectName(QStringLiteral("atsModes"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, m.gap, 0, 0);
    modeRow->setSpacing(m.gap);
    QPushButton* off = modeButton(say(texts::atsModeOff), QStringLiteral("modeOff"), modes);
    QPushButton* automatic = modeButton(say(texts::atsModeAutomatic), QStringLiteral("modeAutomatic"), modes);
    modeRow->addStretch(1);
    modeRow->addWidget(off);
    modeRow->addWidget(automatic);
    modeRow->addStretch(1);
    // Each command names just the field it is about; here that is the mode, further down the
    // attempt count or the standby time.
    QObject::connect(off, &QPushButton::clicked, off, [weak] { sendATS(weak, {.st = ATS::kOff}); });
    QObject::connect(automatic, &QPushButton::clicked, automatic, [weak] { sendATS(weak, {.st = ATS::kAutomatic}); });

    auto* start = new ItemDialogButton({.icon = ImagesList::StartButton, .label = say(texts::atsStartByHand)});
    auto* countValue = page::plainLabel(QString(), nullptr, {.color = t.textColor});
    auto* count = new ItemDialogButton(
        {.icon = ImagesList::Repeat, .label = say(texts::atsStartCount), .trailing = countValue});
    auto* standbyValue = page::plainLabel(QString(), nullptr, {.color = t.textColor});
    auto* standby = new ItemDialogButton(
        {.icon = ImagesList::Clock, .label = say(texts::atsStandbyTime), .trailing = standbyValue});
    start->setObjectName(QStringLiteral("startEntry"));
    count->setObjectName(QStringLiteral("startCountEntry"));
    standby->setObjectName(QStringLiteral("standbyEntry"));
    countValue->setObjectName(QStringLiteral("startCountValue"));
    standbyValue->setObjectName(QStringLiteral("standbyValue"));
    for (ItemDialogButton* b : {start, count, standby}) b->button()->setEnabled(true);

    // Guarded pointers, which turn null if the entry is destroyed, so that the handlers don't open
    // a dialog on a deleted widget.
    QPointer<QWidget> startOwner(start), countOwner(count), standbyOwner(standby);
    QObject::connect(start->button(), &QAbstractButton::clicked, start, [weak, startOwner] {
        auto a = weak.lock();
        if (!a || !startOwner) return;
        // The standby time is read at the press, so the question quotes the item's current value
        // rather than the one from when the dialog was built.
        const QString question = say(texts::atsConfirmBefore) +
                                 Time::fromMilliseconds(a->standbyTimeout).getTimeString() + say(texts::atsConfirmAfter);
        // The start is sent only on a yes. The item may disappear while the question is open,
        // which is why the callback takes the weak pointer and not the locked one.
        openDialog<ConfirmationDialog>(startOwner, question, [weak](bool ok) {
            if (ok) sendATS(weak, {.st = ATS::kByHand});
        });
    });
    QObject::connect(count->button(), &QAbstractButton::clicked, count, [weak, countOwner] {
        auto a = weak.lock();
        if (!a || !countOwner) return;
        // The picker opens at the item's present count and is given 1 and 10 as its limits.
        openDialog<NumberPickerDialog>(countOwner, say(texts::atsStartCount), int(a->startCount), 1, 10,
                                       [weak](int n) { sendATS(weak, {.startCount = n}); });
    });
    QObject::connect(standby->button(), &QAbstractButton::clicked, standby, [weak, standbyOwner] {
        auto a = weak.lock();
        if (!a || !standbyOwner) return;
        // The picker works on a separate Time made from the milliseconds, so the item's own value
        // isn't touched by picking; the choice goes out as a command, converted back to
        // milliseconds.
        auto time = std::make_shared<Time>(Time::fromMilliseconds(a->standbyTimeout));
        openDialog<PersianTimePickerDialog>(
            standbyOwner,
            [weak](Time& picked) { sendATS(weak, {.standbyTimeout = picked.convertToMilliseconds()}); }, time,
            PersianTimePickerDialog::Options{.hasDay = false, .hasHour = false, .hasMinutes = true, .hasSecond = false});
    });

    auto* page = new ItemDialogPage(say(texts::climateStatus), {modes, start, count, standby});
    auto* face = new ClimateFace(new ATSView(ats), {});
    auto* dialog = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = ats, .face = face, .pages = {page}});
    // When no dialog was opened, nothing has taken over the face and the page, so they are deleted
    // here.
    if (!dialog) {
        delete face;
        delete page;
        return nullptr;
    }
    // Captures bare widget pointers, so it must not run after the dialog's widgets are gone.
    auto refresh = [weak, face, off, automatic, countValue, standbyValue] {
        face->refresh();
        auto a = weak.lock();
        if (!a) return;
        // Any other state, such as a start by hand, leaves both buttons unchecked.
        off->setChecked(a->st == ATS::kOff);
        automatic->setChecked(a->st == ATS::kAutomatic);
        countValue->setText(QString::number(a->startCount) + say(texts::atsTimes));
        standbyValue->setText(Time::fromMilliseconds(a->standbyTimeout).getTimeString());
    };
    // The value labels were created empty and the modes unchecked, so they are filled once before
    // the first report.
    refresh();
    // A pressed mode shows the reported one until the board reports the new.
    for (QPushButton* b : {off, automatic}) QObject::connect(b, &QPushButton::clicked, b, refresh);
    dialog->watch(*ats, refresh);
    return dialog;
}

}  // namespace mahal
