#pragma once
// The broker road over the real model: the board record and the login state
// seen through the small interfaces of mqtt_model.h, the road the command
// routing sends through, and the one broker transport of the process.

#include "comm/mqtt/mqtt_model.h"
#include "comm/mqtt/mqtt_server.h"
#include "comm/mqtt_road.h"

#include <map>
#include <memory>
#include <vector>

namespace mahal {

class Auth;
class CommunicationManager;
class GuestCodes;
class KnxDevice;
class MainService;
class ReplyRoutes;
class ServiceManager;
class Settings;
class TicketConversationPageController;
class UserMessages;

// A board record as the broker road sees it (holds only the references):
// its session replies go to the authentication manager of services, its
// other frames to the reply routing.
class KnxMqttBoard : public MqttBoard {
public:
    KnxMqttBoard(KnxDevice& device, ServiceManager& services, ReplyRoutes& routes)
        : device_(device), services_(services), routes_(routes) {}
    KnxDevice& device() const { return device_; }

    QString uid() const override;
    QString topicSuffix() const override;
    QString encryptionKey() const override;
    bool hasBuilding() const override;
    std::int64_t usersVersion() const override;
    std::int64_t dv() const override;
    std::int64_t configTick() override;
    bool reachableThroughBroker() const override;
    bool internetAccess() const override;
    bool networkConnected() const override;
    bool serverConnected() const override;
    QString brokerName() const override;
    void sendMqttLogin() override;
    void mqttLoginAccepted(const Json& reply, const QString& clientName) override;
    void mqttPingReceived(const Json& report, const QString& clientName) override;
    void mqttConnectionExtended(const Json& reply) override;
    void mqttReconnectAsked(const Json& reply) override;
    void mqttRefused() override;
    void parseFrame(const ReceivedCommand& command, const QString& text) override;

private:
    KnxDevice& device_;
    ServiceManager& services_;
    ReplyRoutes& routes_;
};

// The logged-in user of an Auth.
class AuthMqttDirectory : public MqttDirectory {
public:
    AuthMqttDirectory(Auth& auth, ServiceManager& services, ReplyRoutes& routes)
        : auth_(auth), services_(services), routes_(routes) {}
    bool hasUser() const override;
    std::int64_t userId() const override;
    QString userUuid() const override;
    std::vector<MqttBoard*> boards() override;
    bool isWaitingGuest() const override;
    std::int64_t guestBuildingId() const override;
    std::optional<std::vector<std::int64_t>> buildingIds() const override;
    std::optional<std::int64_t> buildingVersion(std::int64_t buildingId) const override;
    bool isStaff() const override;
    std::optional<QString> touchPanelUid() const override;
    std::optional<QString> touchPanelKey() const override;

    // The view of one record (made on first use, kept while the record is).
    KnxMqttBoard& viewOf(KnxDevice& device);

private:
    Auth& auth_;
    ServiceManager& services_;
    ReplyRoutes& routes_;
    std::map<KnxDevice*, std::unique_ptr<KnxMqttBoard>> views_;
    // Views of records gone at the last look-up; freed at the next one, so a
    // pointer handed out stays valid through the handling that asked for it.
    std::vector<std::unique_ptr<KnxMqttBoard>> retired_;
};

// The road the command routing sends Internet commands through.
class KnxMqttRoad : public MqttRoad {
public:
    KnxMqttRoad(MQTTServer& server, AuthMqttDirectory& directory) : server_(server), directory_(directory) {}
    void send(const Command& command, KnxDevice& board) override;

private:
    MQTTServer& server_;
    AuthMqttDirectory& directory_;
};

// The engine's broker transport (its defaults and timings from settings),
// wired to the model and the login state.
class BrokerRoad {
public:
    BrokerRoad(const Settings& settings, Auth& auth, UserMessages& messages, ServiceManager& services,
               ReplyRoutes& routes, CommunicationManager& communication, MainService& mainService,
               TicketConversationPageController& tickets, GuestCodes& guestCodes);
    ~BrokerRoad();
    BrokerRoad(const BrokerRoad&) = delete;
    BrokerRoad& operator=(const BrokerRoad&) = delete;

    MQTTServer& server() { return server_; }
    AuthMqttDirectory& directory() { return directory_; }
    KnxMqttRoad& road() { return road_; }

    // Installs the road into the command routing, the login hooks and the
    // main service (prepareMqtt with the settings from settingsSource, by
    // default the main service's; stop at logout).
    void install(std::function<std::optional<Json>()> settingsSource = {});
    void prepareMqtt();

private:
    Auth& auth_;
    UserMessages& messages_;
    CommunicationManager& communication_;
    MainService& mainService_;
    GuestCodes& guestCodes_;
    MQTTServer server_;
    AuthMqttDirectory directory_;
    KnxMqttRoad road_;
    std::function<std::optional<Json>()> settingsSource_;
};

}  // namespace mahal
