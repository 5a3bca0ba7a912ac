/*
 * Turns a building's model into the JSON database of one of its boards, and reads such JSON back.
 * On the way out, initFromBuilding copies users, regions, items and boards into plain records,
 * toJson assembles them and databaseBytes dumps the result. On the way in, the fromJson functions
 * check the fields and throw on what does not fit. A null list entry survives as an empty
 * optional, or as null JSON for boards, so lists that are read keep their length and order when
 * written.
 */
#include "model/board_db/board_db.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_types.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/user.h"

#include <algorithm>

namespace mahal {

using namespace json_read;

namespace {

// A list entry: null stays none, anything else goes through read.
template <typename T, typename F>
std::vector<std::optional<T>> readList(const Json& j, std::string_view key, bool required, F read) {
    std::vector<std::optional<T>> out;
    const Presence p = presence(j, key);
    // An absent optional key gives an empty list, but a null one throws, required or not; only the
    // message differs.
    if (p != Presence::Present) {
        if (required) throw JsonTypeError("\"" + std::string(key) + "\" is required");
        if (p == Presence::Null) throw JsonTypeError("\"" + std::string(key) + "\" must be a list");
        return out;
    }
    const Json& list = j.at(std::string(key));
    if (!list.is_array()) throw JsonTypeError("\"" + std::string(key) + "\" must be a list");
    for (const Json& e : list) {
        // The empty entry holds the place: [null, {...}] gives two entries, the first without a
        // value.
        if (e.is_null()) out.emplace_back(std::nullopt);
        else out.emplace_back(read(e));
    }
    return out;
}

// The counterpart of readList: an entry without a value is written as null again.
template <typename T>
Json writeList(const std::vector<std::optional<T>>& list) {
    Json out = Json::array();
    for (const auto& e : list) out.push_back(e ? e->toJson() : Json());
    return out;
}

// Rebuilds the entry under one set of keys, so older spellings are not kept: an entry with
// "address": 5 and "version_id": 3 comes out with "add": 5 and "v": 3. A null "add" also falls
// back to "address".
Json readDevice(const Json& e) {
    requireObject(e, "board entry");
    Json d = Json::object();
    d["id"] = requiredInteger(e, "id");
    d["uid"] = toStd(requiredText(e, "uid"));
    d["pk"] = toStd(text(e, "pk", {}));
    d["dv"] = integer(e, "dv", 0);
    d["add"] = presence(e, "add") == Presence::Present ? requiredInteger(e, "add") : requiredInteger(e, "address");
    d["v"] = integer(e, "v", integer(e, "version_id", 0));
    return d;
}

}  // namespace

// ---- small records ------------------------------------------------------------

DbRegion DbRegion::fromJson(const Json& j) {
    requireObject(j, "region entry");
    return DbRegion{requiredInteger(j, "id"), requiredText(j, "name")};
}

Json DbRegion::toJson() const { return Json{{"id", id}, {"name", toStd(name)}}; }

UserNumber UserNumber::fromJson(const Json& j) {
    requireObject(j, "number entry");
    return UserNumber{requiredInteger(j, "id"), requiredText(j, "number")};
}

Json UserNumber::toJson() const { return Json{{"id", id}, {"number", toStd(number)}}; }

// ---- items --------------------------------------------------------------------

DbItem DbItem::fromItem(Item& item, std::int64_t versionId, std::vector<QString>* warnings) {
    DbItem d;
    d.deviceVersionId = versionId;
    d.id = item.id;
    const ItemType& type = item.itemType();
    d.dt = type.dt;
    d.ot = type.ot;
    // An item without a board keeps add empty, which toJson writes as null when it writes the key
    // at all.
    if (const KnxDevice* board = item.getDevice()) d.add = board->address;
    d.on = item.on;
    d.dId = item.device_id;
    d.r = item.region_id;
    d.shared = item.shared ? 1 : 0;
    // An item can be marked shared while its source board is not found; "shd" is then still
    // written, with both texts empty.
    if (item.shared && item.sharedItemDevice) {
        d.shdUid = item.sharedItemDevice->uid;
        d.shdPk = item.sharedItemDevice->pk;
    }
    d.log = item.log ? 1 : 0;
    d.name = item.name();
    try {
        // Collected apart from warnings, so notes gathered before databaseOptions throws are not
        // passed on.
        std::vector<QString> notes;
        auto options = item.databaseOptions(notes);
        if (options && options->is_object()) d.options = std::move(*options);
        if (warnings) warnings->insert(warnings->end(), notes.begin(), notes.end());
    } catch (const OptionsRefused&) {
        // Passed on to the caller, unlike the failures below, which cost the item only its options
        // and let it be written without them.
        throw;
    } catch (const std::exception& e) {
        qCInfo(lcModelBoardDb) << "options of item" << item.id << "left out:" << e.what();
    }
    return d;
}

DbItem DbItem::fromJson(const Json& j) {
    requireObject(j, "item entry");
    DbItem d;
    d.id = requiredInteger(j, "id");
    d.dt = requiredInteger(j, "dt");
    d.ot = requiredInteger(j, "ot");
    d.on = requiredInteger(j, "on");
    d.dId = requiredInteger(j, "dId");
    d.add = optionalInteger(j, "add");
    d.log = integer(j, "log", 0);
    d.name = text(j, "name", {});
    // A null "r" counts as missing here, so the region then comes from "reg", or is 0.
    d.r = presence(j, "r") == Presence::Present ? requiredInteger(j, "r") : integer(j, "reg", 0);
    // An entry without "add" was written for a board that takes none.
    d.deviceVersionId = presence(j, "add") == Presence::Absent ? 10 : 0;
    // Null is refused here, as it is present but no object, whereas a null "shd" below simply
    // leaves the item unshared.
    if (presence(j, "options") != Presence::Absent) {
        if (!j.at("options").is_object()) throw JsonTypeError("\"options\" must be an object");
        d.options = j.at("options");
    }
    if (presence(j, "shd") == Presence::Present) {
        const Json& shd = requireObject(j.at("shd"), "\"shd\"");
        d.shared = 1;
        d.shdUid = text(shd, "uid", {});
        d.shdPk = text(shd, "pk", {});
    }
    return d;
}

Json DbItem::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["r"] = r;
    j["dt"] = dt;
    j["ot"] = ot;
    // fromJson sets the version to 10 when "add" was absent and to 0 otherwise. So an absent key
    // stays absent, while "add": null is read as version 0 with no address and written as null
    // again.
    if (deviceVersionId < 10) j["add"] = add ? Json(*add) : Json();
    j["on"] = on;
    if (log == 1) j["log"] = 1;
    if (shared) j["shd"] = Json{{"uid", toStd(shdUid)}, {"pk", toStd(shdPk)}};
    j["dId"] = dId;
    if (!name.isEmpty()) j["name"] = toStd(name);
    if (options && options->is_object() && !options->empty()) j["options"] = *options;
    return j;
}

