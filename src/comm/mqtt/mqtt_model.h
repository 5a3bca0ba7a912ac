#pragma once
// What the broker road needs of the building model and of the login state.
// The board record and the login state implement these (or small adapters
// over them); the broker transport never reaches into the model otherwise.

#include "core/json_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

class ReceivedCommand;

// One board as the broker road sees it.
class MqttBoard {
public:
    virtual ~MqttBoard() = default;

    virtual QString uid() const = 0;
    // "/Building" or "/Music": appended to the uid to make the board's topic.
    virtual QString topicSuffix() const = 0;
    // The key text of the board's payloads.
    virtual QString encryptionKey() const = 0;
    virtual bool hasBuilding() const = 0;
    // The users version of the board's building and the record's "dv"
    // (both 0 without a building, whatever the record holds).
    virtual std::int64_t usersVersion() const = 0;
    virtual std::int64_t dv() const = 0;
    // The board's clock in milliseconds as last learnt from it.
    virtual std::int64_t configTick() = 0;
    // The building's main board, or a board whose version talks IP.
    virtual bool reachableThroughBroker() const = 0;
    // Whether the board's building lets this user in over the Internet.
    virtual bool internetAccess() const = 0;
    virtual bool networkConnected() const = 0;
    virtual bool serverConnected() const = 0;
    // Name of the broker client the board last answered on ("" for none).
    virtual QString brokerName() const = 0;

    // Sends the MQTT login, forced to the Internet road, ignoring the
    // record's own time limit.
    virtual void sendMqttLogin() = 0;

    // What the session replies do to the record (see MqttSessionReplies).
    virtual void mqttLoginAccepted(const Json& reply, const QString& clientName) = 0;
    virtual void mqttPingReceived(const Json& report, const QString& clientName) = 0;
    virtual void mqttConnectionExtended(const Json& reply) = 0;
    virtual void mqttReconnectAsked(const Json& reply) = 0;
    virtual void mqttRefused() = 0;  // user or board not valid: blocked
    // Every other frame: the board's own parser.
    virtual void parseFrame(const ReceivedCommand& command, const QString& text) = 0;
};

// The logged-in user, as far as topics and server commands need it.
class MqttDirectory {
public:
    virtual ~MqttDirectory() = default;

    virtual bool hasUser() const = 0;
    virtual std::int64_t userId() const = 0;
    virtual QString userUuid() const = 0;
    // The boards of all buildings in order, then the user's extra boards.
    virtual std::vector<MqttBoard*> boards() = 0;
    // A guest still waiting for admission, and the building it asked for.
    virtual bool isWaitingGuest() const = 0;
    virtual std::int64_t guestBuildingId() const = 0;
    // The user's building ids; nullopt while the user has no buildings list.
    virtual std::optional<std::vector<std::int64_t>> buildingIds() const = 0;
    // The "version" of one of the user's buildings; nullopt when not the user's.
    virtual std::optional<std::int64_t> buildingVersion(std::int64_t buildingId) const = 0;
    // Admin, employee or employee-devices role (agents not counted).
    virtual bool isStaff() const = 0;
    // The registration uid while running as a touch panel.
    virtual std::optional<QString> touchPanelUid() const = 0;
    // The key the master enciphers the panel's token under (the panel
    // board's key); none: no token is taken.
    virtual std::optional<QString> touchPanelKey() const { return std::nullopt; }
};

}  // namespace mahal
