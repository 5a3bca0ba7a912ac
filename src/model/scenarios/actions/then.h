#pragma once
// The records of a program's actions ("Then"), carried out in order when the
// program runs, each after its delay: one class per kind, picked by the
// stored "type" number through the kind table (action_kinds.cpp).

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mahal {

class Building;

class Then {
public:
    virtual ~Then() = default;

    // The action of the kind "type" names, read with that kind's rules; a
    // "type" no kind has is kept as its JSON and written back unchanged.
    // "type" must be an integer. Throws JsonTypeError.
    static std::shared_ptr<Then> fromJson(const Json& j);
    // A new action of the kind with its defaults (the selector's); none for
    // a number no kind has.
    static std::shared_ptr<Then> make(std::int64_t type);

    // The kind's keys, in its order; programId is the owning program's id
    // (the music steps carry it as "scenId").
    virtual Json toJson(const QString& programId) const = 0;
    // The picture of the kind (an ImagesList name).
    virtual const char* getIcon() const = 0;
    virtual bool known() const { return true; }
    // The action as one sentence in the current language, with the names
    // it refers to looked up in the building (action_sentences.cpp); empty
    // for a kind this program does not know.
    virtual QString generateString(const Building& building) const;

    // Stores the delay as given (the program view keeps it within 2 hours);
    // the action's line starts with its phrase.
    void setDelay(std::int64_t ms) { delay = ms; }

    std::int64_t delay = 0;  // ms the board waits before this action
    std::int64_t type = 0;   // the stored kind number

protected:
    // Reads the kind's own keys; type is set by fromJson.
    virtual void read(const Json& j) = 0;
    // "delay" missing or null gives 0.
    void readDelay(const Json& j) { delay = json_read::integer(j, "delay", 0); }
};

// An action of a kind this program does not know: its JSON, unchanged.
class UnknownThen : public Then {
public:
    Json toJson(const QString&) const override { return raw; }
    const char* getIcon() const override { return "SmartScenario"; }
    bool known() const override { return false; }
    Json raw = Json::object();

protected:
    void read(const Json& j) override { raw = j; }
};

}  // namespace mahal
