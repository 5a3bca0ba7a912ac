#pragma once
// A thermostat's temperature (type 10) or humidity (type 11) equal to (0),
// less than (1), more than (2) or between (3) bounds.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class ThermostatCondition : public SmartScenarioCondition, public KSTimeCondition {
public:
    static constexpr std::int64_t kTemperature = 10;
    static constexpr std::int64_t kHumidity = 11;

    ThermostatCondition() { type = kTemperature; }
    Json toJson() const override;
    const char* getIcon() const override { return type == kHumidity ? "Humidity" : "Temperature"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t id = 0;
    std::int64_t compare = 0;
    double temp1 = 20, temp2 = 30;  // degrees
    double hum1 = 60, hum2 = 70;    // percent

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
