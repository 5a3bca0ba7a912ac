#pragma once
// One building of the user: floors and regions, items, groups and shared
// items, boards with the main board among them, user entries, cameras and
// scenarios, and the run-time state screens and services hang on it. The
// building owns everything in its lists; others hold references only.
// A building is made without any screen.

#include "core/json.h"
#include "model/item_types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class BuildingRemotes;
class BuildingSetting;
class Cipher;
class FamilyRegistry;
class Item;
class ItemGroup;
class KnxDevice;
class Scenario;
class Session;
class SmartScenario;
class User;
struct Camera;
struct CameraRegion;
struct Employee;
struct Feature;
struct ItemGroupItem;
struct SharedItem;

enum class AccessTypes { Scenario, SmartScenario, Security, Camera, LandscapePlan, Guest, Log, Internet,
                         Settings };
QString toString(AccessTypes type);  // "AccessTypes.Scenario"

struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

// An sRGB colour from a stored 32-bit ARGB value.
struct ArgbColor {
    int alpha = 255, red = 0, green = 0, blue = 0;
    static ArgbColor fromArgb(std::uint32_t argb);
    double alphaF() const { return alpha / 255.0; }
    double redF() const { return red / 255.0; }
    double greenF() const { return green / 255.0; }
    double blueF() const { return blue / 255.0; }
};

class Region {
public:
    // "x" and "y" required numbers; throws JsonTypeError.
    static std::shared_ptr<Region> fromJson(const Json& j);
    Json toJson() const;  // "id", "floor_id", "name", "x", "y", "checked", "allowed"
    // The colour chosen for this region in the building's settings, or none.
    std::optional<ArgbColor> color(const Building& building) const;

    std::int64_t id = 0;
    std::int64_t floor_id = 0;
    QString name;
    double x = 0.0;
    double y = 0.0;
    bool checked = false;
    bool allowed = false;  // computed when the user is linked; never read
    bool moveDetected = false;
};

class Floor {
public:
    static std::shared_ptr<Floor> fromJson(const Json& j);
    Json toJson() const;  // "id", "building_id", "name", "image"
    // The regions of this floor the session's user may see; throws
    // ModelError when the user has no building with building_id.
    std::vector<Region*> regions() const;

    std::int64_t id = 0;
    std::int64_t building_id = 0;
    QString name;
    QString image;
    QString title;
    Session* session = nullptr;  // its building's, set when the building is linked
};

class Building {
public:
    explicit Building(QString name = {}, std::int64_t id = 0);
    ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    // Throws (JsonTypeError) on a wrong scalar type, a list key not holding a
    // list, an element neither null nor object, a nested record that fails,
    // a region without a numeric "x"/"y", or "itemGroups" with a non-integer
    // "id". The items are generic until the user record links the building;
    // the user entries are read (and link theirs) through families.
    static std::unique_ptr<Building> fromJson(const Json& j, const FamilyRegistry& families);
    Json toJson() const;

    KnxDevice* getDevice() const;  // the main board, or none

    std::vector<Item*> itemsOfKind(ItemTypes kind) const;
    std::vector<Item*> getMusicPlayers() const;
    std::vector<Item*> getSecurities() const;
    std::vector<Item*> getInputs() const;
    std::vector<Item*> getKeys(bool withInputs = false) const;
    std::vector<Item*> getSensors(bool withInputs = false) const;
    Item* findItem(std::int64_t itemId) const;
    KnxDevice* findDevice(std::int64_t deviceId) const;

    // Employee records of user (default: the session's user) for this
    // building.
    std::vector<const Employee*> employees(const User* user = nullptr) const;
    bool isEmployee(const User* user = nullptr) const;

    void refreshAction();
    // Throws JsonTypeError when "status" is not a text or "version" missing.
    void updateFromServer(const Json& entry);

    // The 16-character key built from the id on every call; never stored.
    QString buildingKey() const;
    Cipher cipher() const;

    // Classification through the families (item types: default those of the
    // families' session's user); the items made belong to the families'
    // session.
    void castItems(const FamilyRegistry& families, const std::vector<std::shared_ptr<ItemType>>* itemTypes = nullptr);
    std::vector<std::shared_ptr<Item>> classifyItems(const FamilyRegistry& families,
                                                     const std::vector<std::shared_ptr<ItemType>>& types,
                                                     const std::vector<std::shared_ptr<Item>>& items) const;

    // Makes the building, its floors, groups, items and remotes the
    // session's (the user record does this as it links the building, the
    // session as it is given the user; the boards follow the building).
    void belongTo(Session* session);
    // Finds the source boards of shared items through the account server;
    // done runs when the lookup has finished (at once when there is nothing
    // to look up). Never fails to the caller: errors are logged.
    void fillSharedDevices(std::function<void()> done = nullptr);

    bool checkAccess(AccessTypes type) const;
    std::vector<Feature*> getFeatures() const;

    // Fields.
    std::shared_ptr<Scenario> recordingScenario;
    bool scenarioMode = false;
    std::vector<std::shared_ptr<Scenario>> scenarios;
    std::vector<std::shared_ptr<SmartScenario>> smartScenarios;
    std::weak_ptr<Item> musicPlayer;
    std::int64_t id = 0;
    std::int64_t version = 1;
    QString name;
    QString description;
    std::int64_t updateVersion = 0;
    QString updateName;
    QString updateDescription;
    std::int64_t uv = -1;
    std::int64_t guest = 0;
    std::vector<std::unique_ptr<User>> users;  // null elements stay null
    std::unique_ptr<User> user;
    std::int64_t user_id = 0;
    std::int64_t device_id = 0;
    std::vector<std::shared_ptr<Item>> items;
    std::vector<std::shared_ptr<SharedItem>> sharedItems;
    std::vector<std::shared_ptr<SharedItem>> sharedOutItems;
    Json options = Json::object();
    std::vector<std::unique_ptr<KnxDevice>> devices;
    std::vector<std::shared_ptr<Camera>> cameras;
    std::vector<std::shared_ptr<CameraRegion>> cameraRegions;
    std::vector<std::shared_ptr<Floor>> floors;
    std::vector<std::shared_ptr<ItemGroup>> itemGroups;
    std::vector<std::shared_ptr<ItemGroupItem>> itemGroupItems;
    std::shared_ptr<Floor> selectedFloor;
    std::vector<std::shared_ptr<Region>> regions;
    bool isAdmin = false;
    bool shouldUpload = false;
    bool isSelected = false;
    bool hasNewTicket = false;
    std::int64_t users_version = 0;
    bool showAddresses = false;
    QString status;
    std::optional<GeoPoint> location;
    bool locationValid = false;
    std::unique_ptr<BuildingSetting> setting;
    std::unique_ptr<BuildingRemotes> remotes;
    std::int64_t employeeAccessMinutes = 0;
    // The network name last sent to a board of the building from the Wi-Fi
    // connection dialog: in memory only, never stored or sent to the server.
    // Its password is not kept at all.
    QString lastWifiSsid;
    bool localDataPending = true;
    bool logsReceived = false;
    std::map<QString, bool> logMonths;  // months ("140301") whose logs are to be downloaded
    std::function<void()> onRemotesChanged;
    // The session whose user holds the building: its boards, stores and
    // lookups reach the program through it. None until linked.
    Session* session = nullptr;

private:
    // Expires with the building, so a late server answer finds it gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace mahal
