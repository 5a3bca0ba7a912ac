/*
 * Keeps the id of one detector and converts it to and from JSON inline.
 */
#pragma once
// A fire detector raising fire; type 14.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

class FireDetectorCondition : public SmartScenarioCondition {
public:
    FireDetectorCondition() { type = 14; }
    Json toJson() const override { return Json{{"id", id}, {"type", type}}; }
    const char* getIcon() const override { return "FireDetector"; }
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    std::int64_t id = 0;

protected:
    // A missing id becomes 0 instead of failing the read, unlike ItemCondition, which requires its
    // id.
    void read(const Json& j) override { id = json_read::integer(j, "id", 0); }
};

}  // namespace mahal
