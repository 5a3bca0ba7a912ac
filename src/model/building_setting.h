#pragma once
// The building's display settings as the model reads them: region colours and
// item pictures, keyed by the decimal id text. The settings store fills and
// persists them.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace mahal {

class Building;

class BuildingSetting {
public:
    explicit BuildingSetting(Building& building) : building(&building) {}

    Building* building;
    std::map<QString, std::uint32_t> regionColors;  // region id -> ARGB
    std::map<QString, std::int64_t> itemViews;      // item id -> ItemViews position
    std::function<void()> onChanged;
};

class BuildingRemotes {
public:
    explicit BuildingRemotes(Building& building) : building(&building) {}

    Building* building;
    std::int64_t version = 0;
};

}  // namespace mahal
