/*
 * Registers the sensors that are shown as a still picture. All entries share one view class and
 * differ in the item class they check and the picture they show.
 */
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "ui/items/climate/simple_sensors/sensor_views.h"
#include "ui/items/item_view_registry.h"

namespace {

// T serves only as a check: the view receives the item itself, and an item that is not a T gives
// nullptr. The picture is captured by value, as the factory outlives this call.
template <typename T>
mahal::ItemViewRegistry::ChildFactory pictureOf(mahal::ImagesList shown) {
    return [shown](mahal::ShellContext&, const std::shared_ptr<mahal::Item>& item) -> mahal::ItemViewChild* {
        return std::dynamic_pointer_cast<T>(item) ? new mahal::SensorPictureView(item, shown) : nullptr;
    };
}

}  // namespace

// The digital input has neither tile nor main view of its own.
MAHAL_ITEM_VIEWS(simple_sensors) {
    registry.add({.family = QStringLiteral("motion sensor"),
                  .kinds = {ItemTypes::PIR_SENSOR},
                  .view = pictureOf<PirSensor>(ImagesList::PirSensor),
                  .mainView = false});
    registry.add({.family = QStringLiteral("fire detector"),
                  .kinds = {ItemTypes::FIRE_DETECTOR},
                  .view = pictureOf<FireDetector>(ImagesList::FireDetector)});
    registry.add({.family = QStringLiteral("hub switch"),
                  .kinds = {ItemTypes::HUBSwitch},
                  .view = pictureOf<HubSwitch>(ImagesList::Hub),
                  .mainView = false});
    // Two item types share this entry, so an item of either type gets a view only if its object is
    // a WirelessSensor.
    registry.add({.family = QStringLiteral("wireless sensor"),
                  .kinds = {ItemTypes::WirelessSensor, ItemTypes::Signal},
                  .view = pictureOf<WirelessSensor>(ImagesList::WirelessSensor)});
}
