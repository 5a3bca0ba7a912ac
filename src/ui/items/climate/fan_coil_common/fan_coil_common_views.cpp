#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_dialog.h"
#include "ui/items/climate/fan_coil_common/fan_coil_common_view.h"
#include "ui/items/item_view_registry.h"

// A tap switches the unit; a long press asks for its state, then opens its
// dialog.
MAHAL_ITEM_VIEWS(fan_coil_common) {
    registry.add({.family = QStringLiteral("fan-coil"),
                  .kinds = {ItemTypes::MultiSpeedFan, ItemTypes::AirConditioner, ItemTypes::FanCoil,
                            ItemTypes::ThermostaticController},
                  .view = childOf<FanCoilCommonView, FanCoilCommonInterface>(),
                  .dialog = dialogOf<FanCoilCommonInterface, openFanCoilCommonDialog>()});
}
