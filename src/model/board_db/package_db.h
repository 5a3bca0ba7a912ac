#pragma once
// The default database of a package: a main board and the sub-devices
// reserved under it, each bringing the items its board type has by default.
// The boards are numbered on the bus in order (the main board first) and
// the numbers are written back into the callers' board objects; item ids run
// from 1 across all boards.

#include "core/json.h"
#include "core/settings.h"
#include "model/board_db/board_db.h"
#include "model/model_error.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace mahal {

class Building;
class KnxDevice;
class Session;
class User;

namespace package_db {

// The first bus address; the n-th board of a package gets kFirstAddress + n.
inline constexpr std::int64_t kFirstAddress = 4352;

// The most items a board's database holds: the server's default counts are
// bounded by it before anything is made.
inline const Setting<int> kMaxItemsPerBoard{"packages.maxItemsPerBoard", 1024, 1, 1000000};

// build's refusal of a package whose default items a board cannot hold.
class TooManyItems : public ModelError {
public:
    using ModelError::ModelError;
};

// The default-item lists to ask for: the main board's "version_default_id",
// then each sub-device's, first occurrences only, in order.
std::vector<std::int64_t> versionDefaultIds(const Json& main, const std::vector<Json>& subDevices);

// Numbers the boards (writing "address" into main and each sub-device) and
// builds the database from the default item types ({"version_default_id",
// "item_type_id", "default_add_count"}) and user's item types, user's id
// and mobile number (kMaxItemsPerBoard: the setting of user's session).
// Throws ModelError for an item type user does not know,
// TooManyItems when a board would get more than kMaxItemsPerBoard items,
// JsonTypeError for a board object or entry of the wrong shape.
BoardDb build(Json& main, std::vector<Json>& subDevices, const std::vector<Json>& defaultItemTypes,
              const User& user);

// The database as the board reads it: the writer's text, with no regions
// and no shared items (both null), UTF-8.
QByteArray bytes(const BoardDb& db);

// The temporary board of a package and the bare building of session that
// owns it (no name, id 1, administered by the user), the board its main and
// only board with the database bytes ready for the upload.
struct PackageBoard {
    std::unique_ptr<Building> building;
    KnxDevice* board = nullptr;  // owned by building
};
PackageBoard makeBoard(const Json& main, const QByteArray& databaseBytes, Session* session);

}  // namespace package_db
}  // namespace mahal
