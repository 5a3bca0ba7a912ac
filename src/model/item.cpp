/*
 * Implements the item shared by the kinds of controllable things in a building: its JSON record,
 * its look-ups, its commands, its view callbacks and its log. An item stores ids only; building,
 * board, region and type are searched through the session's user at each call, so the item must
 * belong to a session whose user holds them. Commands go to the board that selectDevice picks.
 * Views register a callback, and updateViews runs them and drops those whose owner has gone. Log
 * records are grouped by Jalali month and read back for the two newest months.
 */
#include "model/item.h"

#include "core/json.h"
#include "model/item_log.h"

#include "core/log/categories.h"
#include "protocol/command.h"
#include "core/clock.h"
#include "model/building.h"
#include "model/item_group.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/telegrams/common_telegrams.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "model/session.h"

#include <QCalendar>

#include <algorithm>

namespace mahal {

Item::Item() = default;

// View callbacks and log records are not copied, so a copy starts with no views attached. The
// options pointer is copied, not the JSON behind it: both items refer to the same object.
Item::Item(const Item& item)
    : hasSchedule(item.hasSchedule),
      id(item.id),
      building_id(item.building_id),
      region_id(item.region_id),
      item_type_id(item.item_type_id),
      v(item.v),
      device_id(item.device_id),
      on(item.on),
      log(item.log),
      // The stored name, not the address form a building may be showing.
      storedName(item.storedName),
      titleText(item.title()),
      shared(item.shared),
      debugName(item.debugName),
      options(item.options),
      byKey(item.byKey),
      sharedItemDevice(item.sharedItemDevice),
      session(item.session) {}

Item::~Item() = default;

// The record is read whole or not at all: one bad field throws, and the caller gets a default item
// instead of a half-filled one. The result is therefore never null.
std::shared_ptr<Item> Item::fromJson(const Json& j) {
    using namespace json_read;
    try {
        requireObject(j, "item");
        auto item = std::make_shared<Item>();
        item->hasSchedule = boolean(j, "hasSchedule", false);
        item->id = integer(j, "id", 0);
        item->building_id = integer(j, "building_id", 0);
        item->region_id = integer(j, "region_id", 0);
        item->item_type_id = integer(j, "item_type_id", 0);
        item->v = integer(j, "v", 0);
        item->device_id = integer(j, "device_id", 0);
        item->on = integer(j, "on", 0);
        // Stored as a number, of which only 1 means on; 2 reads as false. toJson writes 1 or 0.
        item->log = integer(j, "log", 0) == 1;
        item->storedName = text(j, "name");
        item->titleText = item->storedName;
        item->shared = boolean(j, "shared", false);
        item->debugName = text(j, "debugName");
        // Options arrive as an object or as text holding one, and {"a":1} gives the same result
        // either way. The text "null" is accepted and sets nothing, while text that is not JSON,
        // or holds a list such as [1], fails the whole record. A value of another kind is passed
        // over without an error.
        if (auto it = j.find("options"); it != j.end()) {
            if (it->is_object()) {
                item->options = std::make_shared<Json>(*it);
            } else if (it->is_string()) {
                auto parsed = parseJson(std::string_view(it->get_ref<const std::string&>()));
                if (!parsed) throw JsonTypeError("\"options\": text is not JSON");
                if (parsed->is_object())
                    item->options = std::make_shared<Json>(std::move(*parsed));
                else if (!parsed->is_null())
                    throw JsonTypeError(std::string("\"options\": text holds ") + parsed->type_name() +
                                        ", not an object");
            }
        }
        item->byKey = boolean(j, "byKey", false);
        return item;
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "unreadable item record, a default item is used:" << e.what();
        return std::make_shared<Item>();
    }
}

// The item is placed in the region the share is directed to, and debugName carries the name of the
// building it came from. The session is left as the constructor made it, though the look-ups start
// from it.
std::shared_ptr<Item> Item::fromSharedItem(const SharedItem& s) {
    auto item = std::make_shared<Item>();
    item->id = s.item_id;
    item->building_id = s.building_id;
    item->region_id = s.dest_region_id;
    item->item_type_id = s.item_type_id;
    item->device_id = s.device_id;
    item->on = s.item_on;
    item->storedName = s.name;
    item->titleText = s.name;
    item->shared = true;
    item->debugName = s.src_building_name;
    return item;
}

Json Item::toJson() const {
    try {
        Json j = Json::object();
        // Its fields appended in their order, each key once: a large
        // building has thousands of items, and the record is written at
        // every save.
        Json::object_t::Container& fields = j.get_ref<Json::object_t&>();
        // The 14 matches the fields below and only spares reallocations. Appending goes past the
        // object's own key check, so a key added twice would be written twice.
        fields.reserve(14);
        fields.emplace_back("hasSchedule", hasSchedule);
        fields.emplace_back("id", id);
        fields.emplace_back("building_id", building_id);
        fields.emplace_back("item_type_id", item_type_id);
        fields.emplace_back("region_id", region_id);
        fields.emplace_back("v", v);
        fields.emplace_back("device_id", device_id);
        fields.emplace_back("on", on);
        fields.emplace_back("shared", shared);
        // Writing name() here would save the address form over the user's name whenever the
        // building shows addresses.
        fields.emplace_back("name", toStd(storedName));
        fields.emplace_back("debugName", toStd(debugName));
        fields.emplace_back("options", options ? *options : Json(nullptr));
        fields.emplace_back("byKey", byKey);
        fields.emplace_back("log", log ? 1 : 0);
        return j;
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "item" << id << "could not be written:" << e.what();
        return Json::object();
    }
}

void Item::onUpdateItem(const Json&, const ReceivedCommand*) {}
std::optional<Json> Item::generateOptions() { return std::nullopt; }
std::optional<Json> Item::databaseOptions(std::vector<QString>&) { return generateOptions(); }
void Item::onClick(QObject*) {}
void Item::onLongClick(QObject*) {}
void Item::initItem() {}

// Nothing is cached, so the pointer follows the user's current data and should not be held beyond
// a change of it. Null means that there is no user or that the user has no such building.
Building* Item::getBuilding() const {
    const User* user = userOf(session);
    return user ? user->findBuilding(building_id) : nullptr;
}

KnxDevice* Item::getDevice() const {
    Building* building = getBuilding();
    return building ? building->findDevice(device_id) : nullptr;
}

// Returns a reference, so a missing building or region can only be reported by throwing
// ModelError; callers that may meet either must be ready to catch it.
Region& Item::getRegion() const {
    Building* building = getBuilding();
    if (!building) throw ModelError("item " + std::to_string(id) + " has no building");
    for (const auto& region : building->regions)
        if (region && region->id == region_id) return *region;
    throw ModelError("item " + std::to_string(id) + ": region " + std::to_string(region_id) +
                     " not found");
}

const ItemType& Item::itemType() const {
    const User* user = userOf(session);
    const ItemType* type = user ? user->findItemType(item_type_id) : nullptr;
    if (!type) throw ModelError("item type " + std::to_string(item_type_id) + " not found");
    return *type;
}

// With addresses shown, a board at address 4355 and an on of 2 give "3-2". If the board is not
// found, the stored name is used after all.
QString Item::name() const {
    if (const Building* building = getBuilding(); building && building->showAddresses) {
        if (const KnxDevice* board = building->findDevice(device_id))
            return QString::number(board->address - 4352) + QLatin1Char('-') + QString::number(on);
    }
    return storedName;
}

// A single hidden membership hides the item, even if its other groups show it; an item in no group
// is visible.
bool Item::visible() const {
    const Building* building = getBuilding();
    if (!building) throw ModelError("item " + std::to_string(id) + " has no building");
    for (const auto& membership : building->itemGroupItems)
        if (membership && membership->item_id == id && !membership->is_visible) return false;
    return true;
}

// Chooses between the item's own board and the building's main one. With the main board on Local,
// an own board with a known ip is addressed directly. Without that ip, or on Internet, the version
// decides: ip goes to the own board, modbus and both go through the main one. In the main board's
// other modes the own board is used.
KnxDevice& Item::selectDevice() const {
    Building* building = getBuilding();
    KnxDevice* own = building ? building->findDevice(device_id) : nullptr;
    KnxDevice* main = building ? building->getDevice() : nullptr;
    auto must = [this](KnxDevice* board) -> KnxDevice& {
        if (!board) throw ModelError("no board for item " + std::to_string(id));
        return *board;
    };

    // These checks come before the main board's mode is read, and their order matters: a music
    // player uses its own board even in a building with a main board, and device_id 0 means there
    // is no main board to go through.
    if (kind() == ItemTypes::MUSIC_PLAYER) return must(own);
    if (building && building->device_id == 0) return must(own);
    // From here both boards are needed. With only the main one found, it takes the command;
    // without a main board this throws, even if the own board was found.
    if (!own || !main) return must(main);

    switch (main->connectionMode()) {
    case ConnectionMode::Local:
        if (own->ip()) return *own;
        break;
    case ConnectionMode::Internet:
        break;
    default:
        return *own;
    }
    const Version* version = own->getVersion();
    if (!version) throw ModelError("version of board " + std::to_string(own->id) + " not found");
    return version->communication_mode == VersionCommunicationMode::ip ? *own : *main;
}

// No road is forced, so the board's connection mode decides it. A missing board throws from
// selectDevice before anything is sent.
void Item::sendCommand(const Command& command) const {
    sendThrough(session, selectDevice(), command, std::nullopt);
}

// In scenario mode nothing is sent. The building is checked first, so an item without one throws
// instead of returning quietly.
void Item::fullStateRequest() const {
    const Building* building = getBuilding();
    if (!building) throw ModelError("item " + std::to_string(id) + " has no building");
    if (building->scenarioMode) return;
    sendCommand(COMM_BR_SEND_TELEGRAM(FULL_STATE_REQUEST(id)));
}

// The two flags tell an owner that has died from one never given, since both leave a null pointer.
// An entry registered with a null QObject and no token never counts as gone: it stays until its
// handle is removed or its callback throws.
bool Item::ViewEntry::ownerGone() const {
    if (hasQtOwner && qtOwner.isNull()) return true;
    if (hasToken && token.expired()) return true;
    return false;
}

// Handles count up and are not positions in the list, so removing one entry leaves the other
// handles valid.
int Item::addViewCallback(const QObject* owner, ViewCallback callback) {
    ViewEntry entry;
    entry.handle = nextHandle_++;
    entry.hasQtOwner = owner != nullptr;
    entry.qtOwner = owner;
    entry.callback = std::move(callback);
    viewCallbacks_.push_back(std::move(entry));
    return viewCallbacks_.back().handle;
}

// For owners that are not QObjects: the entry lasts as long as something else keeps the token
// alive, because only a weak reference is held here.
int Item::addViewCallback(std::weak_ptr<const void> ownerToken, ViewCallback callback) {
    ViewEntry entry;
    entry.handle = nextHandle_++;
    entry.hasToken = true;
    entry.token = std::move(ownerToken);
    entry.callback = std::move(callback);
    viewCallbacks_.push_back(std::move(entry));
    return viewCallbacks_.back().handle;
}

void Item::removeViewCallback(int handle) {
    std::erase_if(viewCallbacks_, [handle](const ViewEntry& e) { return e.handle == handle; });
}

// A callback that throws is removed and the pass starts over, so earlier callbacks may run twice:
// with A, B and C where B throws, the calls are A, B, A, C. A callback registered during a pass is
// not in its snapshot and waits for a restart or the next update.
void Item::updateViews() {
    bool again = true;
    while (again) {
        again = false;
        std::erase_if(viewCallbacks_, [](const ViewEntry& e) { return e.ownerGone() || !e.callback; });
        // A callback may register or remove callbacks: run over a snapshot and
        // skip entries removed meanwhile.
        const std::vector<ViewEntry> pass = viewCallbacks_;
        for (const ViewEntry& entry : pass) {
            const bool stillThere = std::any_of(viewCallbacks_.begin(), viewCallbacks_.end(),
                                                [&](const ViewEntry& e) { return e.handle == entry.handle; });
            if (!stillThere) continue;
            // Checked again although the list was just pruned, because an earlier callback in this
            // pass may have destroyed the owner.
            if (entry.ownerGone()) {
                removeViewCallback(entry.handle);
                continue;
            }
            try {
                entry.callback();
            } catch (const std::exception& e) {
                qCDebug(lcModel) << "view callback of item" << id << "failed and is removed:" << e.what();
                removeViewCallback(entry.handle);
                again = true;
                break;
            } catch (...) {
                qCDebug(lcModel) << "view callback of item" << id << "failed and is removed";
                removeViewCallback(entry.handle);
                again = true;
                break;
            }
        }
    }
}

// The month is padded to two digits so that the keys sort as text in time order: 2024-03-01 falls
// in month 12 of 1402 and gives "140212", and 2024-03-20 begins 1403 and gives "140301". Unpadded,
// month 10 would sort before month 2.
QString Item::jalaliMonthKey(const QDateTime& date) {
    const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay ymd = jalali.partsFromDate(date.date());
    return QString::number(ymd.year) + QStringLiteral("%1").arg(ymd.month, 2, 10, QLatin1Char('0'));
}

// The record's t is in seconds and Qt takes milliseconds, so 1709251200 becomes 1709251200000. The
// month is that of the local date. A record without an integer t throws before anything is stored.
void Item::setLog(const Json& record) {
    ItemLogRecord entry;
    entry.t = json_read::requiredInteger(record, "t");
    entry.date = QDateTime::fromMSecsSinceEpoch(entry.t * 1000);
    entry.json = record;
    logsByMonth_[jalaliMonthKey(entry.date)].push_back(std::move(entry));
}

// Takes the two newest months that have records, which need not be adjacent: with keys 140209 and
// 140212 both are returned. The newer month is copied first, so the sort by t is what puts the
// result in time order; being stable, it keeps records of the same second in order of arrival.
std::vector<ItemLogRecord> Item::getLogs() const {
    std::vector<ItemLogRecord> out;
    if (logsByMonth_.empty()) return out;
    auto newest = std::prev(logsByMonth_.end());
    out = newest->second;
    if (newest != logsByMonth_.begin()) {
        const auto& older = std::prev(newest)->second;
        out.insert(out.end(), older.begin(), older.end());
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ItemLogRecord& a, const ItemLogRecord& b) { return a.t < b.t; });
    return out;
}

OnOffItem::~OnOffItem() = default;

// OnOffItem is not itself an Item, so the cast goes across to the Item part of the same object and
// throws ModelError when there is none. The single on/off command is wrapped in a list because the
// telegram is built from one.
void OnOffItem::sendOnOff(bool on) const {
    const auto* item = dynamic_cast<const Item*>(this);
    if (!item) throw ModelError("switchable object is not an item");
    item->sendCommand(COMM_BR_SEND_TELEGRAM(std::vector<Json>{getOnOffCommand(on)}));
}

}  // namespace mahal
