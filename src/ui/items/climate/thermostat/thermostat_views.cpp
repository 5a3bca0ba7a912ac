#include "model/items/climate/thermostat/thermostat.h"
#include "ui/items/climate/thermostat/thermostat_view.h"
#include "ui/items/item_view_registry.h"

// A tap asks for the thermostat's state.
MAHAL_ITEM_VIEWS(thermostat) {
    registry.add({.family = QStringLiteral("thermostat"),
                  .kinds = {ItemTypes::Thermostat},
                  .view = childOf<ThermostatView, Thermostat>()});
}
