/*
 * Builds the cooler's dialog from a face and a page of three buttons, and keeps them in step with
 * the item. A press goes through act, which sends the command and then updates the item's views.
 * The refresh closure copies the item's state into the face and buttons; it runs once before the
 * dialog is returned and is then handed to watch. The closures hold the cooler weakly, so an open
 * dialog does not keep it alive.
 */
#include "ui/items/climate/wac/wac_dialog.h"

#include "core/l10n/texts_climate.h"
#include "core/log/categories.h"
#include "model/items/climate/wac/wac.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/wac/wac_view.h"
#include "ui/items/item_dialog.h"
#include "ui/context/shell_context.h"

namespace mahal {

using l10n_short::say;

ItemDialog* openWacDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Wac>& wac) {
    if (!wac) return nullptr;
    std::weak_ptr<Wac> weak = wac;
    // The cooler shows what it sends at once: each action redraws it.
    auto act = [weak](auto action) {
        // The state is read at the press, not when the dialog is built, so a toggle reverses the
        // current value: st 0 sends 1, any other value sends 0.
        return [weak, action] {
            auto w = weak.lock();
            if (!w) return;
            sendToEach(lcUiItemsClimateWac, std::vector{w}, action);
            w->updateViews();
        };
    };
    auto* face = new ClimateFace(new WacView(wac), act([](Wac& w) { w.sendOnOffCommand({.st = w.st == 0 ? 1 : 0}); }));
    auto* autoOn = new ItemDialogButton(
        {.icon = ImagesList::CoolerAutoRun, .label = say(texts::coolerAutoOn), .onPressed = act([](Wac& w) {
             w.updateWithTimerCommand(w.fast() ? Wac::kLaterFast : Wac::kLaterSlow);
         })});
    // The empty label and the icon are placeholders until the first refresh sets them from the
    // pump's state.
    auto* pump = new ItemDialogButton({.icon = ImagesList::CoolerPumpOff,
                                       .label = QString(),
                                       .onPressed = act([](Wac& w) { w.sendOnOffCommand({.pump = w.pump == 1 ? 0 : 1}); })});
    auto* speed = new ItemDialogButton({.icon = ImagesList::CoolerFanSlow,
                                        .label = QString(),
                                        .onPressed = act([](Wac& w) { w.sendOnOffCommand({.speed = w.fast() ? 0 : 1}); })});
    autoOn->setObjectName(QStringLiteral("autoOnEntry"));
    pump->setObjectName(QStringLiteral("pumpEntry"));
    speed->setObjectName(QStringLiteral("speedEntry"));
    auto* page = new ItemDialogPage(say(texts::climateStatus), {autoOn, pump, speed});
    auto* dialog = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = wac, .face = face, .pages = {page}});
    if (!dialog) {
        // No dialog took the face and page, so they are deleted here.
        delete face;
        delete page;
        return nullptr;
    }
    // The widgets are captured as plain pointers, so this must not run after they are destroyed.
    auto refresh = [face, pump, speed, weak] {
        face->refresh();
        auto w = weak.lock();
        if (!w) return;
        const bool pumpOn = w->pump == 1;
        pump->setIcon(pumpOn ? ImagesList::CoolerPumpOn : ImagesList::CoolerPumpOff);
        pump->setLabel(say(pumpOn ? texts::coolerPumpOn : texts::coolerPumpOff));
        speed->setIcon(w->fast() ? ImagesList::CoolerFanFast : ImagesList::CoolerFanSlow);
        speed->setLabel(say(w->fast() ? texts::coolerHighSpeed : texts::coolerSlowSpeed));
    };
    refresh();
    dialog->watch(*wac, refresh);
    return dialog;
}

}  // namespace mahal
