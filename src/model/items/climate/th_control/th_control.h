#pragma once
// A temperature/humidity controller: a board output that switches a
// heating, cooling, humidifying or dehumidifying device to hold the value
// the board measures. Its options fix the quantity ("is_humidity" 1:
// humidity in %, else temperature in °C) and the kind ("type": "both"
// holds the value between the two limits, "reducer" brings it down to the
// set point maxValue, "increaser" brings it up to it). The value is shown
// in a colour that says whether the controller does its job. A tap asks for
// the full state (the screens then open the dialog); every change leaves
// as one THC_UPDATE_OUTPUT carrying the whole setting.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw.

#include "model/items/device_item.h"

#include <optional>

namespace mahal {

class THControl : public DeviceItem {
public:
    enum class Status { Grey, Green, Yellow, Red };

    explicit THControl(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::THControl; }

    struct Change {
        std::optional<std::int64_t> st{}, isEnable{};
        std::optional<double> minValue{}, maxValue{}, tolerance{};
    };
    void sendUpdateCommand(const Change& change) const;
    // First match: disabled grey; a "both" controller inside its limits
    // (limits included), a reducer at or below its set point or an
    // increaser at or above it green; else yellow while the output is on,
    // red while it is off. A controller of no known kind (no options or no
    // "type") is never green.
    void setStatusColor();

    void onClick(QObject* context) override;

    std::int64_t st = 0;
    bool isHumidity = false;
    bool isBoth = false;
    Status statusColor = Status::Grey;
    std::int64_t isEnable = 0;
    double minValue = 23.0;
    double maxValue = 27.0;
    double env = 25.0;
    double tolerance = 0.5;

protected:
    // "reset" (off), "st", "isEnable", then "tolerance", "minValue",
    // "maxValue", "env" (any number), then the colour.
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
