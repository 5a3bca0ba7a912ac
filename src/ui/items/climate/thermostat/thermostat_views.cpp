/*
 * Registers the thermostat's view and dialog under its item type, so both are built from the one
 * entry.
 */
#include "model/items/climate/thermostat/thermostat.h"
#include "ui/items/climate/thermostat/thermostat_dialog.h"
#include "ui/items/climate/thermostat/thermostat_view.h"
#include "ui/items/item_view_registry.h"

// A tap asks for the thermostat's state, then opens its dialog.
MAHAL_ITEM_VIEWS(thermostat) {
    // The cast gives null for an item of another type, and that null is passed on to
    // openThermostatDialog.
    registry.add(
        {.family = QStringLiteral("thermostat"),
         .kinds = {ItemTypes::Thermostat},
         .view = childOf<ThermostatView, Thermostat>(),
         .dialog = [](ShellContext&, const std::shared_ptr<Item>& item,
                      QWidget* owner) { openThermostatDialog(owner, std::dynamic_pointer_cast<Thermostat>(item)); },
         .dialogOnTap = true});
}
