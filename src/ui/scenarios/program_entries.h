#pragma once
// What the programs' screens show of a trigger, condition or action kind:
// the kinds a building offers in the selectors (with their labels and
// pictures, in the selectors' order), a new record of a kind, and the text
// of an entry in the program editor.
#include "core/l10n/localization.h"
#include "ui/images/images_list.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace mahal {

class Building;
class ItemLookup;
class SmartScenarioCondition;
class Then;

struct ProgramKindTile {
    std::int64_t type = 0;  // the stored kind number of the record it makes
    Tr label{};
    ImagesList image{};
};

// The condition kinds the building offers: Time always, the others when one
// of its items is of the kind's family; the remote key press only as a
// trigger.
std::vector<ProgramKindTile> conditionTiles(const Building& building, bool trigger);
// The action kinds: a scene run when the building has scenes, the item
// change always, the others when one of its items is of the kind's family.
std::vector<ProgramKindTile> actionTiles(const Building& building);

// A new record of that kind with the selector's first values; none for a
// kind no record has.
std::shared_ptr<SmartScenarioCondition> newCondition(std::int64_t type);
std::shared_ptr<Then> newAction(std::int64_t type);

// The label of a record's kind (the selector's), "Unknown" for a kind this
// program only carries.
Tr conditionKindLabel(std::int64_t type);
Tr actionKindLabel(std::int64_t type);

// The one place an entry's text is made: the record's sentence (the view
// puts an action's delay phrase before it). A sentence that comes out empty (an item
// change, or an items action, whose first item the building lost) reads as
// an unknown item, so that no line is blank. A view of many lines passes
// one lookup of the building's items to every condition line.
QString entrySentence(const SmartScenarioCondition& condition, bool trigger, const Building& building,
                      const ItemLookup* lookup = nullptr);
QString entrySentence(const Then& action, const Building& building);

// The program picture a record names (its getIcon), the programs' own
// picture for a name the set does not hold.
ImagesList programPicture(const char* name);

}  // namespace mahal
