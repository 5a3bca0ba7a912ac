/*
 * Registers four separate families, one for each fan-coil kind, so each item is built as its own
 * class although all four share one base. Making an air conditioner can throw ModelError when its
 * options hold a bad "min_speed".
 */
#include "model/items/family_registry.h"
#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"

MAHAL_FAMILY(fan_coil) {
    registry.add({.name = QStringLiteral("multi-speed fan"),
                  .kinds = {ItemTypes::MultiSpeedFan},
                  .make = makeItem<MultiSpeedFan>});
    registry.add({.name = QStringLiteral("air conditioner"),
                  .kinds = {ItemTypes::AirConditioner},
                  .make = makeItem<AirConditioner>});
    registry.add({.name = QStringLiteral("fan-coil"), .kinds = {ItemTypes::FanCoil}, .make = makeItem<FanCoil>});
    registry.add({.name = QStringLiteral("thermostatic controller"),
                  .kinds = {ItemTypes::ThermostaticController},
                  .make = makeItem<ThermostaticController>});
}
