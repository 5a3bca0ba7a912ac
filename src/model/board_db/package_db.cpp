/*
 * Assembles the default database of a package of boards and the temporary building that holds its
 * main board. The ids from versionDefaultIds tell the caller which default item types to fetch;
 * build expands these into items, bytes turns the result into text, and makeBoard attaches that
 * text to a board. Since build changes the callers' board objects, code that wants the bus numbers
 * has to read them after it.
 */
#include "model/board_db/package_db.h"

#include "model/building.h"
#include "model/item_types.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "model/session.h"
#include "model/user.h"

#include <algorithm>

namespace mahal::package_db {

using namespace json_read;

std::vector<std::int64_t> versionDefaultIds(const Json& main, const std::vector<Json>& subDevices) {
    std::vector<std::int64_t> ids;
    // The search through ids keeps the order of first occurrence: 7, 3, 7 gives 7, 3.
    auto take = [&](const Json& board) {
        const std::int64_t id = requiredInteger(requireObject(board, "board"), "version_default_id");
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    take(main);
    for (const Json& s : subDevices) take(s);
    return ids;
}

BoardDb build(Json& main, std::vector<Json>& subDevices, const std::vector<Json>& defaultItemTypes,
              const User& user) {
    // Pointers, not copies, so that the addresses written below land in the callers' objects.
    // subDevices must not grow while they are in use.
    std::vector<Json*> boards{&main};
    for (Json& s : subDevices) boards.push_back(&s);

    std::vector<std::optional<DbItem>> items;
    std::int64_t nextId = 1;
    for (std::size_t n = 1; n <= boards.size(); ++n) {
        Json& board = *boards[n - 1];
        requireObject(board, "board");
        // n starts at 1, so the main board gets 4353 and the first sub-device 4354. If a later
        // step throws, addresses already written stay in the callers' objects.
        board["address"] = kFirstAddress + std::int64_t(n);
        const std::int64_t versionDefault = requiredInteger(board, "version_default_id");
        const std::int64_t boardId = requiredInteger(board, "id");
        const std::int64_t limit = settingOf(user.session, kMaxItemsPerBoard);
        std::int64_t onBoard = 0;
        for (const Json& entry : defaultItemTypes) {
            requireObject(entry, "default item type");
            if (integer(entry, "version_default_id", -1) != versionDefault) continue;
            const std::int64_t count = integer(entry, "default_add_count", 0);
            if (count <= 0) continue;
            // onBoard never exceeds limit, so the subtraction cannot go negative, and a huge count
            // cannot overflow as a sum could. With limit 1024 and 1000 items on the board, 24 more
            // pass and 25 throw.
            if (count > limit - onBoard)
                throw TooManyItems("board " + std::to_string(boardId) + " would hold more than " +
                                   std::to_string(limit) + " items");
            onBoard += count;
            const std::int64_t typeId = requiredInteger(entry, "item_type_id");
            const ItemType* type = user.findItemType(typeId);
            if (!type) throw ModelError("no item type " + std::to_string(typeId));
            for (std::int64_t i = 1; i <= count; ++i) {
                DbItem item;
                item.id = nextId++;
                item.r = 1;
                item.dt = type->dt;
                item.ot = type->ot;
                // Restarts at 1 for each entry while id runs on: counts 2 and 3 give 1, 2, 1, 2, 3
                // here and ids 1 to 5.
                item.on = i;
                item.dId = boardId;
                items.push_back(std::move(item));
            }
        }
    }

    BoardDb db;
    db.id = 1;
    db.dv = 1;
    db.bv = 1;
    db.defaultDB = true;
    db.uid = requiredText(main, "uid");
    BuildingNumbers users;
    users.uv = 0;
    users.admin = 1;
    users.emp = 1;
    users.building_id = 1;
    users.numbers.push_back(UserNumber{user.id, user.mobile});
    db.users = std::move(users);
    for (Json* board : boards) db.devices.push_back(KnxDevice::fromJson(*board)->toJsonDb());
    db.items = std::move(items);
    return db;
}

QByteArray bytes(const BoardDb& db) {
    Json j = db.toJson();
    j["regions"] = nullptr;
    j["sharedItems"] = nullptr;
    return QByteArray::fromStdString(dumpCompact(j));
}

PackageBoard makeBoard(const Json& main, const QByteArray& databaseBytes, Session* session) {
    PackageBoard out;
    out.building = std::make_unique<Building>(QString(), 1);
    out.building->belongTo(session);
    std::unique_ptr<KnxDevice> board = KnxDevice::fromJson(main);
    board->defaultDbData = databaseBytes;
    board->building = out.building.get();
    // Taken before the move below empties the unique_ptr; the board itself stays where it is, so
    // the pointer holds as long as the building keeps it.
    out.board = board.get();
    out.building->device_id = board->id;
    out.building->isAdmin = true;
    out.building->devices.push_back(std::move(board));
    return out;
}

}  // namespace mahal::package_db
