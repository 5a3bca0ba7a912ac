/*
 * Reads and writes the account record and its catalogues, and ties the loaded buildings to the
 * user. User::fromJson reads the scalars, then the lists, and links each building last, because
 * linkBuilding depends on the id, panel configuration and item types read before. A malformed
 * required value aborts the whole read, while unreadable regions or a building that fails to link
 * are only logged. The User owns its buildings, and the lookups and devices() hand out borrowed
 * pointers into its lists.
 */
#include "model/user.h"

#include "core/json.h"
#include "core/cipher.h"
#include "core/json_lists.h"
#include "core/clock.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_services.h"
#include "model/camera.h"
#include "model/feature.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/server_message.h"
#include "model/items/family_registry.h"
#include "model/session.h"

#include <algorithm>
#include <set>

namespace mahal {

// ---- catalogues ----

std::shared_ptr<Version> Version::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "version");
    auto v = std::make_shared<Version>();
    v->id = requiredInteger(j, "id");
    v->persian_name = requiredText(j, "persian_name");
    v->type_name = requiredText(j, "type_name");
    auto ver = j.find("version");
    // Both number kinds are accepted: 2 becomes 2.0 and 2.5 stays 2.5. A missing key or a text
    // such as "2" gives -1.0, the same value as an unset version.
    v->version = (ver != j.end() && ver->is_number_integer()) ? static_cast<double>(ver->get<std::int64_t>())
                 : (ver != j.end() && ver->is_number_float()) ? ver->get<double>()
                                                              : -1.0;
    v->is_device = integer(j, "is_device", 0);
    v->product_id = integer(j, "product_id", 0);
    v->subsetDevice = integer(j, "subset_device", 0);
    // Without a mode the record keeps the default, both. An unknown name throws instead of falling
    // back, and that ends the reading of the user too.
    if (const auto mode = optionalText(j, "communication_mode")) {
        const auto parsed = versionCommunicationModeFromName(*mode);
        if (!parsed)
            throw JsonTypeError("\"communication_mode\": unknown value \"" + toStd(*mode) + "\"");
        v->communication_mode = *parsed;
    }
    return v;
}

Json Version::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["persian_name"] = toStd(persian_name);
    j["type_name"] = toStd(type_name);
    j["version"] = version;
    j["subset_device"] = subsetDevice;
    j["product_id"] = product_id;
    j["is_device"] = is_device;
    j["communication_mode"] = toStd(valueName(communication_mode));
    return j;
}

std::shared_ptr<VersionDefault> VersionDefault::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "version default");
    auto v = std::make_shared<VersionDefault>();
    v->id = requiredInteger(j, "id");
    v->version_id = optionalInteger(j, "version_id");
    v->version = optionalInteger(j, "version");
    v->device_code = optionalInteger(j, "device_code");
    v->disable = optionalInteger(j, "disable");
    v->title = optionalText(j, "title");
    v->description = optionalText(j, "description");
    return v;
}

namespace {
// An empty optional is written as an explicit null, so the key is present in the output whether or
// not there is a value.
Json opt(const std::optional<std::int64_t>& v) { return v ? Json(*v) : Json(nullptr); }
Json opt(const std::optional<QString>& v) { return v ? Json(toStd(*v)) : Json(nullptr); }
}  // namespace

Json VersionDefault::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["version_id"] = opt(version_id);
    j["version"] = opt(version);
    j["disable"] = opt(disable);
    j["title"] = opt(title);
    j["device_code"] = opt(device_code);
    j["description"] = opt(description);
    return j;
}

std::shared_ptr<Employee> Employee::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "employee");
    auto e = std::make_shared<Employee>();
    e->building_id = integer(j, "building_id", 0);
    e->employee_id = integer(j, "employee_id", 0);
    auto it = j.find("active");
    e->active = it != j.end() && it->is_number_integer() && it->get<std::int64_t>() == 1;
    return e;
}

Json Employee::toJson() const {
    Json j = Json::object();
    j["building_id"] = building_id;
    j["employee_id"] = employee_id;
    // Written as a number because fromJson accepts only the integer 1 as active; a JSON true would
    // read back as false.
    j["active"] = active ? 1 : 0;
    return j;
}

std::shared_ptr<TouchKeyType> TouchKeyType::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "touch key type");
    auto t = std::make_shared<TouchKeyType>();
    t->id = requiredInteger(j, "id");
    t->touch_key_group_id = requiredInteger(j, "touch_key_group_id");
    t->name = requiredText(j, "name");
    // The JSON keys count from 1 and the array from 0: key_1 fills keys[0] and key_8 fills
    // keys[7]. toJson applies the same shift.
    for (int k = 0; k < 8; ++k) t->keys[k] = requiredInteger(j, "key_" + std::to_string(k + 1));
    return t;
}