// ---- users block --------------------------------------------------------------

BuildingNumbers::BuildingNumbers(const Building& b, const User* user) {
    // The order of numbers is fixed: the first admin, then everyone who is neither admin nor guest
    // in the building's order, then the first guest. Further admins and guests are left out. With
    // users 1 (admin), 2 (guest), 3 (plain) and 4 (admin), the list holds 1, 3, 2.
    uv = b.users_version;
    building_id = b.id;
    const User* firstAdmin = nullptr;
    const User* firstGuest = nullptr;
    for (const auto& u : b.users) {
        if (!u) continue;
        if (u->isAdmin && !firstAdmin) firstAdmin = u.get();
        if (u->role == QLatin1String("guest") && !firstGuest) firstGuest = u.get();
    }
    admin = firstAdmin ? firstAdmin->id : 0;
    if (firstAdmin) numbers.emplace_back(UserNumber{firstAdmin->id, firstAdmin->mobile});
    for (const auto& u : b.users)
        if (u && !u->isAdmin && u->role != QLatin1String("guest")) numbers.emplace_back(UserNumber{u->id, u->mobile});
    if (firstGuest) numbers.emplace_back(UserNumber{firstGuest->id, firstGuest->mobile});

    const auto links = b.employees(user);
    // emp becomes the first active link's employee and stays 0 when none is active.
    for (const Employee* e : links)
        if (e->active) {
            emp = e->employee_id;
            break;
        }
    // Set even when there are no links, so that toJson writes an empty list; null is left for a
    // block read without one.
    emp_list.emplace();
    for (const Employee* e : links) {
        emp_list->push_back(e->employee_id);
        if (!e->active) continue;
        // Inactive links count in emp_list but get no number entry. The search covers entries
        // added by this loop too, so two active links to the same employee add only one, with an
        // empty number.
        const bool listed = std::any_of(numbers.begin(), numbers.end(), [e](const std::optional<UserNumber>& n) {
            return n && n->id == e->employee_id;
        });
        if (!listed) numbers.emplace_back(UserNumber{e->employee_id, QString()});
    }
}

BuildingNumbers BuildingNumbers::fromJson(const Json& j) {
    requireObject(j, "users block");
    BuildingNumbers n;
    n.numbers = readList<UserNumber>(j, "numbers", false, [](const Json& e) { return UserNumber::fromJson(e); });
    n.uv = integer(j, "uv", 0);
    n.admin = integer(j, "admin", 0);
    n.emp = integer(j, "emp", 0);
    n.building_id = integer(j, "building_id", 0);
    if (presence(j, "emp_list") == Presence::Present) {
        const Json& list = j.at("emp_list");
        if (!list.is_array()) throw JsonTypeError("\"emp_list\" must be a list");
        n.emp_list.emplace();
        for (const Json& e : list) {
            // Unlike "numbers", this list takes no null entries: they are no integers and throw.
            if (!e.is_number_integer()) throw JsonTypeError("\"emp_list\" holds a value that is no integer");
            n.emp_list->push_back(e.get<std::int64_t>());
        }
    }
    return n;
}

