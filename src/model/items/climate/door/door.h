#pragma once
// A motorised door on three outputs of its board: open, stop and close. Its
// dialog sends the state to go to (2 open, 1 close, 3 stop); its tile shows
// it open for state 2 and closed for any other. The key and presence-sensor
// links and the schedule flag follow the board's reports; the door's own
// screens neither show nor change them.
//
// Reports are guarded: a value of the wrong type (or a "sen" without one of
// its three keys) drops the rest of the packet without a redraw.

#include "model/items/item_sensor.h"
#include "model/items/device_item.h"

namespace mahal {

class Door : public DeviceItem {
public:
    static constexpr std::int64_t kOpen = 2, kClose = 1, kStop = 3;

    explicit Door(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Door; }

    // DOOR_UPDATE_OUTPUT with the state to go to.
    void sendState(std::int64_t state) const;
    // Asks for the full state (the door's screens then open its dialog).
    void onClick(QObject* context) override;
    // {"open", "stop", "close" (the door's own output), "timer"}.
    std::optional<Json> generateOptions() override;

    bool isOpen() const { return st == kOpen; }

    std::int64_t st = kClose;
    SwlSensor sensor;

protected:
    // "reset" (closed), "st", "keySt", "keyId", "byKey", "hasSchedule", "sen".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