Json TouchKeyType::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["touch_key_group_id"] = touch_key_group_id;
    j["name"] = toStd(name);
    for (int k = 0; k < 8; ++k) j["key_" + std::to_string(k + 1)] = keys[k];
    return j;
}

// ---- User ----

User::User() = default;
// Defined here, where building.h is included, because destroying the unique_ptr elements of
// buildings needs the complete Building type, which the header only declares.
User::~User() = default;

namespace {

// The first format that yields a valid time wins. A text without a zone is taken as local time,
// and one that no format reads gives nullopt, which fromJson turns into an exception.
std::optional<QDateTime> parseDateTime(const QString& text) {
    for (Qt::DateFormat f : {Qt::ISODateWithMs, Qt::ISODate}) {
        QDateTime t = QDateTime::fromString(text, f);
        if (t.isValid()) return t;
    }
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (t.isValid()) return t;
    return std::nullopt;
}

}  // namespace

std::unique_ptr<User> User::fromJson(const Json& j, const FamilyRegistry& families) {
    using namespace json_read;
    requireObject(j, "user");
    auto u = std::make_unique<User>();
    // Kept so that getToken can later reach the session's services when the stored token cannot be
    // read.
    u->session = &families.session();
    u->token = text(j, "token");
    u->crmToken = text(j, "crmToken");
    u->name = text(j, "name");
    u->username = text(j, "username");
    u->mobile = text(j, "mobile");
    u->email = text(j, "email");
    u->password = text(j, "password");
    u->role = text(j, "role");
    u->id = integer(j, "id", 0);
    u->building_user_id = integer(j, "building_user_id", 0);
    u->isAdmin = boolean(j, "isAdmin", false);
    // A record without "scene" or "sms" gets 0 here, unlike a User constructed directly, whose
    // members start at 1.
    u->scene = integer(j, "scene", 0);
    u->sms = integer(j, "sms", 0);
    u->email_verified = integer(j, "email_verified", 0);

    json_list::readObjects(j, "buildings", u->buildings,
                           [&families](const Json& e) { return Building::fromJson(e, families); });
    camera_lists::read(j, "cameraTypes", u->cameraTypes);
    json_list::readObjects(j, "itemTypes", u->itemTypes, [](const Json& e) { return std::make_shared<ItemType>(ItemType::fromJson(e)); });
    json_list::readObjects(j, "touchKeyTypes", u->touchKeyTypes, [](const Json& e) { return TouchKeyType::fromJson(e); });
    json_list::readObjects(j, "features", u->features, [](const Json& e) { return Feature::fromJson(e); });
    json_list::readObjects(j, "versions", u->versions, [](const Json& e) { return Version::fromJson(e); });
    json_list::readObjects(j, "employees", u->employees, [](const Json& e) { return Employee::fromJson(e); });
    json_list::readObjects(j, "versionDefaults", u->versionDefaults, [](const Json& e) { return VersionDefault::fromJson(e); });

    u->uuid = text(j, "uuid");
    u->guest = boolean(j, "guest", false);
    u->title = text(j, "name");
    // After this the optional holds a value even when the record has no configuration. The default
    // has an empty region list, so on a touch panel linkBuilding then allows no region.
    u->tpConfig = presence(j, "tpConfig") == Presence::Present ? TouchPanelConfig::fromJson(j.at("tpConfig"))
                                                                : TouchPanelConfig{};
    u->mqttVersion = integer(j, "mqttVersion", 0);
    if (const auto dt = optionalText(j, "dateTime")) {
        u->dateTime = parseDateTime(*dt);
        if (!u->dateTime) throw JsonTypeError("\"dateTime\": not a date-time");
    } else {
        // A missing time means the moment of reading, whereas a text that is present but
        // unreadable is an error.
        u->dateTime = Clock::now();
    }
    // Engaged before the key is looked at, so a record without the list yields an empty list
    // rather than no value, and toJson then writes [] instead of null.
    u->buildingUserGuestAccess.emplace();
    if (presence(j, "buildingUserGuestAccess") == Presence::Present) {
        const Json& list = j.at("buildingUserGuestAccess");
        if (!list.is_array()) typeError("buildingUserGuestAccess", "a list", list);
        for (const Json& e : list) {
            requireObject(e, "buildingUserGuestAccess element");
            u->buildingUserGuestAccess->push_back(requiredInteger(e, "id"));
        }
    }
    u->waiting = boolean(j, "waiting", false);

    // Repeated building ids: the first of each stays.
    const bool anyNull = std::any_of(u->buildings.begin(), u->buildings.end(), [](const auto& b) { return !b; });
    // The comparison reads b->id, so it runs only when no entry is null; otherwise the list stays
    // as it was read. With ids 4, 7, 4 the third insert into the set fails and that building is
    // dropped.
    if (!anyNull) {
        std::set<std::int64_t> seen;
        std::erase_if(u->buildings, [&](const auto& b) { return !seen.insert(b->id).second; });
    }

    if (presence(j, "regions") == Presence::Present) {
        try {
            const Json& value = j.at("regions");
            // The list may arrive as an array or as a text that itself contains JSON, such as
            // "[3,5]"; both end up as the same list of integers.
            if (value.is_string()) {
                auto parsed = parseJson(std::string_view(value.get_ref<const std::string&>()));
                if (!parsed) throw JsonTypeError("\"regions\": text is not JSON");
                u->regions = json_list::integers(*parsed, "regions");
            } else {
                u->regions = json_list::integers(value, "regions");
            }
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "user" << u->id << "regions unreadable:" << e.what();
            // Unreadable regions count as absent, so the rest of the record is still usable.
            u->regions.reset();
        }
    }

    // The try sits inside the loop so that one failing building does not stop the others from
    // being linked. A building that fails stays in the list, with whatever steps of linkBuilding
    // were done before the exception.
    for (auto& building : u->buildings) {
        try {
            if (!building) throw JsonTypeError("null building");
            u->linkBuilding(*building, families);
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "building could not be linked:" << e.what();
        }
    }
    return u;
}

