#pragma once
// The supply-voltage manager of a board: the line voltage, the voltages of
// the main and the backup source, the source in use, and a high and a low
// limit. It has no tile; the building's flow menu opens its dialog, which
// asks for the voltages every few seconds while it is open.
//
// The limits go to the board as their distance from 220 V; reports carry
// the limits themselves. Reports are guarded: a value of the wrong type
// drops the rest of the packet without a redraw. The voltages take any JSON
// number.

#include "model/items/device_item.h"

namespace mahal {

class Power : public DeviceItem {
public:
    static constexpr std::int64_t kNominal = 220;
    static constexpr std::int64_t kMainSource = 1, kBackupSource = 2;

    explicit Power(const Item& item) : DeviceItem(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::POWER; }

    // VOLTAGE_READ_REQUEST; the board answers with a report.
    void sendRequestStatusCommand() const;
    // SET_HIGH_VOLTAGE / SET_LOW_VOLTAGE with "volt" as given.
    void setHighVoltage(std::int64_t volt) const;
    void setLowVoltage(std::int64_t volt) const;
    // The "volt" of a limit: its distance from 220 V.
    static std::int64_t voltFromLimit(std::int64_t limit) { return limit >= kNominal ? limit - kNominal : kNominal - limit; }

    std::int64_t line = 0;
    double main = 0.0;
    double backup = 0.0;
    std::int64_t powerInUse = kMainSource;
    std::int64_t high = 250;
    std::int64_t low = 180;

protected:
    // "state", "line", "main", "backup", "battery", "powerInUse", "high",
    // "low" ("state" and "battery" are checked, not kept).
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
