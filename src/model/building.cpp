/*
 * Reads a building and its floors and regions from JSON, writes them back, and answers lookups
 * over the lists the building owns. fromJson makes the objects without a session; belongTo hands
 * them one afterwards, and floor regions, employee checks, refreshing and synchronising all reach
 * the user or the services through it. Lookups return borrowed pointers and pass over null list
 * elements, which reading may leave in place. The main board is not stored separately but found by
 * device_id on each call.
 */
#include "model/building.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "protocol/command.h"
#include "core/cipher.h"
#include "core/json_lists.h"
#include "model/building_services.h"
#include "model/building_setting.h"
#include "model/camera.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/knx_device.h"
#include "model/model_error.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/sys/net_devices.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "model/session.h"

namespace mahal {

QString toString(AccessTypes type) {
    // Indexed by the enum's value, so the names must stay in the order of AccessTypes, and a new
    // value needs its name at the same position.
    static const char* const names[] = {"Scenario", "SmartScenario", "Security", "Camera", "LandscapePlan",
                                        "Guest",    "Log",           "Internet", "Settings"};
    return QStringLiteral("AccessTypes.") + QLatin1String(names[static_cast<int>(type)]);
}

// The highest byte is alpha: 0xFF102030 gives alpha 255, red 16, green 32, blue 48.
ArgbColor ArgbColor::fromArgb(std::uint32_t argb) {
    ArgbColor c;
    c.alpha = static_cast<int>((argb >> 24) & 0xFF);
    c.red = static_cast<int>((argb >> 16) & 0xFF);
    c.green = static_cast<int>((argb >> 8) & 0xFF);
    c.blue = static_cast<int>(argb & 0xFF);
    return c;
}

// ---- Region, Floor ----

std::shared_ptr<Region> Region::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "region");
    auto r = std::make_shared<Region>();
    r->id = integer(j, "id", 0);
    r->floor_id = integer(j, "floor_id", 0);
    r->name = text(j, "name");
    r->x = requiredReal(j, "x");
    r->y = requiredReal(j, "y");
    r->checked = boolean(j, "checked", false);
    return r;
}

Json Region::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["floor_id"] = floor_id;
    j["name"] = toStd(name);
    j["x"] = x;
    j["y"] = y;
    j["checked"] = checked;
    // Written for readers of the text only: fromJson does not take it back, so a restored region
    // starts as not allowed until the user is linked again.
    j["allowed"] = allowed;
    return j;
}

std::optional<ArgbColor> Region::color(const Building& building) const {
    if (!building.setting) return std::nullopt;
    const auto& colours = building.setting->regionColors;
    // The settings key colours by the region id as decimal text, so region 12 is looked up under
    // "12".
    auto it = colours.find(QString::number(id));
    if (it == colours.end()) return std::nullopt;
    return ArgbColor::fromArgb(it->second);
}

std::shared_ptr<Floor> Floor::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "floor");
    auto f = std::make_shared<Floor>();
    f->id = integer(j, "id", 0);
    f->building_id = integer(j, "building_id", 0);
    f->name = text(j, "name");
    f->image = text(j, "image");
    // Starts as a copy of the name; toJson leaves it out, so a changed title does not survive
    // storing.
    f->title = f->name;
    return f;
}

Json Floor::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["building_id"] = building_id;
    j["name"] = toStd(name);
    j["image"] = toStd(image);
    return j;
}

// Goes through the session's user to find the building, since a floor holds only its building's
// id. The pointers belong to that building's list and last no longer than its regions. A floor
// without allowed regions gives an empty list; only a missing user or building throws.
std::vector<Region*> Floor::regions() const {
    const User* user = userOf(session);
    const Building* building = user ? user->findBuilding(building_id) : nullptr;
    if (!building) throw ModelError("floor " + std::to_string(id) + ": building not found");
    std::vector<Region*> out;
    for (const auto& region : building->regions)
        if (region && region->floor_id == id && region->allowed) out.push_back(region.get());
    return out;
}

// ---- Building ----

Building::Building(QString name_, std::int64_t id_)
    : recordingScenario(std::make_shared<Scenario>()),
      id(id_),
      name(std::move(name_)),
      setting(std::make_unique<BuildingSetting>(*this)),
      remotes(std::make_unique<BuildingRemotes>(*this)) {}

