#include "model/items/lighting/dimmer.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer_view.h"

MAHAL_ITEM_VIEWS(dimmer) {
    auto control = [](const std::shared_ptr<Item>& item, QWidget* parent) -> QWidget* {
        auto dimmer = std::dynamic_pointer_cast<Dimmer>(item);
        return dimmer ? new DimmerView(dimmer, parent) : nullptr;
    };
    // The tile is the control itself until the item tiles arrive; the
    // dimmer's dialog comes with the device dialog frame.
    registry.add({.family = QStringLiteral("dimmer"),
                  .kinds = {ItemTypes::DIM_LIGHT},
                  .view = control,
                  .thumbnail = control,
                  .dialog = {}});
}
