#pragma once
// The database a building's main board keeps in "/0:/db.json": the
// building's identity and versions, regions, items with their board address,
// output and options, the items shared into it with their source board, the
// people whose numbers the board knows, and the building's boards.

#include "core/json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class Item;
class KnxDevice;
class User;

struct DbRegion {
    std::int64_t id = -1;
    QString name;
    static DbRegion fromJson(const Json& j);  // "id" and "name" required
    Json toJson() const;
};

struct UserNumber {
    std::int64_t id = 0;
    QString number;
    static UserNumber fromJson(const Json& j);  // "id" and "number" required
    Json toJson() const;
};

// One item. "add" is written only for a board version below 10, "log" only
// when 1, "shd" only for a shared item, "name" only when not empty,
// "options" only when it is a non-empty object.
struct DbItem {
    std::int64_t id = 0;
    std::int64_t r = 0;
    std::int64_t dt = 0;
    std::int64_t ot = 0;
    std::optional<std::int64_t> add;
    std::int64_t on = 0;
    std::int64_t log = 0;
    int shared = 0;
    QString shdUid, shdPk;  // the source board of a shared item ("" while not found)
    std::int64_t dId = 0;
    QString name;
    std::optional<Json> options;
    std::int64_t deviceVersionId = 0;  // not written; decides "add"

    // Throws when the item's type is not found, and OptionsRefused when its
    // options cannot be carried; other failures of the options leave them
    // out. What the options leave out is added to warnings when given.
    static DbItem fromItem(Item& item, std::int64_t deviceVersionId, std::vector<QString>* warnings = nullptr);
    // "id", "dt", "ot", "on", "dId" required; "add" an integer or null
    // (absent: none, and none is written again); "log" absent: 0; "name"
    // absent: ""; the region from "r", else "reg", else 0; "options", when
    // present, must be an object; "shd" marks the item shared. What is read
    // is written back unchanged. Throws JsonTypeError.
    static DbItem fromJson(const Json& j);
    Json toJson() const;
};

// The "users" block.
struct BuildingNumbers {
    std::optional<std::vector<std::int64_t>> emp_list;
    std::vector<std::optional<UserNumber>> numbers;
    std::int64_t uv = 0;
    std::int64_t admin = 0;
    std::int64_t emp = 0;
    std::int64_t building_id = 0;

    BuildingNumbers() = default;
    // The block of a building; employee links are those of user (default:
    // the logged-in user).
    explicit BuildingNumbers(const Building& building, const User* user = nullptr);
    static BuildingNumbers fromJson(const Json& j);
    Json toJson() const;
};

struct BoardDb {
    std::int64_t id = -1;
    std::int64_t dv = -1;
    std::int64_t bv = -1;
    QString uid;
    bool defaultDB = false;
    std::vector<std::optional<DbRegion>> regions;
    std::vector<std::optional<DbItem>> items;
    std::vector<std::optional<DbItem>> sharedItems;
    std::optional<BuildingNumbers> users;
    std::vector<Json> devices;  // {"id", "uid", "pk", "dv", "add", "v"} or null
    // What was left out while building it (not written).
    std::vector<QString> warnings;

    // The database of building for board. Throws ModelError when the
    // building has no main board, and for a board other than the main board
    // when one of its items cannot be written; OptionsRefused when an item's
    // options cannot be carried.
    static BoardDb initFromBuilding(Building& building, KnxDevice& board, const User* user = nullptr);
    // "id", "dv", "bv", "uid", "defaultDB", "items", "devices" required;
    // "sharedItems" and "regions" absent: empty; "users" absent or null:
    // none. Board entries carry the address as "add" (or "address").
    // Throws JsonTypeError.
    static BoardDb fromJson(const Json& j);
    Json toJson() const;
};

namespace board_db {
// The compact UTF-8 JSON of the fresh database of building for board; what
// was left out goes to the log.
QByteArray databaseBytes(Building& building, KnxDevice& board);
}  // namespace board_db

}  // namespace mahal
