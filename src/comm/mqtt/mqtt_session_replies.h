#pragma once
// The session replies a board sends through the broker (login, ping, keep-
// alive, reconnect): read and checked here, then applied to the board record.
// Malformed replies throw (the dispatch logs and drops them); replies whose
// "r" is not 0 change nothing.

#include "comm/mqtt/mqtt_model.h"

#include <QString>

namespace mahal {

namespace MqttSessionReplies {

void handleLogin(MqttBoard& board, const QString& text, const QString& clientName);
void handlePing(MqttBoard& board, const QString& text, const QString& clientName);
void handleExtendConnection(MqttBoard& board, const QString& text);
void handleReconnect(MqttBoard& board, const QString& text);

}  // namespace MqttSessionReplies
}  // namespace mahal