Building::~Building() {
    // Boards refer back to this building; stop them before the lists go.
    for (auto& device : devices)
        if (device) device->timerDisconnectStop();
}

// Reaches only the objects present at the time of the call. A floor, group, item or remote added
// later needs its session set by whoever adds it, as classifyItems does for the items it makes.
void Building::belongTo(Session* owner) {
    session = owner;
    for (auto& floor : floors)
        if (floor) floor->session = owner;
    // fromJson reads the selected floor as an object of its own, not as one of the floors, so the
    // loop above would miss it.
    if (selectedFloor) selectedFloor->session = owner;
    for (auto& group : itemGroups)
        if (group) group->session = owner;
    for (auto& item : items)
        if (item) item->session = owner;
    if (remotes)
        for (auto& remote : remotes->remotes)
            if (remote) remote->session = owner;
}

// Fills a building held by a local pointer, so a throw at any point discards it whole and the
// caller never sees a half-read one. Missing numbers take the defaults given here, not those of a
// new Building: without "version" the result is 0 rather than 1, which makes any positive server
// version count as newer in updateFromServer.
std::unique_ptr<Building> Building::fromJson(const Json& j, const FamilyRegistry& families) {
    using namespace json_read;
    requireObject(j, "building");
    auto b = std::make_unique<Building>(text(j, "name"));
    b->id = integer(j, "id", 0);
    b->version = integer(j, "version", 0);
    b->description = text(j, "description");
    b->status = text(j, "status");
    b->updateVersion = integer(j, "updateVersion", 0);
    b->updateName = text(j, "updateName");
    b->updateDescription = text(j, "updateDescription");
    b->uv = integer(j, "uv", 0);
    b->user_id = integer(j, "user_id", 0);
    b->device_id = integer(j, "device_id", 0);
    // A run-time state: whatever the text says is ignored, and toJson writes false as well.
    b->scenarioMode = false;
    b->guest = integer(j, "guest", 0);

    json_list::readObjects(j, "users", b->users, [&families](const Json& e) { return User::fromJson(e, families); });
    json_list::readObjects(j, "items", b->items, [](const Json& e) { return Item::fromJson(e); });
    json_list::readObjects(j, "floors", b->floors, [](const Json& e) { return Floor::fromJson(e); });
    json_list::readObjects(j, "regions", b->regions, [](const Json& e) { return Region::fromJson(e); });
    json_list::readObjects(j, "devices", b->devices, [](const Json& e) { return KnxDevice::fromJson(e); });
    camera_lists::read(j, "cameras", b->cameras);
    camera_lists::read(j, "cameraRegions", b->cameraRegions);
    json_list::readObjects(j, "sharedItems", b->sharedItems, [](const Json& e) { return SharedItem::fromJson(e); });
    json_list::readObjects(j, "sharedOutItems", b->sharedOutItems, [](const Json& e) { return SharedItem::fromJson(e); });
    json_list::readObjects(j, "scenarios", b->scenarios, [](const Json& e) { return Scenario::fromJson(e); });
    // A stored scene whose id names no board file is not listed.
    std::erase_if(b->scenarios, [](const std::shared_ptr<Scenario>& s) {
        // Null entries are kept, as in the other lists; only a scene that exists and has an
        // unusable id is removed.
        if (!s || isSceneId(s->id)) return false;
        // The id comes from stored text and may have any length, so the log gets its first 40
        // characters at most.
        qCInfo(lcModel) << "stored scene" << s->id.left(40) << "not listed: its id names no board file";
        return true;
    });

    if (presence(j, "user") == Presence::Present) b->user = User::fromJson(j.at("user"), families);
    if (presence(j, "selectedFloor") == Presence::Present) b->selectedFloor = Floor::fromJson(j.at("selectedFloor"));

    b->shouldUpload = boolean(j, "shouldUpload", false);
    b->isSelected = boolean(j, "isSelected", false);
    b->users_version = integer(j, "users_version", 0);

    // Groups are made with the building's id, so here "id" must be a real integer, whereas the
    // read above lets a missing one become 0. The key's presence alone demands this, even when its
    // value is null.
    if (j.contains("itemGroups")) {
        const std::int64_t buildingId = requiredInteger(j, "id");
        json_list::readObjects(j, "itemGroups", b->itemGroups,
                 [buildingId](const Json& e) { return ItemGroup::fromJson(e, buildingId); });
    }
    json_list::readObjects(j, "itemGroupItems", b->itemGroupItems, [](const Json& e) { return ItemGroupItem::fromJson(e); });

    // Missing or null options leave the empty object set by the class, so options is an object
    // after every successful read.
    if (presence(j, "options") == Presence::Present) {
        const Json& options = j.at("options");
        if (!options.is_object()) typeError("options", "an object", options);
        b->options = options;
    }
    return b;
}

