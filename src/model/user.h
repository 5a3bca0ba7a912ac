#pragma once
// The account record: the logged-in user with token, role, buildings and the
// catalogues the account server sends; the same layout describes a
// building's user entries. Reading a user links the model: admin marks,
// region access, item classification and board roles.

#include "core/json_fwd.h"
#include "model/connection_mode.h"
#include "model/item_types.h"
#include "model/touch_panel_config.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class FamilyRegistry;
class KnxDevice;
class Session;
struct CameraType;
struct Feature;
struct ServerMessage;

struct Version {
    std::int64_t id = 0;
    QString persian_name;
    QString type_name;
    double version = -1;
    std::int64_t is_device = 0;
    std::int64_t product_id = 0;
    std::int64_t subsetDevice = 0;
    VersionCommunicationMode communication_mode = VersionCommunicationMode::both;

    static std::shared_ptr<Version> fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;
};

struct VersionDefault {
    std::int64_t id = 0;
    std::optional<std::int64_t> version_id, version, device_code, disable;
    std::optional<QString> title, description;

    static std::shared_ptr<VersionDefault> fromJson(const Json& j);
    Json toJson() const;
};

struct Employee {
    std::int64_t building_id = 0;
    std::int64_t employee_id = 0;
    bool active = false;  // true only for the number 1

    static std::shared_ptr<Employee> fromJson(const Json& j);
    Json toJson() const;
};

struct TouchKeyType {
    std::int64_t id = 0;
    std::int64_t touch_key_group_id = 0;
    QString name;
    std::int64_t keys[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // key_1 ... key_8

    static std::shared_ptr<TouchKeyType> fromJson(const Json& j);  // every key required
    Json toJson() const;
};

class User {
public:
    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // Throws on a wrong scalar type, a list key not holding a list, a
    // catalogue record lacking a required key, an unknown communication mode,
    // or a "dateTime" that is no date-time. Links the buildings to the
    // families' session, their items classified through the families.
    static std::unique_ptr<User> fromJson(const Json& j, const FamilyRegistry& families);
    // building: only that building in "buildings"; tpConfig: instead of the
    // user's own.
    Json toJson(const Building* building = nullptr, const TouchPanelConfig* tpConfig = nullptr) const;

    // The plain account-server token; "" on failure (and a logout for the
    // account server, through the session's services).
    QString getToken(bool accountServer = true) const;
    static QString userKey(const QString& mobile);

    std::vector<KnxDevice*> devices() const;
    // Whether `board` is one of this user's boards (a reply from any other is not theirs).
    bool hasDevice(const KnxDevice& board) const;
    void initItems();

    bool isAdminRole() const { return role == QLatin1String("admin"); }
    bool isAgent() const { return role == QLatin1String("agent"); }
    bool isEmployee() const { return role == QLatin1String("employee"); }
    bool isEmployeeDevices() const { return role == QLatin1String("employee_devices"); }
    bool isGuest() const { return role == QLatin1String("guest"); }
    bool isAnyEmployeeType(bool withAgent) const;

    // Lookups by id, first match.
    const Version* findVersion(std::int64_t id) const;
    const VersionDefault* findVersionDefault(std::int64_t id) const;
    const ItemType* findItemType(std::int64_t id) const;
    const TouchKeyType* findTouchKeyType(std::int64_t id) const;
    Building* findBuilding(std::int64_t id) const;

    QString token;
    QString crmToken;
    QString name;
    QString username;
    QString mobile;
    QString email;
    QString password;
    QString role;
    std::int64_t id = 0;
    std::optional<TouchPanelConfig> tpConfig;
    std::int64_t crmId = 0;
    std::int64_t mqttVersion = 0;
    std::vector<std::shared_ptr<ServerMessage>> messages;
    std::optional<QDateTime> dateTime;
    std::int64_t building_user_id = 0;
    bool guest = false;
    bool waiting = false;
    QString uuid;
    // Boards held elsewhere (the package uploader's temporary board) that
    // devices() lists after the buildings' own; not owned.
    std::vector<KnxDevice*> extraDevices;
    std::vector<std::unique_ptr<Building>> buildings;  // null elements stay null
    std::vector<std::shared_ptr<CameraType>> cameraTypes;
    std::vector<std::shared_ptr<ItemType>> itemTypes;
    std::vector<std::shared_ptr<TouchKeyType>> touchKeyTypes;
    std::vector<std::shared_ptr<Version>> versions;
    std::vector<std::shared_ptr<Employee>> employees;
    std::vector<std::shared_ptr<VersionDefault>> versionDefaults;
    bool isAdmin = false;
    std::optional<std::vector<std::int64_t>> regions;
    std::vector<std::shared_ptr<Feature>> features;
    std::optional<std::vector<std::int64_t>> buildingUserGuestAccess;
    std::int64_t scene = 1;
    std::int64_t sms = 1;
    std::int64_t email_verified = 0;
    std::int64_t buildingId = 0;
    QString title;
    // The session the record was read for.
    Session* session = nullptr;

private:
    void linkBuilding(Building& building, const FamilyRegistry& families);
};

}  // namespace mahal
