#pragma once
// A remote the user built on a universal remote item: rows of key groups,
// each group a set of keys. The building's remotes store keeps a list of
// them (model/building_setting.h).
//
// The record holds the fields the store and the region views work with
// (ids, item, region, building, name, rows, key groups and keys) and keeps
// every other stored key of each level as it was read, so a remote read
// and written again loses nothing, whatever else its JSON carries.

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace mahal {

class Building;
class Item;

struct URKey {
    std::int64_t id = 0;
    QString tag;  // the key's kind by name ("Power")
    Json stored = Json::object();  // every key as read

    // Throws JsonTypeError: not an object, "tag" not a text, "layId" missing
    // or not an integer, "id" present and not an integer.
    static URKey fromJson(const Json& j);
    Json toJson() const;
    // 1000000 plus a random number below 8999999.
    static std::int64_t newId();
    void createId() { id = newId(); }
};

struct URLayout {
    QString id;
    QString type;  // the key group's kind by name ("Navigator")
    std::int64_t flex = 0;
    std::vector<URKey> keys;
    Json stored = Json::object();

    // Throws JsonTypeError: "type" not a kind name, "id", "flex" or
    // "buttonText" missing or of the wrong type, a key that fails.
    static URLayout fromJson(const Json& j);
    Json toJson() const;
};

struct URRow {
    QString align = QStringLiteral("center");
    std::vector<URLayout> layouts;
    Json stored = Json::object();

    // Throws JsonTypeError: "align" not one of the six arrangements.
    static URRow fromJson(const Json& j);
    Json toJson() const;
};

class URRemote {
public:
    URRemote(std::int64_t buildingId = 0, std::int64_t itemId = 0, QString name = {}, std::int64_t regionId = 0);

    // Throws JsonTypeError when the object lacks a required key, holds one of
    // the wrong type, or a row, key group or key fails. A missing "id" reads
    // as the text "null", as older stores wrote it (the loaders repair it).
    static std::shared_ptr<URRemote> fromJson(const Json& j);
    // Every key read, with the record's own fields written over them.
    Json toJson() const;

    // The decimal text of 1000000 plus a random number below 8999999.
    static QString newId();
    void createId() { id = newId(); }
    // An id the loaders replace: empty, or the "null" a missing id reads as.
    bool hasId() const { return !id.isEmpty() && id != QLatin1String("null"); }

    // The building's universal remote item that sends for this remote, or
    // none.
    Item* getRemote(const Building& building) const;
    bool isvalid(const Building& building) const { return getRemote(building) != nullptr; }

    QString id;
    std::int64_t itemId = 0;
    QString name;
    std::int64_t regionId = 0;
    std::int64_t buildingId = 0;
    std::vector<URRow> rows;

private:
    Json stored_ = Json::object();
};

}  // namespace mahal