// Sets the admin mark first, since the region loop reads it, then region access, item
// classification and board roles. Null regions and boards are skipped.
void User::linkBuilding(Building& b, const FamilyRegistry& families) {
    // The mark is only ever raised here; a building already marked as admin keeps it even if
    // neither condition holds.
    if (b.user_id == id || b.isEmployee(this)) b.isAdmin = true;
    b.belongTo(&families.session());

    const bool touchPanel = families.session().isTouchPanel();
    // The building's own entry for this user, matched by id, carries the region limits used below.
    // It may be absent.
    const User* entry = nullptr;
    for (const auto& candidate : b.users)
        if (candidate && candidate->id == id) {
            entry = candidate.get();
            break;
        }
    for (auto& region : b.regions) {
        if (!region) continue;
        // On a touch panel the configured list alone decides, even for an admin. With configured
        // regions 2 and 5, region 3 is not allowed.
        if (touchPanel) {
            region->allowed = tpConfig && std::find(tpConfig->regions.begin(), tpConfig->regions.end(),
                                                    region->id) != tpConfig->regions.end();
        } else if (b.isAdmin) {
            region->allowed = true;
        } else if (entry) {
            // An entry without a region list allows each region, while an empty list allows none.
            // If the user is no admin and has no entry, allowed keeps the value it already had.
            region->allowed = !entry->regions || std::find(entry->regions->begin(), entry->regions->end(),
                                                           region->id) != entry->regions->end();
        }
    }

    b.castItems(families, &itemTypes);

    for (auto& board : b.devices) {
        if (!board) continue;
        board->building = &b;
        // The building's device_id names its main board. With device_id 12, board 12 becomes
        // Building and board 15 Dependent; with device_id 0 each board is Independent.
        if (b.device_id != 0 && board->id == b.device_id)
            board->deviceMode = DeviceMode::Building;
        else if (b.device_id != 0)
            board->deviceMode = DeviceMode::Dependent;
        else
            board->deviceMode = DeviceMode::Independent;
    }
}

Json User::toJson(const Building* building, const TouchPanelConfig* config) const {
    Json j = Json::object();
    j["token"] = toStd(token);
    j["crmToken"] = toStd(crmToken);
    j["name"] = toStd(name);
    j["username"] = toStd(username);
    j["mobile"] = toStd(mobile);
    j["email"] = toStd(email);
    j["password"] = toStd(password);
    j["role"] = toStd(role);
    j["id"] = id;
    j["crmId"] = crmId;
    j["building_user_id"] = building_user_id;
    j["features"] = json_list::write(features, [](const Feature& f) { return f.toJson(); });
    // With a building given, the output still has a "buildings" array, of one element, so fromJson
    // can read either form.
    if (building) {
        j["buildings"] = Json::array({building->toJson()});
    } else {
        j["buildings"] = json_list::write(buildings, [](const Building& b) { return b.toJson(); });
    }
    j["cameraTypes"] = json_list::write(cameraTypes, [](const CameraType& c) { return c.toJson(); });
    j["itemTypes"] = json_list::write(itemTypes, [](const ItemType& t) { return t.toJson(); });
    j["touchKeyTypes"] = json_list::write(touchKeyTypes, [](const TouchKeyType& t) { return t.toJson(); });
    j["versions"] = json_list::write(versions, [](const Version& v) { return v.toJson(); });
    j["employees"] = json_list::write(employees, [](const Employee& e) { return e.toJson(); });
    j["versionDefaults"] = json_list::write(versionDefaults, [](const VersionDefault& v) { return v.toJson(); });
    j["isAdmin"] = isAdmin;
    j["regions"] = regions ? Json(*regions) : Json(nullptr);
    j["scene"] = scene;
    j["sms"] = sms;
    j["guest"] = guest;
    j["waiting"] = waiting;
    j["uuid"] = toStd(uuid);
    j["mqttVersion"] = mqttVersion;
    if (config)
        j["tpConfig"] = config->toJson();
    else
        j["tpConfig"] = tpConfig ? tpConfig->toJson() : Json(nullptr);
    if (buildingUserGuestAccess) {
        Json list = Json::array();
        // Each id is wrapped in an object because fromJson expects elements with an "id" key, not
        // bare numbers.
        for (std::int64_t v : *buildingUserGuestAccess) list.push_back(Json{{"id", v}});
        j["buildingUserGuestAccess"] = std::move(list);
    } else {
        j["buildingUserGuestAccess"] = nullptr;
    }
    return j;
}