Json BuildingNumbers::toJson() const {
    Json j = Json::object();
    if (emp_list) {
        Json list = Json::array();
        for (auto v : *emp_list) list.push_back(v);
        j["emp_list"] = std::move(list);
    } else {
        j["emp_list"] = Json();
    }
    j["numbers"] = writeList(numbers);
    j["uv"] = uv;
    j["admin"] = admin;
    j["emp"] = emp;
    j["building_id"] = building_id;
    return j;
}

// ---- the database -------------------------------------------------------------

BoardDb BoardDb::initFromBuilding(Building& b, KnxDevice& d, const User* user) {
    BoardDb db;
    db.id = b.id;
    db.bv = b.version;
    KnxDevice* main = b.getDevice();
    // Needed for any board, since dv and uid are the main board's even when the database is for
    // another one.
    if (!main) throw ModelError("building " + std::to_string(b.id) + " has no main board");
    db.dv = main->dv;
    db.uid = main->uid;
    db.users = BuildingNumbers(b, user);
    // Compared by id as well, so a separate object standing for the main board also gets the full
    // database.
    const bool isMain = main == &d || main->id == d.id;
    if (isMain) {
        // A missing board or region is written as null and keeps its place, while missing items
        // are skipped.
        for (const auto& board : b.devices) db.devices.push_back(board ? board->toJsonDb() : Json());
        for (const auto& region : b.regions)
            db.regions.emplace_back(region ? std::optional<DbRegion>(DbRegion{region->id, region->name})
                                           : std::nullopt);
        for (const auto& item : b.items) {
            if (!item) continue;
            try {
                // The board's version decides whether toJson writes "add": 9 writes it, 10 does
                // not.
                DbItem entry = DbItem::fromItem(*item, d.version_id, &db.warnings);
                (entry.shared ? db.sharedItems : db.items).emplace_back(std::move(entry));
            } catch (const OptionsRefused&) {
                throw;
            } catch (const std::exception& e) {
                // Only this item is lost and the rest of the database is still built. The loss
                // goes to the log, not into db.warnings.
                qCWarning(lcModelBoardDb) << "item" << item->id << "left out of the board database:" << e.what();
            }
        }
    } else {
        // Another board gets a reduced database: itself as the only board, its own items and no
        // regions.
        db.devices.push_back(d.toJsonDb());
        for (const auto& item : b.items) {
            if (!item || item->device_id != d.id) continue;
            // Version 0 keeps "add" in each entry, whatever version the board has. Nothing is
            // caught here, so one item that fails ends the whole build.
            DbItem entry = DbItem::fromItem(*item, 0, &db.warnings);
            (entry.shared ? db.sharedItems : db.items).emplace_back(std::move(entry));
        }
    }
    return db;
}

BoardDb BoardDb::fromJson(const Json& j) {
    requireObject(j, "board database");
    BoardDb db;
    db.id = requiredInteger(j, "id");
    db.dv = requiredInteger(j, "dv");
    db.bv = requiredInteger(j, "bv");
    db.uid = requiredText(j, "uid");
    // Comes only from JSON that is read; initFromBuilding leaves it false.
    db.defaultDB = requiredBoolean(j, "defaultDB");
    db.items = readList<DbItem>(j, "items", true, [](const Json& e) { return DbItem::fromJson(e); });
    db.sharedItems = readList<DbItem>(j, "sharedItems", false, [](const Json& e) { return DbItem::fromJson(e); });
    if (presence(j, "users") == Presence::Present) db.users = BuildingNumbers::fromJson(j.at("users"));
    // Boards are kept as plain JSON, not as optionals, so an entry without a value becomes a null
    // value here and toJson can write the list as it stands.
    for (const auto& e : readList<Json>(j, "devices", true, [](const Json& e) { return readDevice(e); }))
        db.devices.push_back(e ? *e : Json());
    db.regions = readList<DbRegion>(j, "regions", false, [](const Json& e) { return DbRegion::fromJson(e); });
    return db;
}

Json BoardDb::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["dv"] = dv;
    j["bv"] = bv;
    j["uid"] = toStd(uid);
    j["defaultDB"] = defaultDB;
    j["regions"] = writeList(regions);
    j["items"] = writeList(items);
    j["sharedItems"] = writeList(sharedItems);
    j["users"] = users ? users->toJson() : Json();
    Json list = Json::array();
    for (const auto& d : devices) list.push_back(d);
    j["devices"] = std::move(list);
    return j;
}

namespace board_db {
QByteArray databaseBytes(Building& building, KnxDevice& board) {
    // No user is given, so the employee links are the logged-in user's. What initFromBuilding
    // throws reaches the caller, and no bytes are returned.
    const BoardDb db = BoardDb::initFromBuilding(building, board);
    // Logged here because toJson does not write the warnings and db ends with this function.
    for (const QString& w : db.warnings) qCWarning(lcModelBoardDb) << "board" << board.id << "database:" << w;
    return QByteArray::fromStdString(dumpCompact(db.toJson()));
}
}  // namespace board_db

}  // namespace mahal
