#pragma once
// A distance sensor that drives an output while the distance lies inside a
// window, set by hand or found by the board ("auto"), optionally after a
// delay. A tap opens its dialog, which polls the board while it is open.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw; an "auto" of null counts as false, one of another
// type is ignored.

#include "model/items/device_item.h"

namespace mahal {

class RangeMeter : public DeviceItem {
public:
    explicit RangeMeter(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::RangeMeter; }

    // RANGE_METER_UPDATE_OPTIONS with all five settings; min and max lose
    // their fractions. The item is unchanged until the board reports.
    void sendOptionsCommand(bool autoMode, bool output, std::int64_t timeout, double min, double max) const;

    std::int64_t distance = 0;  // cm
    bool autoMode = false;      // "auto"
    std::int64_t max = 0;       // cm
    std::int64_t min = 0;       // cm
    bool output = true;
    std::int64_t timeout = 0;  // ms

protected:
    // "distance", "max", "min", "output", "timeout", "auto".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
