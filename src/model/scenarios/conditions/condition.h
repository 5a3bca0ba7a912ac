#pragma once
// The records of a program's triggers ("If") and conditions: one class per
// kind, picked by the stored "type" number through the kind table
// (condition_kinds.cpp). A trigger and a condition are the same record; the
// list it is in says which it is.

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mahal {

class Building;
class ItemLookup;

class SmartScenarioCondition {
public:
    virtual ~SmartScenarioCondition() = default;

    // The record of the kind "type" names, read with that kind's rules; a
    // "type" no kind has is kept as its JSON and written back unchanged.
    // "type" must be an integer. Throws JsonTypeError.
    static std::shared_ptr<SmartScenarioCondition> fromJson(const Json& j);
    // A new record of the kind with its defaults (the selector's); none for
    // a number no kind has.
    static std::shared_ptr<SmartScenarioCondition> make(std::int64_t type);

    // The kind's keys, in its order.
    virtual Json toJson() const = 0;
    // The picture of the kind (an ImagesList name).
    virtual const char* getIcon() const = 0;
    // Whether the kind is known (an unknown one is only carried).
    virtual bool known() const { return true; }
    // The record as one sentence in the current language, for a trigger or
    // a condition line (condition_sentences.cpp); items are found through
    // lookup, or by going through the building's items without one. An
    // unknown kind reads as nothing.
    virtual QString generateString(bool trigger, const Building& building, const ItemLookup* lookup = nullptr) const;

    std::int64_t type = 0;  // the stored kind number

protected:
    // Reads the kind's own keys (type is set by fromJson).
    virtual void read(const Json& j) = 0;
};

// The kinds whose watched state must stay unchanged for ksTime ms (0: no
// wait) before the record counts as met.
class KSTimeCondition {
public:
    std::int64_t ksTime = 0;
    // The sentence's closing clause: empty without a wait, else that the
    // state will not change within the wait.
    QString generateKSTimeString() const;

protected:
    // "ksTime" missing or null gives 0.
    void readKsTime(const Json& j);
    void writeKsTime(Json& j) const { j["ksTime"] = ksTime; }
};

// A condition of a kind this program does not know: its JSON, unchanged.
class UnknownCondition : public SmartScenarioCondition {
public:
    Json toJson() const override { return raw; }
    const char* getIcon() const override { return "SmartScenario"; }
    bool known() const override { return false; }
    Json raw = Json::object();

protected:
    void read(const Json& j) override { raw = j; }
};

}  // namespace mahal
