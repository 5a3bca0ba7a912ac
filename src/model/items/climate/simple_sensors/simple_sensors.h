#pragma once
// The devices without controls: the motion sensor and the digital input
// (a report of activity marks movement in their region for a moment), the
// fire detector, the wireless sensor (also the item of the signal kind) and
// the hub switch (which writes the boards it serves into its options).
// Their pictures never change; none of them sends a telegram.

#include "model/items/device_item.h"

#include <functional>
#include <memory>

namespace mahal {

class Session;

class Region;

namespace motion {
// What marks movement in a region (the shell's building controller, which
// clears it again after its period): a table of the session
// (ModelRoads::table). None: nothing is marked.
using Sink = std::function<void(const std::shared_ptr<Region>& region)>;
struct Marks {
    Sink sink;
};
// Sets the session's sink (ModelRoads::table).
void setSink(Session& session, Sink sink);
// Marks the item's region through its session's sink; nothing when the
// region cannot be found.
void mark(const Item& item);
}  // namespace motion

// A report with "st" 1 marks movement in the item's region; nothing else
// does, and no view is redrawn.
class MotionReporter : public DeviceItem {
public:
    using DeviceItem::DeviceItem;
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;
};

class PirSensor : public MotionReporter {
public:
    explicit PirSensor(const Item& item) : MotionReporter(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::PIR_SENSOR; }
    // Ticked by the editor of sensor conditions; reports never touch it.
    bool selected = false;
};

class QzInput : public MotionReporter {
public:
    explicit QzInput(const Item& item) : MotionReporter(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Input; }
};

class FireDetector : public DeviceItem {
public:
    explicit FireDetector(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::FIRE_DETECTOR; }
    void onUpdateItem(const Json&, const ReceivedCommand* = nullptr) override {}
};

class WirelessSensor : public DeviceItem {
public:
    explicit WirelessSensor(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::WirelessSensor; }
    void onUpdateItem(const Json&, const ReceivedCommand* = nullptr) override {}
};

class HubSwitch : public DeviceItem {
public:
    explicit HubSwitch(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::HUBSwitch; }
    void onUpdateItem(const Json&, const ReceivedCommand* = nullptr) override {}
    // {"devices": [{"id": board id, "add": its address}, ...]} in the order of
    // the options' "devices"; throws when that list is missing or names a
    // board the building does not have (the entry then has no options).
    std::optional<Json> generateOptions() override;
};

}  // namespace mahal
