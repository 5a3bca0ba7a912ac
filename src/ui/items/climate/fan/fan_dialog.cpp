/*
 * Builds the fan's dialog from a tappable face and up to two link pages, then keeps them in step
 * with the model. Taps and page edits go out as commands through sendToEach, and nothing here
 * writes to the fan itself. What is shown travels the other way: a watch on the fan runs one
 * refresh over the face and the pages.
 */
#include "ui/items/climate/fan/fan_dialog.h"

#include "core/log/categories.h"
#include "model/items/climate/fan/fan.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/fan/fan_view.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_link_pages.h"
#include "ui/context/shell_context.h"

namespace mahal {

ItemDialog* openFanDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Fan>& fan) {
    if (!fan) return nullptr;
    // A list of one, in the form sendToEach takes. The copies held by the lambdas also keep the
    // fan alive for as long as the lambdas exist.
    const std::vector<std::shared_ptr<Fan>> fans{fan};
    auto* face = new ClimateFace(new FanView(fan), [fans] {
        sendToEach(lcUiItemsClimateFan, fans, [](Fan& f) { f.sendOnOffCommand(); });
    });
    auto sendSensor = [fans](const SensorChange& c) {
        sendToEach(lcUiItemsClimateFan, fans, [&c](Fan& f) { f.sendSetSensorCommand(c); });
    };
    Building* building = fan->getBuilding();
    // The toggle reads the fan's state at the moment of the tap and asks for the opposite: st 0
    // sends true, another value sends false.
    LinkPage sensor = sensorLinkPage(
        *ctx.engine.messages,
        {.building = building,
         .sensor = [fan] { return Sensor(fan->sensor); },
         .sendToEach = sendSensor,
         .toggleStatus = [fan, sendSensor] { sendSensor({.status = fan->sensor.st == 0}); },
         .deleteOnlyWhileLinked = false,
         .timeoutNeedsActive = false},
        nullptr);
    LinkPage key = keyLinkPage({.building = building,
                                .keyId = [fan] { return fan->keyId; },
                                .sendToEach = [fans](std::int64_t id) {
                                    sendToEach(lcUiItemsClimateFan, fans, [id](Fan& f) { f.setKeyCommand(id); });
                                },
                                .withInputs = false,
                                .alwaysShown = true},
                               nullptr);
    std::vector<ItemDialogPage*> pages;
    if (sensor.page) pages.push_back(sensor.page);
    if (key.page) pages.push_back(key.page);

    auto* dialog = openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = fan, .face = face, .pages = pages});
    // Without a dialog nothing has taken over the face and the pages, so they are deleted here.
    if (!dialog) {
        delete face;
        for (ItemDialogPage* p : pages) delete p;
        return nullptr;
    }
    auto refresh = [face, sensor, key] {
        face->refresh();
        if (sensor.refresh) sensor.refresh();
        if (key.refresh) key.refresh();
    };
    // Fills the face and the pages with the present state, so that they do not wait for the first
    // report.
    refresh();
    dialog->watch(*fan, refresh);
    return dialog;
}

}  // namespace mahal
