#pragma once
// A key input (type 5) or a digital input (type 9) on or off. The two kinds
// share their fields and JSON; each is its own record.
#include "model/scenarios/conditions/condition.h"

namespace mahal {

struct Tr;

class OnOffInputCondition : public SmartScenarioCondition, public KSTimeCondition {
public:
    // The name shown when the item is gone.
    virtual const Tr& unknownText() const = 0;
    // "st" (bool), "id", "type", "ksTime".
    Json toJson() const override;
    QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const override;

    bool st = true;       // on
    std::int64_t id = 0;  // the key or input item

protected:
    void read(const Json& j) override;
};

class KeyCondition : public OnOffInputCondition {
public:
    KeyCondition() { type = 5; }
    const char* getIcon() const override { return "Key"; }
    const Tr& unknownText() const override;
};

class InputCondition : public OnOffInputCondition {
public:
    InputCondition() { type = 9; }
    const char* getIcon() const override { return "Input"; }
    const Tr& unknownText() const override;
};

}  // namespace mahal
