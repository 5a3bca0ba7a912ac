#pragma once
// What the transports hand to the boards' session logic before any board's
// own routing: announcements, logins, pings and keep-alives, reconnect
// requests and board-search answers on the local road, and their
// counterparts on the broker road. The authentication manager implements it
// and the engine hands it to the transports; a transport handed none logs
// and drops these frames.

#include "core/json_fwd.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace mahal {

class KnxDevice;
class ReceivedCommand;

class BoardSessions {
public:
    virtual ~BoardSessions() = default;

    // Local road. plainSender: set for an unencrypted announcement, whose
    // "ip" is then believed only when it is the sender's own address.
    virtual void handleGetInfoCommand(const Json& json, const std::optional<QHostAddress>& plainSender) = 0;
    // A login, ping or keep-alive reply that deciphered under board's key.
    virtual void handleCommand(KnxDevice& board, const ReceivedCommand& command, const Json& json,
                               const std::optional<QHostAddress>& address) = 0;
    virtual void handleReconnectCommand(KnxDevice& board) = 0;
    virtual void handleSearchBoardCommand(const Json& json) = 0;

    // Broker road (text: the decrypted JSON text; client: the broker
    // client's name).
    virtual void handleMqttLogin(KnxDevice& board, const QString& text, const QString& client) = 0;
    virtual void handleMqttPing(KnxDevice& board, const QString& text, const QString& client) = 0;
    virtual void handleMqttExtendConnection(KnxDevice& board, const QString& text) = 0;
    virtual void handleMqttReconnect(KnxDevice& board, const QString& text) = 0;
    virtual void handleMqttNotValid(KnxDevice& board) = 0;
};

}  // namespace mahal
