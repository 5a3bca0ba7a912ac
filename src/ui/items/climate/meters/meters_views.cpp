/*
 * Registers the meters' views and dialogs with the item view registry, one entry for each family.
 * An entry names the item types it serves and holds the factories that the registry can call with
 * an item. The factories and dialog openers written out here cast the general item to its own
 * class first and do nothing when it is of another class. The multi-meter and the level meter use
 * one view class twice, as the large view and as the tile.
 */
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/power/power.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/meters/meter_dialogs.h"
#include "ui/items/climate/meters/meter_gauges.h"
#include "ui/items/item_view_registry.h"

namespace {

// Makes a factory for view class V over meter class T. The form is captured by value, because the
// factory is called after this function has returned. An item of another class gives nullptr
// instead of a view.
template <typename V, typename T>
mahal::ItemViewRegistry::ChildFactory meterForm(bool mainForm) {
    return [mainForm](mahal::ShellContext&, const std::shared_ptr<mahal::Item>& item) -> mahal::ItemViewChild* {
        auto meter = std::dynamic_pointer_cast<T>(item);
        return meter ? new V(meter, mainForm) : nullptr;
    };
}

}  // namespace

// The multi-meter's settings are for an admin once the board has reported;
// the level meter's tap asks for the state and opens its dialog; the lux
// meter's long press opens its calibration; the range meter's tap its
// dialog. The power manager has no tile: the flow menu opens its dialog.
MAHAL_ITEM_VIEWS(meters) {
    using namespace mahal;
    // Both forms come from the same template and differ only in the flag passed on to the view's
    // constructor.
    registry.add({.family = QStringLiteral("multi-meter"),
                  .kinds = {ItemTypes::MultiMeter},
                  .view = meterForm<MultiMeterView, MultiMeter>(true),
                  .dialog =
                      [](ShellContext&, const std::shared_ptr<Item>& item, QWidget* owner) {
                          auto meter = std::dynamic_pointer_cast<MultiMeter>(item);
                          // When the meter may not be configured, the call ends without opening or
                          // showing anything.
                          if (meter && meter->canConfigure()) openDialog<MultiMeterConfigDialog>(owner, meter);
                      },
                  .tileView = meterForm<MultiMeterView, MultiMeter>(false)});
    // dialogOnTap is set here and for the range meter only; the other entries leave it at its
    // default.
    registry.add({.family = QStringLiteral("level meter"),
                  .kinds = {ItemTypes::LevelMeter},
                  .view = meterForm<LevelMeterView, LevelMeter>(true),
                  .dialog =
                      [](ShellContext&, const std::shared_ptr<Item>& item, QWidget* owner) {
                          if (auto meter = std::dynamic_pointer_cast<LevelMeter>(item))
                              openDialog<LevelMeterDialog>(owner, meter);
                      },
                  .dialogOnTap = true,
                  .tileView = meterForm<LevelMeterView, LevelMeter>(false)});
    // childOf and dialogOf take the place of hand-written lambdas, as this view has a single form
    // and no flag to pass.
    registry.add({.family = QStringLiteral("lux meter"),
                  .kinds = {ItemTypes::LuxMeter},
                  .view = childOf<LuxMeterView, LuxMeter>(),
                  .dialog = dialogOf<LuxMeter, openLuxCalibration>()});
    registry.add({.family = QStringLiteral("range meter"),
                  .kinds = {ItemTypes::RangeMeter},
                  .view = childOf<RangeMeterView, RangeMeter>(),
                  .dialog =
                      [](ShellContext&, const std::shared_ptr<Item>& item, QWidget* owner) {
                          if (auto meter = std::dynamic_pointer_cast<RangeMeter>(item))
                              openDialog<RangeMeterDialog>(owner, meter);
                      },
                  .dialogOnTap = true});
    // The view factory returns nullptr for every item, so this entry serves only to open the
    // dialog.
    registry.add({.family = QStringLiteral("power manager"),
                  .kinds = {ItemTypes::POWER},
                  .view = [](ShellContext&, const std::shared_ptr<Item>&) -> ItemViewChild* { return nullptr; },
                  .mainView = false,
                  .dialog =
                      [](ShellContext&, const std::shared_ptr<Item>& item, QWidget* owner) {
                          if (auto power = std::dynamic_pointer_cast<Power>(item))
                              openDialog<PowerDialog>(owner, power);
                      }});
}
