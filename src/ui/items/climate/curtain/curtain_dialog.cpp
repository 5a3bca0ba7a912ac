/*
 * Builds the curtain's dialog from four entries and a face, hands them to the dialog stack, then
 * ties their refresh to the curtain's changes. The handlers hold the curtain weakly and lock it
 * when they run, so an open dialog does not keep a removed curtain alive and a late press does
 * nothing. The run time goes both ways: the timer is shown on its entry, and a time picked there
 * is sent back in milliseconds.
 */
#include "ui/items/climate/curtain/curtain_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_climate.h"
#include "core/log/categories.h"
#include "model/items/climate/curtain/curtain.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/curtain/curtain_view.h"
#include "ui/items/item_dialog.h"
#include "ui/context/shell_context.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>

namespace mahal {

using l10n_short::say;

ItemDialog* openCurtainDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Curtain>& curtain) {
    if (!curtain) return nullptr;
    std::weak_ptr<Curtain> weak = curtain;
    // Takes any action on a Curtain and returns a press handler for it. The curtain is locked at
    // the press, not when the entry is built.
    auto send = [weak](auto action) {
        return [weak, action] {
            if (auto c = weak.lock()) sendToEach(lcUiItemsClimateCurtain, std::vector{c}, action);
        };
    };
    const bool vertical = curtain->axis == CurtainAxis::vertical_curtain || curtain->axis == CurtainAxis::vertical_door;
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // Opening points back and closing points forward in reading order, so the two arrow pictures
    // swap when the language runs right to left. Vertical curtains and doors use up and down and
    // need no swap.
    const ImagesList back = rtl ? ImagesList::ArrowRight : ImagesList::ArrowLeft;
    const ImagesList forward = rtl ? ImagesList::ArrowLeft : ImagesList::ArrowRight;

    auto* open = new ItemDialogButton({.icon = vertical ? ImagesList::ArrowUp : back,
                                       .label = say(texts::doorOpen),
                                       .onPressed = send([](Curtain& c) { c.sendOnOffCommand(Curtain::kOpen); })});
    auto* stop = new ItemDialogButton({.icon = ImagesList::Pause,
                                       .label = say(texts::doorStop),
                                       .onPressed = send([](Curtain& c) { c.sendOnOffCommand(Curtain::kStop); })});
    auto* close = new ItemDialogButton({.icon = vertical ? ImagesList::ArrowDown : forward,
                                        .label = say(texts::doorClose),
                                        .onPressed = send([](Curtain& c) { c.sendOnOffCommand(Curtain::kClose); })});
    // The label starts empty; the refresh further down fills it before the function returns.
    auto* runTime = new ItemDialogButton({.icon = ImagesList::Clock, .label = QString()});
    open->setObjectName(QStringLiteral("openEntry"));
    stop->setObjectName(QStringLiteral("stopEntry"));
    close->setObjectName(QStringLiteral("closeEntry"));
    runTime->setObjectName(QStringLiteral("runTimeEntry"));
    // This entry has no onPressed; its click is connected separately, so the button is enabled
    // here by hand.
    runTime->button()->setEnabled(true);
    QPointer<QWidget> runTimeOwner(runTime);
    QObject::connect(runTime->button(), &QAbstractButton::clicked, runTime, [weak, runTimeOwner] {
        auto c = weak.lock();
        if (!c || !runTimeOwner) return;
        // The picker starts from the timer as it is at the click. It offers minutes, seconds and
        // milliseconds only, so 90500 ms stands for 1 minute, 30 seconds and 500 milliseconds.
        auto time = std::make_shared<Time>(Time::fromMilliseconds(c->timer));
        openDialog<PersianTimePickerDialog>(
            runTimeOwner,
            [weak](Time& t) {
                // The time is converted before the curtain is locked again, as it may have gone
                // while the picker was open; the choice is then dropped.
                const std::int64_t ms = t.convertToMilliseconds();
                if (auto x = weak.lock())
                    sendToEach(lcUiItemsClimateCurtain, std::vector{x}, [ms](Curtain& y) { y.setTimer(ms); });
            },
            time,
            PersianTimePickerDialog::Options{
                .hasDay = false, .hasHour = false, .hasMinutes = true, .hasSecond = true, .hasMilliSecond = true});
    });
    auto* page = new ItemDialogPage(say(texts::shutterControl), {open, stop, close, runTime});
    auto* face = new ClimateFace(new CurtainView(curtain), {});
    auto* dialog =
        openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = curtain, .face = face, .pages = {page}});
    // No dialog was made, so nothing has taken the face and the page and they must be deleted
    // here. The face takes the curtain view with it, having made it a child of its button.
    if (!dialog) {
        delete face;
        delete page;
        return nullptr;
    }
    // The raw pointers are to widgets of this dialog, so this must not be called after the dialog
    // is gone. If the curtain has expired, the last run time stays on the entry.
    auto refresh = [face, runTime, weak] {
        face->refresh();
        if (auto c = weak.lock()) runTime->setLabel(Time::fromMilliseconds(c->timer).getTimeString());
    };
    refresh();
    dialog->watch(*curtain, refresh);
    return dialog;
}

}  // namespace mahal
