/*
 * Turns the deciphered text of a board's session reply into one call on the board record. Each
 * handler parses the object, reads the expected keys so that a wrong type throws, tests "r", and
 * only then touches the board, so a bad reply leaves the record as it was.
 */
#include "comm/mqtt/mqtt_session_replies.h"

#include "core/json.h"

#include <stdexcept>

namespace mahal::MqttSessionReplies {

namespace {

Json objectOf(const QString& text, const char* what)
{
    std::optional<Json> j = parseJson(text);
    if (!j || !j->is_object())
        throw std::runtime_error(std::string(what) + " is not a JSON object");
    return std::move(*j);
}

}  // namespace

void handleLogin(MqttBoard& board, const QString& text, const QString& clientName)
{
    const Json j = objectOf(text, "MQTT login reply");
    // Every key is read for its type; a missing "r" counts as success.
    for (const char* key : {"id", "dv", "uv", "sv", "tick", "conType"})
        json_read::integer(j, key, 0);
    // The results are dropped on purpose: the read itself is the check, and the board gets the
    // whole object later.
    json_read::text(j, "boardId");
    json_read::text(j, "deviceName");
    json_read::boolean(j, "ota", false);
    if (json_read::presence(j, "location") == json_read::Presence::Present)
        json_read::requireObject(j.at("location"), "location");
    if (json_read::integer(j, "r", 0) != 0)
        return;
    board.mqttLoginAccepted(j, clientName);
}

void handlePing(MqttBoard& board, const QString& text, const QString& clientName)
{
    const Json j = objectOf(text, "MQTT ping");
    for (const char* key : {"id", "dv", "uv"})
        json_read::requiredInteger(j, key);
    for (const char* key : {"connType", "signal", "sv", "tick"})
        json_read::integer(j, key, 0);
    // Unlike in the login reply, a missing "r" reads as -1 here and the ping is ignored.
    if (json_read::integer(j, "r", -1) != 0)
        return;
    board.mqttPingReceived(j, clientName);
}

void handleExtendConnection(MqttBoard& board, const QString& text)
{
    const Json j = objectOf(text, "MQTT keep-alive reply");
    json_read::integer(j, "tick", 0);
    // A missing "r" counts as a refusal.
    if (json_read::integer(j, "r", -1) != 0)
        return;
    board.mqttConnectionExtended(j);
}

void handleReconnect(MqttBoard& board, const QString& text)
{
    const Json j = objectOf(text, "MQTT reconnect request");
    json_read::integer(j, "tick", 0);
    if (json_read::integer(j, "r", -1) != 0)
        return;
    board.mqttReconnectAsked(j);
}

}  // namespace mahal::MqttSessionReplies
