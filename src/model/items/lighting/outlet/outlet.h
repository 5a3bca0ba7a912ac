#pragma once
// A switched power outlet: its state, the delay and protection the user
// sets, and the voltage its board measures. A tap and a long press both
// ask for the full state (the screens then open its dialog). It is not one
// of the switchable items of the region and group actions.
//
// Sending a protection or a delay writes it into the item at once; the
// state changes only by reports. Reports are guarded: a value of the wrong
// type drops the rest of the packet, without a redraw.

#include "model/items/device_item.h"

#include <optional>

namespace mahal {

// What an outlet telegram changes; the values not given keep the outlet's.
struct OutletChange {
    std::optional<std::int64_t> state{};
    std::optional<std::int64_t> protection{};  // "protected"; "com" 3
    std::optional<std::int64_t> delay{};       // milliseconds; "com" 10 (wins)
};

class Outlet : public DeviceItem {
public:
    explicit Outlet(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::OUTLET; }

    using Change = OutletChange;
    void sendOnOffCommand(const Change& change = {});

    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    std::int64_t st = 0;
    std::int64_t delay = 0;
    std::int64_t protection = 0;
    std::int64_t volt = 0;

protected:
    // "reset" (any value: off) first, then "st", "delay", "volt", "protected".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
