#pragma once
// A tank level meter: the board reports the filling in percent and whether
// the reading is valid. The tank may carry level sensors at fixed heights,
// each on one board input; the options name the first input and each
// sensor's height, and the board database gets them as plain percentages.
//
// Reports never fail: a "level" or "valid" of another type is ignored.

#include "model/items/device_item.h"

#include <optional>
#include <vector>

namespace mahal {

struct LevelMeterSensor {
    std::int64_t id = 0;      // "first_input" plus the position in the list
    double percentage = 0.0;  // height in percent of the tank
    Json toJson() const;
};

class LevelMeter : public DeviceItem {
public:
    explicit LevelMeter(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::LevelMeter; }

    // {"first_input": as in the options, or 1; "sensors": [percentages]};
    // none when the item has no options.
    std::optional<Json> generateOptions() override;
    // A tap asks for the full state (the screens then open the dialog).
    void onClick(QObject* context) override;

    // The dialog's status line.
    QString statusText() const;

    std::optional<std::int64_t> level;
    bool valid = true;
    std::vector<LevelMeterSensor> sensors;

protected:
    void applyReport(const Json& packet) override;

private:
    // Stops at the first bad entry, keeping the sensors built before it.
    void buildSensors();
};

}  // namespace mahal
