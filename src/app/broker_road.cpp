/*
 * Joins the MQTT server to the signed-in user, the boards and the screens. A view wraps each
 * KnxDevice as the board the server works with, and the directory answers the server's questions
 * from the user that auth_ holds at that moment, so nothing about the user is cached here.
 * Commands go out through KnxMqttRoad::send under the device's view; replies come back through the
 * same view to the authentication service or the frame parser. The BrokerRoad constructor wires
 * the server's callbacks and signals, and install() then hooks the road into the services, whose
 * prepareMqtt calls start the server with the current settings.
 */
#include "app/broker_road.h"
#include "core/json.h"
#include "services/navigator.h"

#include "comm/communication_manager.h"
#include "core/log/categories.h"
#include "model/knx_device_replies.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/guest_profiles.h"
#include "services/ticket_conversation.h"
#include "services/main_service.h"
#include "services/service_manager.h"
#include "services/user_messages.h"

#include <set>

namespace mahal {

namespace {

// An id of 0 in the building means that no main board is set; without that test a board whose own
// id is still 0 would match it.
bool isMainBoard(const KnxDevice& d)
{
    return d.building && d.building->device_id != 0 && d.building->device_id == d.id;
}

}  // namespace

QString KnxMqttBoard::uid() const { return device_.uid; }
QString KnxMqttBoard::topicSuffix() const { return device_.setDeviceType(); }
QString KnxMqttBoard::encryptionKey() const { return device_.generateEncryptionKey(); }
bool KnxMqttBoard::hasBuilding() const { return device_.building != nullptr; }
// Without a building both this and dv() report 0, even where the device itself holds a dv.
std::int64_t KnxMqttBoard::usersVersion() const { return device_.building ? device_.building->users_version : 0; }
std::int64_t KnxMqttBoard::dv() const { return device_.building ? device_.dv : 0; }
std::int64_t KnxMqttBoard::configTick() { return device_.configTick(); }

// The building's main board counts as reachable whatever its version says. Another board needs a
// known version in ip mode, so one whose version has not been read yet is not reachable.
bool KnxMqttBoard::reachableThroughBroker() const
{
    if (isMainBoard(device_))
        return true;
    const Version* v = device_.getVersion();
    return v && v->communication_mode == VersionCommunicationMode::ip;
}

bool KnxMqttBoard::internetAccess() const
{
    // The Internet area is open to every user and every panel; only a board
    // without a building has none.
    return device_.building != nullptr;
}

bool KnxMqttBoard::networkConnected() const { return device_.networkConnected(); }
bool KnxMqttBoard::serverConnected() const { return device_.serverConnected(); }
QString KnxMqttBoard::brokerName() const { return device_.brokerName; }
void KnxMqttBoard::sendMqttLogin() { device_.sendMQTTLogin(true); }

// The handlers of the authentication service take text, so the parsed reply is written back as
// compact JSON here, as in the ping, extend and reconnect methods below.
void KnxMqttBoard::mqttLoginAccepted(const Json& reply, const QString& clientName)
{
    services_.authenticationManagement.handleMqttLogin(device_, dumpCompactQ(reply), clientName);
}

void KnxMqttBoard::mqttPingReceived(const Json& report, const QString& clientName)
{
    services_.authenticationManagement.handleMqttPing(device_, dumpCompactQ(report), clientName);
}

void KnxMqttBoard::mqttConnectionExtended(const Json& reply)
{
    services_.authenticationManagement.handleMqttExtendConnection(device_, dumpCompactQ(reply));
}

void KnxMqttBoard::mqttReconnectAsked(const Json& reply)
{
    services_.authenticationManagement.handleMqttReconnect(device_, dumpCompactQ(reply));
}

void KnxMqttBoard::mqttRefused() { services_.authenticationManagement.handleMqttNotValid(device_); }

void KnxMqttBoard::parseFrame(const ReceivedCommand& command, const QString& text)
{
    knx_device::commandParser(routes_, device_, command, text);
}

// ---------------------------------------------------------------- directory

bool AuthMqttDirectory::hasUser() const { return auth_.user() != nullptr; }

std::int64_t AuthMqttDirectory::userId() const
{
    const User* u = auth_.user();
    return u ? u->id : 0;
}

QString AuthMqttDirectory::userUuid() const
{
    const User* u = auth_.user();
    return u ? u->uuid : QString();
}

// Makes the view on first use and returns the same one afterwards. The map owns it through a
// unique_ptr, so the reference stays valid while other entries come and go, until boards() finds
// the device gone.
KnxMqttBoard& AuthMqttDirectory::viewOf(KnxDevice& device)
{
    auto& slot = views_[&device];
    if (!slot)
        slot = std::make_unique<KnxMqttBoard>(device, services_, routes_);
    return *slot;
}

// Lists the views of the user's present devices and retires the others. A retired view lives until
// the next call, so pointers from the previous list outlast this one: a device that leaves between
// calls 1 and 2 loses its view at the start of call 3. Without a user every view is retired.
std::vector<MqttBoard*> AuthMqttDirectory::boards()
{
    retired_.clear();
    std::vector<MqttBoard*> out;
    const User* u = auth_.user();
    std::set<KnxDevice*> present;
    if (u)
        for (KnxDevice* d : u->devices())
            if (d) {
                present.insert(d);
                out.push_back(&viewOf(*d));
            }
    // Only the address of a device is compared here, because one that has left the user may
    // already be deleted. The view is moved out before erase, which would otherwise destroy it at
    // once.
    for (auto it = views_.begin(); it != views_.end();) {
        if (!present.count(it->first)) {
            retired_.push_back(std::move(it->second));
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

bool AuthMqttDirectory::isWaitingGuest() const
{
    const User* u = auth_.user();
    return u && u->guest && u->waiting;
}

std::int64_t AuthMqttDirectory::guestBuildingId() const
{
    const User* u = auth_.user();
    return u ? u->buildingId : 0;
}

// No value means that the buildings are not known; an empty list means a user who has none.
// Callers must keep the two apart.
std::optional<std::vector<std::int64_t>> AuthMqttDirectory::buildingIds() const
{
    const User* u = auth_.user();
    if (!u || (u->guest && u->waiting && u->buildings.empty()))
        return std::nullopt;  // a waiting guest has no buildings list yet
    std::vector<std::int64_t> ids;
    for (const auto& b : u->buildings)
        if (b)
            ids.push_back(b->id);
    return ids;
}

// No value stands both for no user and for a building the user does not have.
std::optional<std::int64_t> AuthMqttDirectory::buildingVersion(std::int64_t buildingId) const
{
    const User* u = auth_.user();
    if (!u)
        return std::nullopt;
    if (const Building* b = u->findBuilding(buildingId))
        return b->version;
    return std::nullopt;
}

bool AuthMqttDirectory::isStaff() const
{
    const User* u = auth_.user();
    return u && u->isAnyEmployeeType(false);
}

// A panel whose registration has no uid yet is reported like a program that is not in touch-panel
// mode.
std::optional<QString> AuthMqttDirectory::touchPanelUid() const
{
    if (!auth_.isTouchPanel())
        return std::nullopt;
    const QString uid = auth_.tpRegistration().uid;
    return uid.isEmpty() ? std::nullopt : std::optional<QString>(uid);
}

// The first device with the panel's uid decides, whichever building holds it, and its key is
// returned unchecked. The registration's pk serves only when no device matches, and only with
// exactly 16 characters; one of 15 gives no key.
std::optional<QString> AuthMqttDirectory::touchPanelKey() const
{
    const std::optional<QString> uid = touchPanelUid();
    if (!uid)
        return std::nullopt;
    // The panel's own board, as the master holds it; before the first
    // synchronisation the pk the account server gave the registration.
    if (const User* u = auth_.user())
        for (const auto& b : u->buildings)
            if (b)
                for (const auto& d : b->devices)
                    if (d && d->uid == *uid)
                        return d->generateEncryptionKey();
    const QString pk = auth_.tpRegistration().pk;
    return pk.size() == 16 ? std::optional<QString>(pk) : std::nullopt;
}

// ---------------------------------------------------------------- road

void KnxMqttRoad::send(const Command& command, KnxDevice& board)
{
    server_.send(command, directory_.viewOf(board));
}

// The callbacks hold this object, the ticket controller and the guest codes by reference, so those
// must outlive the server's use of them. The signal connections have server_ as their context and
// end with it.
BrokerRoad::BrokerRoad(const Settings& settings, Auth& auth, UserMessages& messages, ServiceManager& services,
                       ReplyRoutes& routes, CommunicationManager& communication, MainService& mainService,
                       TicketConversationPageController& tickets, GuestCodes& guestCodes)
    : auth_(auth), messages_(messages), communication_(communication), mainService_(mainService),
      guestCodes_(guestCodes), server_(settings), directory_(auth, services, routes), road_(server_, directory_)
{
    server_.setDirectory(&directory_);
    server_.synchronize = [this](std::function<void()> done) { auth_.synchronize(std::move(done)); };
    // Ticket notices reach the conversation the engine keeps.
    server_.onTicketMessage = [&tickets](const QString& topic, const QString& json) {
        tickets.onTicketMessage(topic, json);
    };
    // A guest code the server renewed reaches the QR code dialog that is
    // open; while guests are being changed, the synchronisation the server
    // asks for ends in place.
    server_.onNewQrCode = [&guestCodes](std::int64_t buildingUserId, const QString& uuid) {
        guestCodes.deliverNewCode(buildingUserId, uuid);
    };
    guestCodes.setForceSyncSwitch([this](bool paused) {
        // Paused sets a callable that does nothing, which is not the same as the empty
        // std::function set afterwards: that one removes the override.
        server_.onForceSync = paused ? std::function<void()>([] {}) : std::function<void()>();
    });
    // An admin let a guest in: the answer goes to the account server as it
    // is; its reply says nothing more.
    server_.guestAdmissionSender = [this](const Json& body) {
        ApiManager api(auth_, messages_, Urls::guestAdminConfirmation);
        api.parameters = body;
        ApiManager::ConnectOptions options;
        options.body = true;
        api.connect(options, [](const QString&) {});
    };
    // The manager admitted the waiting guest: the synchronised guest is
    // stored under its login's identifier and goes on.
    QObject::connect(&server_, &MQTTServer::guestAdmitted, &server_, [this](const QString& uuid) {
        auth_.saveGuest(uuid);
        // The user is looked up after saveGuest and may be null; the dashboard is opened either
        // way.
        if (User* u = auth_.user())
            u->guest = true;
        auth_.navigateToDashboard();
    });
    QObject::connect(&server_, &MQTTServer::navigateToDashboard, &server_,
                     [this] { auth_.navigate(routes::dashboard); });
    QObject::connect(&server_, &MQTTServer::notice, &server_,
                     [this](const QString& title, const QString& text) { messages_.show(title, text); });
    // In touch-panel mode the master hands over the user's token (as the
    // user record keeps it) and asks for synchronisations.
    QObject::connect(&server_, &MQTTServer::touchPanelToken, &server_, [this](const QString& token) {
        User* u = auth_.user();
        if (!u) {
            qCInfo(lcApp) << "touch-panel login ignored: no user yet";
            return;
        }
        u->token = token;
        // Never the token itself: only that one came.
        qCInfo(lcApp) << "touch-panel login taken from the master";
        // The token and this flag are set before save(), so that the save sees both.
        auth_.setAdminSynced(true);
        auth_.save();
        auth_.navigate(routes::building);
    });
    QObject::connect(&server_, &MQTTServer::touchPanelSyncRequested, &server_,
                     [this] { auth_.synchronize(); });
}

// The switch given to the guest codes captures this object and the guest codes live on, so it is
// taken back here.
BrokerRoad::~BrokerRoad()
{
    guestCodes_.setForceSyncSwitch({});
}

// Meant to run once: each further call would wrap the stop hook again. Without a source, the main
// service's settings are read anew at each prepareMqtt, not copied now, so settings that arrive
// later are still found.
void BrokerRoad::install(std::function<std::optional<Json>()> settingsSource)
{
    settingsSource_ = settingsSource ? std::move(settingsSource)
                                     : [this] { return mainService_.serverSettings; };
    mainService_.prepareMqtt = [this] { prepareMqtt(); };
    communication_.setMqttRoad(&road_);
    // Touch-panel items publish the token and the synchronisation requests
    // on their panel's topics.
    touchPanelRoads(auth_.session()).publish = [this](const QString& topic, const QByteArray& payload, KnxDevice* board) {
        // Without a board the server gets a null view, so the publication is tied to no board.
        const MqttBoard* view = board ? &directory_.viewOf(*board) : nullptr;
        server_.publishAsync(topic, payload, view);
    };
    Auth& a = auth_;
    a.hooks.prepareMqtt = [this] { prepareMqtt(); };
    // The earlier hook is copied before it is replaced and runs first, so the other transports
    // still stop; the broker stops listening last.
    auto previousStop = a.hooks.stopTransports;
    a.hooks.stopTransports = [this, previousStop] {
        if (previousStop)
            previousStop();
        server_.stopListening();
    };
}

// Before install() has set a source, the server is initialised without settings.
void BrokerRoad::prepareMqtt()
{
    server_.initialize(settingsSource_ ? settingsSource_() : std::nullopt);
}

}  // namespace mahal
