#pragma once
// The sentences the program view shows for its triggers and conditions.
//
// conditionSentence is the one entry point: the record, whether its line is
// a trigger, and the program's building. A view that draws many lines makes
// one ItemLookup of the building first and passes it to every line, so each
// line finds its item by id instead of going through the building's items.
#include "model/scenarios/conditions/condition.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

namespace mahal {

class Item;

// The building's items by id (the first of an id wins, as a search in the
// building's order finds it). Valid while the building's item list stays.
class ItemLookup {
public:
    explicit ItemLookup(const Building& building);
    Item* find(std::int64_t id) const;

private:
    std::unordered_map<std::int64_t, Item*> byId_;
};

// The record's sentence in the current language (empty for a kind the
// program does not know).
QString conditionSentence(const SmartScenarioCondition& record, bool trigger, const Building& building,
                          const ItemLookup* lookup = nullptr);

}  // namespace mahal
