#pragma once
// A light-level sensor: the board reports the level in percent and the
// calibration offset it applies; a long press lets any user send a new
// offset (the screens open the picker).
//
// Reports never fail: a "lux" or "offset" of another type is ignored.

#include "model/items/device_item.h"

namespace mahal {

class LuxMeter : public DeviceItem {
public:
    static constexpr std::int64_t kMinOffset = -20, kMaxOffset = 20;

    explicit LuxMeter(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::LuxMeter; }

    // {"id", "com": 1, "offset"}.
    Json calibrationCommand(std::int64_t offset) const;
    void sendCalibration(std::int64_t offset) const;
    // The pointer's turn, clockwise: lux * 270 / 100 degrees.
    double pointerAngle() const { return double(lux * 270) / 100.0; }
    QString readingText() const { return QString::number(lux) + QLatin1Char('%'); }

    std::int64_t lux = 0;
    std::int64_t offset = 0;

protected:
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
