#pragma once
// A water air cooler: one board output driving a two-speed fan and a water
// pump. The dialog switches the cooler, its pump and its speed, and starts
// it in a timed way (state code 4 now, 6 or 5 a minute later; what each
// code drives is the board's). Unlike most families, switching writes the
// values it sends into the item at once, before the board confirms them.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw.

#include "model/items/device_item.h"

#include <optional>

namespace mahal {

class Wac : public DeviceItem {
public:
    static constexpr std::int64_t kTimedStart = 4, kLaterSlow = 5, kLaterFast = 6;
    static constexpr std::int64_t kTimedStartMs = 60000;

    explicit Wac(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::WAC; }

    struct Change {
        std::optional<std::int64_t> pump{}, speed{}, st{};
    };
    // Writes the given values into the item, then sends WAC_UPDATE_OUTPUT
    // with the state, speed and pump (given or not).
    void sendOnOffCommand(const Change& change);
    // WAC_UPDATE_OUTPUT_WITH_TIMER: code 4 now, nextStatus after a minute.
    void updateWithTimerCommand(std::int64_t nextStatus) const;
    // Asks for the full state (the cooler's screens then open its dialog).
    void onClick(QObject* context) override;

    bool fast() const { return speed == 1; }

    std::int64_t st = 0;     // 1: the fan runs
    std::int64_t pump = 0;   // 1: the pump runs
    std::int64_t speed = 0;  // 1: high speed, any other: low

protected:
    // "reset" (off), "st", "pump", "speed", "timer" and "keySt" (checked,
    // not kept), "keyId", "byKey".
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
