/*
 * Registers the thermostat panel kind with a factory of its own, since makeItem would build the
 * panel without checking its options.
 */
#include "model/items/climate/thermostat_panel/thermostat_panel.h"
#include "model/items/family_registry.h"

MAHAL_FAMILY(thermostat_panel) {
    registry.add({.name = QStringLiteral("thermostat panel"),
                  .kinds = {ItemTypes::ThermostatPanel},
                  .make = [](const Item& item) -> std::shared_ptr<Item> {
                      auto panel = std::make_shared<ThermostatPanel>(item);
                      // The result is discarded; only a throw matters here.
                      panel->generateOptions();  // checked now; a failure drops the item
                      return panel;
                  }});
}
