// Transitional: the model's old process-wide ways in, for code outside the
// model that has not been handed the engine's parts yet (model/transitional.h).
// Each answers with the engine's part (the first one made); a program that
// makes no engine (benchmarks, fuzz targets) gets the model's parts made on
// first use, for the process. Nothing in the model calls these; the file goes
// once nothing outside does.
#include "model/transitional.h"

#include "model/building.h"
#include "model/building_services.h"
#include "model/board_db/package_db.h"
#include "model/building_setting.h"
#include "model/command_sender.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/family_registry.h"
#include "model/items/music_player/music_player.h"
#include "model/items/pixel/pixel_files.h"
#include "model/items/security/security.h"
#include "model/items/security/voice_recorder.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/reply_routes.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"
#include "model/session.h"
#include "model/user.h"

#include <utility>

namespace mahal {

namespace {

// The parts no engine made, in the engine's order; they live for the process.
void makeProcessModel() {
    Session* session = TransitionalCurrent<Session>::made();
    if (!session) session = new Session;
    ReplyRoutes* routes = TransitionalCurrent<ReplyRoutes>::made();
    if (!routes) routes = new ReplyRoutes;
    if (!TransitionalCurrent<KnxDeviceController>::made()) new KnxDeviceController(*routes, *session);
    if (!TransitionalCurrent<FamilyRegistry>::made()) new FamilyRegistry(*session, *routes);
}

template <typename T>
T& engines() {
    if (!TransitionalCurrent<T>::made()) makeProcessModel();
    return *TransitionalCurrent<T>::made();
}

// The engine's session's roads, if a session was made (a service that goes
// away after it takes itself out).
ModelRoads* madeRoads() {
    Session* session = TransitionalCurrent<Session>::made();
    return session ? &session->roads() : nullptr;
}

template <typename T>
void takeOut(T* ModelRoads::*slot, const T* service) {
    if (ModelRoads* roads = madeRoads(); roads && roads->*slot == service) roads->*slot = nullptr;
}

}  // namespace

// ---- the parts ------------------------------------------------------------------

Session& Session::current() { return engines<Session>(); }
ReplyRoutes& ReplyRoutes::instance() { return engines<ReplyRoutes>(); }
KnxDeviceController& KnxDeviceController::instance() { return engines<KnxDeviceController>(); }
FamilyRegistry& FamilyRegistry::instance() { return engines<FamilyRegistry>(); }

// ---- the session's roads ----------------------------------------------------------

CommandSender::~CommandSender() { takeOut(&ModelRoads::sender, this); }

CommandSender* CommandSender::install(CommandSender* sender) {
    return std::exchange(Session::current().roads().sender, sender);
}

CommandSender* CommandSender::current() { return Session::current().roads().sender; }

void CommandSender::dispatch(KnxDevice& board, const Command& command, std::optional<ConnectionMode> forcedRoad) {
    Session::current().roads().send(board, command, forcedRoad);
}

SessionServices::~SessionServices() { takeOut(&ModelRoads::sessionServices, this); }
void SessionServices::install(SessionServices* service) { Session::current().roads().sessionServices = service; }
SessionServices* SessionServices::current() { return Session::current().roads().sessionServices; }

SharedDevicesLookup::~SharedDevicesLookup() { takeOut(&ModelRoads::sharedDevices, this); }
void SharedDevicesLookup::install(SharedDevicesLookup* service) { Session::current().roads().sharedDevices = service; }
SharedDevicesLookup* SharedDevicesLookup::current() { return Session::current().roads().sharedDevices; }

BuildingStoreServer::~BuildingStoreServer() { takeOut(&ModelRoads::stores, this); }
void BuildingStoreServer::install(BuildingStoreServer* server) { Session::current().roads().stores = server; }
BuildingStoreServer* BuildingStoreServer::current() { return Session::current().roads().stores; }

// ---- the session's tables -----------------------------------------------------------

MusicPlayerRoads& musicPlayerRoads() { return Session::current().roads().table<MusicPlayerRoads>(); }
TouchPanelRoads& touchPanelRoads() { return Session::current().roads().table<TouchPanelRoads>(); }
UniversalRemoteRoads& universalRemoteRoads() { return Session::current().roads().table<UniversalRemoteRoads>(); }
BoardFileTransfer& remoteFileTransfer() { return Session::current().roads().table<RemoteFileTransfer>(); }
PixelFileTransfer& pixelFileTransfer() { return Session::current().roads().table<PixelFileTransfer>(); }
RecordingTransfer& recordingTransfer() { return Session::current().roads().table<RecordingTransfer>(); }
ProgramFileTransfer& programFileTransfer() { return Session::current().roads().table<ProgramFileTransfer>(); }
BoardFileTransfer& sceneFileTransfer() { return Session::current().roads().table<SceneFileTransfer>(); }

void setSecurityMessageSink(SecurityMessageSink sink) {
    Session::current().roads().table<SecurityMessages>().sink = std::move(sink);
}

namespace motion {
void setSink(Sink sink) { Session::current().roads().table<Marks>().sink = std::move(sink); }
}  // namespace motion

// ---- the model's calls that take a part ---------------------------------------------

std::unique_ptr<User> User::fromJson(const Json& j) { return fromJson(j, FamilyRegistry::instance()); }

std::unique_ptr<Building> Building::fromJson(const Json& j) { return fromJson(j, FamilyRegistry::instance()); }

void Building::castItems(const std::vector<std::shared_ptr<ItemType>>* itemTypes) {
    castItems(FamilyRegistry::instance(), itemTypes);
}

std::vector<std::shared_ptr<Item>> Building::classifyItems(const std::vector<std::shared_ptr<ItemType>>& types,
                                                           const std::vector<std::shared_ptr<Item>>& items) const {
    return classifyItems(FamilyRegistry::instance(), types, items);
}

namespace knx_device {
void commandParser(KnxDevice& board, const ReceivedCommand& command, const QString& text) {
    commandParser(ReplyRoutes::instance(), board, command, text);
}
}  // namespace knx_device

namespace file_loads {
Waiting start(qint64 timeoutMs, std::function<void(const QString&)> done) {
    return start(Session::current().roads().table<Waits>(), timeoutMs, std::move(done));
}
void tick() { tick(Session::current().roads().table<Waits>()); }
int running() { return running(Session::current().roads().table<Waits>()); }
void clear() { clear(Session::current().roads().table<Waits>()); }
}  // namespace file_loads

namespace package_db {
PackageBoard makeBoard(const Json& main, const QByteArray& databaseBytes) {
    return makeBoard(main, databaseBytes, &Session::current());
}
}  // namespace package_db

URRemote::URRemote(std::int64_t buildingId_, std::int64_t itemId_, QString name_, std::int64_t regionId_)
    : itemId(itemId_), name(std::move(name_)), regionId(regionId_), buildingId(buildingId_),
      session(&Session::current()) {
    createId();
}

}  // namespace mahal