// Covers the data that is to be stored or passed on; the session, settings, remotes and recording
// scenario are not part of it. Scenarios go through toDbJson, unlike the other lists, which use
// toJson. An absent user or selected floor is written as null, which fromJson reads as absent
// again.
Json Building::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["version"] = version;
    j["user_id"] = user_id;
    j["device_id"] = device_id;
    j["name"] = toStd(name);
    j["description"] = toStd(description);
    j["status"] = toStd(status);
    j["updateVersion"] = updateVersion;
    j["updateName"] = toStd(updateName);
    j["updateDescription"] = toStd(updateDescription);
    j["uv"] = uv;
    j["guest"] = guest;
    j["scenarioMode"] = false;
    j["users"] = json_list::write(users, [](const User& u) { return u.toJson(); });
    j["user"] = user ? user->toJson() : Json(nullptr);
    j["selectedFloor"] = selectedFloor ? selectedFloor->toJson() : Json(nullptr);
    j["items"] = json_list::write(items, [](const Item& i) { return i.toJson(); });
    j["floors"] = json_list::write(floors, [](const Floor& f) { return f.toJson(); });
    j["regions"] = json_list::write(regions, [](const Region& r) { return r.toJson(); });
    j["devices"] = json_list::write(devices, [](const KnxDevice& d) { return d.toJson(); });
    j["cameras"] = json_list::write(cameras, [](const Camera& c) { return c.toJson(); });
    j["cameraRegions"] = json_list::write(cameraRegions, [](const CameraRegion& c) { return c.toJson(); });
    j["scenarios"] = json_list::write(scenarios, [](const Scenario& s) { return s.toDbJson(); });
    j["options"] = options;
    j["itemGroups"] = json_list::write(itemGroups, [](const ItemGroup& g) { return g.toJson(); });
    j["itemGroupItems"] = json_list::write(itemGroupItems, [](const ItemGroupItem& g) { return g.toJson(); });
    j["sharedItems"] = json_list::write(sharedItems, [](const SharedItem& s) { return s.toJson(); });
    // Not read back by fromJson: a building restored from this text starts with isAdmin false
    // until other code sets it.
    j["isAdmin"] = isAdmin;
    j["shouldUpload"] = shouldUpload;
    j["isSelected"] = isSelected;
    j["users_version"] = users_version;
    return j;
}

// Searched anew each time, so the result follows a change of device_id or of the board list.
// Callers must handle nullptr, which comes back when no listed board has that id.
KnxDevice* Building::getDevice() const { return findDevice(device_id); }

KnxDevice* Building::findDevice(std::int64_t deviceId) const {
    for (const auto& device : devices)
        if (device && device->id == deviceId) return device.get();
    return nullptr;
}

Item* Building::findItem(std::int64_t itemId) const {
    for (const auto& item : items)
        if (item && item->id == itemId) return item.get();
    return nullptr;
}

// Keeps the order of the item list. The pointers are borrowed, and castItems replaces the list's
// elements, so do not hold them across that call.
std::vector<Item*> Building::itemsOfKind(ItemTypes kind) const {
    std::vector<Item*> out;
    for (const auto& item : items)
        if (item && item->kind() == kind) out.push_back(item.get());
    return out;
}

