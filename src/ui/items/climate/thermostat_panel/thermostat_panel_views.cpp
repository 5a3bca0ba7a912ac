/*
 * Registers a view for the thermostat panel that overrides nothing but the picture, leaving the
 * rest to ItemViewChild.
 */
#include "model/items/climate/thermostat_panel/thermostat_panel.h"
#include "ui/items/item_view_child.h"
#include "ui/items/item_view_registry.h"

namespace mahal {
namespace {

// The panel shows its picture whatever its state.
class ThermostatPanelView : public ItemViewChild {
public:
    using ItemViewChild::ItemViewChild;
    std::optional<ImagesList> picture() const override { return ImagesList::ThermostatPanel; }
};

}  // namespace
}  // namespace mahal

// The body stands outside the namespace, so the view's name is qualified; its unnamed namespace
// still allows that here.
MAHAL_ITEM_VIEWS(thermostat_panel) {
    registry.add({.family = QStringLiteral("thermostat panel"),
                  .kinds = {ItemTypes::ThermostatPanel},
                  .view = childOf<mahal::ThermostatPanelView, ThermostatPanel>()});
}