// The key is the Base64 text of the number's UTF-8 bytes, so "0912" gives "MDkxMg==". getToken
// derives it from the current mobile, so a token enciphered under another number no longer reads.
QString User::userKey(const QString& mobile) { return QString::fromLatin1(mobile.toUtf8().toBase64()); }

// Every failure, including an empty or garbled result, is thrown as an exception so that one
// handler logs it, logs out if asked and returns an empty text.
QString User::getToken(bool accountServer) const {
    try {
        // The token is zero-padded to whole blocks: one whose length already is
        // a multiple of 16 bytes carries no terminator at all, so a missing NUL
        // is no failure. Cut before the first U+0000 (if any) and trim.
        const QString plain = cipher_trim::zeroPaddedValue(Cipher(userKey(mobile)).decryptBase64(token).trimmed());
        // Deciphering under the wrong key yields noise, not a token: bytes that
        // are not UTF-8 (read as U+FFFD) or control characters.
        if (plain.isEmpty()) throw CipherError("token is empty");
        for (QChar c : plain)
            if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control)
                throw CipherError("token does not decipher to text");
        return plain;
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "stored token cannot be read:" << e.what();
        if (accountServer) {
            // The logout needs both the session's roads and its services; where either is missing,
            // the caller just gets the empty text.
            if (ModelRoads* roads = roadsOf(session); roads && roads->sessionServices) roads->sessionServices->logout();
        }
        return {};
    }
}

// Boards come in building order, followed by the extra ones, with nulls left out. The pointers are
// borrowed, so they must not outlive the buildings or the holder of the extra boards.
std::vector<KnxDevice*> User::devices() const {
    std::vector<KnxDevice*> out;
    for (const auto& b : buildings) {
        if (!b) continue;
        for (const auto& d : b->devices)
            if (d) out.push_back(d.get());
    }
    for (KnxDevice* d : extraDevices)
        if (d) out.push_back(d);
    return out;
}

// Compares addresses, not ids: another object describing the same board does not count as this
// user's.
bool User::hasDevice(const KnxDevice& board) const {
    const auto all = devices();
    return std::find(all.begin(), all.end(), &board) != all.end();
}

void User::initItems() {
    for (const auto& b : buildings) {
        if (!b) continue;
        for (const auto& item : b->items) {
            if (!item) continue;
            // Caught per item, so an item that fails to initialise is logged and the remaining
            // ones still get their turn.
            try {
                item->initItem();
            } catch (const std::exception& e) {
                qCWarning(lcModel) << "item" << item->id << "could not be initialised:" << e.what();
            }
        }
    }
}

// Agents count only when the caller asks for them; the other three roles qualify either way.
bool User::isAnyEmployeeType(bool withAgent) const {
    return isAdminRole() || isEmployee() || isEmployeeDevices() || (withAgent && isAgent());
}

const Version* User::findVersion(std::int64_t vid) const {
    for (const auto& v : versions)
        if (v && v->id == vid) return v.get();
    return nullptr;
}

// Matches the record's own id, not its version_id, so passing a Version's id here would look up
// the wrong key.
const VersionDefault* User::findVersionDefault(std::int64_t vid) const {
    for (const auto& v : versionDefaults)
        if (v && v->id == vid) return v.get();
    return nullptr;
}

const ItemType* User::findItemType(std::int64_t tid) const {
    for (const auto& t : itemTypes)
        if (t && t->id == tid) return t.get();
    return nullptr;
}

const TouchKeyType* User::findTouchKeyType(std::int64_t tid) const {
    for (const auto& t : touchKeyTypes)
        if (t && t->id == tid) return t.get();
    return nullptr;
}

// The result is mutable even though the method is const, because constness does not reach through
// the unique_ptr. The user keeps ownership, and null means that no building has this id.
Building* User::findBuilding(std::int64_t bid) const {
    for (const auto& b : buildings)
        if (b && b->id == bid) return b.get();
    return nullptr;
}

}  // namespace mahal