std::vector<Item*> Building::getMusicPlayers() const { return itemsOfKind(ItemTypes::MUSIC_PLAYER); }
std::vector<Item*> Building::getSecurities() const { return itemsOfKind(ItemTypes::Security); }
std::vector<Item*> Building::getInputs() const { return itemsOfKind(ItemTypes::Input); }

// One pass over the list rather than two joined results, so keys and inputs come out mixed in list
// order.
std::vector<Item*> Building::getKeys(bool withInputs) const {
    std::vector<Item*> out;
    for (const auto& item : items) {
        if (!item) continue;
        const auto k = item->kind();
        if (k == ItemTypes::KEY || (withInputs && k == ItemTypes::Input)) out.push_back(item.get());
    }
    return out;
}

std::vector<Item*> Building::getSensors(bool withInputs) const {
    std::vector<Item*> out;
    for (const auto& item : items) {
        if (!item) continue;
        const auto k = item->kind();
        if (k == ItemTypes::PIR_SENSOR || (withInputs && k == ItemTypes::Input)) out.push_back(item.get());
    }
    return out;
}

// Reads the records held by the user, not by the building, and picks those with this building's
// id. A null argument means the session's user; with no user at all the list is empty.
std::vector<const Employee*> Building::employees(const User* of) const {
    std::vector<const Employee*> out;
    const User* u = of ? of : userOf(session);
    if (!u) return out;
    for (const auto& e : u->employees)
        if (e && e->building_id == id) out.push_back(e.get());
    return out;
}

// A user's records may name other people as the employee, so belonging to this building is not
// enough: the record must name the user and be active. For user 5, an active record of employee 9
// does not count.
bool Building::isEmployee(const User* of) const {
    const User* u = of ? of : userOf(session);
    if (!u) return false;
    for (const Employee* e : employees(u))
        if (e->employee_id == u->id && e->active) return true;
    return false;
}

// Does nothing without a main board. The logins depend on how the board is connected: Local sends
// only the MQTT login, Internet only the plain one, and any other mode sends both. The mode is
// asked again for the second test, so a change made by sendLogin would count.
void Building::refreshAction() {
    KnxDevice* main = getDevice();
    if (!main) return;
    sendThrough(session, *main, COMM_BR_GET_ALL_ITEM_STATES(), std::nullopt);
    sendThrough(session, *main, COMM_SYS_NET_DEVICES(), ConnectionMode::Local);
    if (main->connectionMode() != ConnectionMode::Local) main->sendLogin();
    if (main->connectionMode() != ConnectionMode::Internet) main->sendMQTTLogin();
}

void Building::updateFromServer(const Json& entry) {
    using namespace json_read;
    requireObject(entry, "building status");
    // Set before the version is read, so when "version" is missing the new status stays although
    // the call throws.
    status = requiredText(entry, "status");
    const std::int64_t serverVersion = requiredInteger(entry, "version");
    // With local version 4, a server version of 5 starts a synchronisation and 4 changes only the
    // status. The local version is not raised here, so each further call asks again until new data
    // has replaced it.
    if (serverVersion > version) {
        ModelRoads* roads = roadsOf(session);
        SessionServices* services = roads ? roads->sessionServices : nullptr;
        if (!services) {
            qCWarning(lcModel) << "building" << id << "is out of date but no synchronisation is installed";
            return;
        }
        // The callback holds roads and not this building, so it does not need the building to
        // exist when it runs. The services are looked up again because they may have been removed
        // by then; roads itself must still be there.
        services->synchronize([roads] {
            if (SessionServices* s = roads->sessionServices) s->navigateToDashboard();
        });
    }
}

// Base64 of the decimal id, doubled until it has at least 16 characters and then cut. Id 12 gives
// "MTI=", doubled twice to "MTI=MTI=MTI=MTI="; a seven-digit id gives 12 characters, doubled to 24
// and cut to 16. The base64 text is never empty, so the loop ends. Data encrypted through cipher()
// can be read only with the same text, so any change here makes existing data unreadable.
QString Building::buildingKey() const {
    QString text = QString::fromLatin1(QString::number(id).toUtf8().toBase64());
    while (text.size() < 16) text += text;
    return text.left(16);
}

Cipher Building::cipher() const { return Cipher(buildingKey()); }

}  // namespace mahal
