#pragma once
// Presence (type 3) or absence (type 4) on motion sensors.
#include "model/scenarios/conditions/condition.h"

#include <vector>

namespace mahal {

class SensorCondition : public SmartScenarioCondition {
public:
    // One watched sensor.
    struct Sensor {
        std::int64_t id = 0;  // a presence sensor item
        // "id" a required integer. Throws JsonTypeError.
        static Sensor fromJson(const Json& j);
        Json toJson() const { return Json{{"id", id}}; }
        bool operator==(const Sensor&) const = default;
    };

    static constexpr std::int64_t kPresence = 3;
    static constexpr std::int64_t kAbsence = 4;

    SensorCondition() { type = kPresence; }
    Json toJson() const override;
    const char* getIcon() const override { return "MotionOn"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::vector<Sensor> sensors;

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
