// The broker road's inbound side: what the broker delivers, dispatched by
// topic (item sharing, the touch panel, staff notifications, server commands
// and board frames), and the server commands' handling (tickets, guest
// admission, synchronisation requests).
#include "comm/mqtt/mqtt_server.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "core/whole_text.h"
#include "protocol/command.h"
#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_session_replies.h"
#include "core/clock.h"
#include "core/l10n/texts_mqtt.h"
#include "core/drop_log.h"
#include "model/touch_panel_token.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <utility>

namespace mahal {

namespace {

// The position of a number is the value of its ServerCommandTypes enumerator: 21 stands at index
// 3, which is NewQrCode. Both lookups below rest on this, so a new enumerator needs its number at
// the same position and a higher loop bound in serverCommandFromNumber.
constexpr int kServerCommandNumbers[] = {18, 19, 20, 21, 22, 23};

// Strict UTF-8: nullopt for malformed input.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error at once; otherwise the
    // decoder would hold it back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Throws for anything but a UTF-8 JSON object; "what" opens the exception text, so the line logged
// by the catching handler says which kind of message was bad.
Json jsonObjectOf(const QByteArray& payload, const char* what)
{
    const std::optional<QString> text = strictUtf8(payload);
    if (!text)
        throw std::runtime_error(std::string(what) + ": payload is not UTF-8");
    std::optional<Json> j = parseJson(*text);
    if (!j || !j->is_object())
        throw std::runtime_error(std::string(what) + ": payload is not a JSON object");
    return std::move(*j);
}

// The building id of a "server/building/<id>" topic.
std::optional<std::int64_t> buildingTopicId(const QString& topic)
{
    // At most 18 digits are taken, so the number stays below 10^18 and fits a signed 64-bit
    // integer. "server/building/42" gives 42; an id of 19 digits does not match.
    static const QRegularExpression re = wholeText(QStringLiteral("server/building/(\\d{1,18})"));
    const QRegularExpressionMatch m = re.match(topic);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong id = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(id) : std::nullopt;
}

}  // namespace

int serverCommandNumber(ServerCommandTypes type)
{
    return kServerCommandNumbers[static_cast<int>(type)];
}

// Searches the table for the number and turns its index back into the type: 20 is found at index
// 2, GuestLoginConfirmation. Numbers such as 17 or 24 give nullopt, which handleServerCommands
// logs and ignores.
std::optional<ServerCommandTypes> serverCommandFromNumber(std::int64_t number)
{
    for (int i = 0; i < 6; ++i)
        if (kServerCommandNumbers[i] == number)
            return static_cast<ServerCommandTypes>(i);
    return std::nullopt;
}

// Tests the topic against each road in turn. The tests do not exclude one another: "known" only
// keeps a claimed topic away from handleBoardFrame, so a topic that starts with "ShareItem/" and
// also contains "server" passes through both branches. A std::exception from any handler ends here
// as a log line and does not reach the client that delivered the message.
void MQTTServer::handleMessages(const MqttDelivery& m)
{
    try {
        // Repeat filter: one delivery is handled once, however it reaches us;
        // equal bytes in another delivery are handled again.
        if (haveLast_ && lastSerial_ == m.serial && lastClient_ == m.client)
            return;
        // Noted before the handling, so a delivery whose handling throws is not tried again when
        // it comes a second time.
        haveLast_ = true;
        lastSerial_ = m.serial;
        lastClient_ = m.client;

        const QString& topic = m.topic;
        bool known = false;

        if (topic.startsWith(QStringLiteral("ShareItem/"))) {
            known = true;
            // Caught here and not by the outer handler, so that a bad shared item does not skip
            // the topic tests that follow.
            try {
                const std::optional<QString> outer = strictUtf8(m.payload);
                if (!outer)
                    throw std::runtime_error("payload is not UTF-8");
                // The payload is text holding Base64, which in turn holds UTF-8 text. Without the
                // abort option the decoder would skip illegal characters and return altered bytes
                // instead of an error.
                const auto decoded = QByteArray::fromBase64Encoding(
                    outer->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    throw std::runtime_error("payload is not Base64");
                const std::optional<QString> inner = strictUtf8(*decoded);
                if (!inner)
                    throw std::runtime_error("shared text is not UTF-8");
                Q_EMIT shareItemMessage(topic, *inner);
            } catch (const std::exception& e) {
                if (drop_log::allow(lcCommMqtt(), QtWarningMsg))
                    qCWarning(lcCommMqtt).noquote() << "item-sharing message on" << topic << "dropped:" << e.what();
            }
        }

        if (directory_)
            if (const std::optional<QString> panel = directory_->touchPanelUid()) {
                if (topic == *panel + QStringLiteral("/TouchPanel")) {
                    known = true;
                    try {
                        // Only what deciphers under the panel's own board
                        // key came from a master that holds the board.
                        const std::optional<QString> key = directory_->touchPanelKey();
                        if (!key) throw std::runtime_error("no key");
                        const std::optional<QString> token = decipherPanelToken(m.payload, *key);
                        if (!token) throw std::runtime_error("not a login");
                        Q_EMIT touchPanelToken(*token);
                    } catch (const std::exception&) {
                        // The payload carries a token: nothing of it is printed.
                        if (drop_log::allow(lcCommMqtt(), QtWarningMsg))
                            qCWarning(lcCommMqtt) << "touch-panel login message dropped: not a login";
                    }
                } else if (topic == *panel + QStringLiteral("/TouchPanelSync")) {
                    // The topic alone is the request; the payload is not looked at.
                    known = true;
                    Q_EMIT touchPanelSyncRequested();
                }
            }

        if (topic == QStringLiteral("notifications")) {
            known = true;
            try {
                const Json j = jsonObjectOf(m.payload, "notification");
                const QString title = AppLocalizations::current().text(texts::staffNotificationTitle) +
                                      json_read::text(j, "from");
                Q_EMIT staffNotification(title, json_read::text(j, "title") + u'\n' + json_read::text(j, "message"));
            } catch (const std::exception& e) {
                if (drop_log::allow(lcCommMqtt(), QtWarningMsg))
                    qCWarning(lcCommMqtt) << "notification dropped:" << e.what();
            }
        }

        if (topic.contains(QStringLiteral("server"))) {
            known = true;
            // Exceptions from the parsing or from the command go to the outer catch, which logs
            // them with the topic.
            handleServerCommands(topic, jsonObjectOf(m.payload, "server command"));
        }

        // What no branch above has claimed is taken for a board frame; a message with an empty
        // topic is dropped without a log line.
        if (!topic.isEmpty() && !known)
            handleBoardFrame(m);
    } catch (const std::exception& e) {
        if (drop_log::allow(lcCommMqtt(), QtWarningMsg))
            qCWarning(lcCommMqtt).noquote() << "message on" << m.topic << "dropped:" << e.what();
    }
}

// Filters first and decodes later: own echoes, unknown boards and boards on the local network are
// left before the frame is parsed. Errors in the frame are thrown on to handleMessages, except for
// pings.
void MQTTServer::handleBoardFrame(const MqttDelivery& m)
{
    if (isOwnEcho(m.topic, m.payload))
        return;  // our own publication, handed back by the broker
    // The board's uid is the topic up to the first slash: "A1/x" gives "A1", and a topic without a
    // slash is taken whole.
    const QString uid = m.topic.section(u'/', 0, 0);
    MqttBoard* board = findBoard(uid);
    if (!board) {
        if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
            qCInfo(lcCommMqtt).noquote() << "frame on" << m.topic << "dropped: no such board";
        return;
    }
    if (board->networkConnected())
        return;  // this board's traffic is taken from the local network only

    const ReceivedCommand received = Communication::commandParser(m.payload);
    const CommandTypes type = received.commandType();  // throws for short frames
    // The client is held by a QPointer and may have been destroyed since the delivery; the replies
    // then get an empty name.
    const QString clientName = m.client ? m.client->name() : QString();
    // Called only by the branches that need the message text, so file data and refusals are
    // handled without deciphering anything under the board's key.
    const auto text = [&] { return Communication::messageParser(m.payload, board->encryptionKey()); };

    switch (type) {
    case CommandTypes::COMM_FTP_FILE_DATA:
        // The file transfer gets the whole frame as it was delivered, not a parsed text.
        if (onFtpData)
            onFtpData(m.payload, *board);
        return;
    case CommandTypes::COMM_MQTT_USER_NOT_VALID:
    case CommandTypes::COMM_MQTT_DEVICE_NOT_VALID:
        board->mqttRefused();
        return;
    case CommandTypes::COMM_MQTT_LOGIN:
        MqttSessionReplies::handleLogin(*board, text(), clientName);
        return;
    case CommandTypes::COMM_MQTT_EXTEND_CONNECTION:
        MqttSessionReplies::handleExtendConnection(*board, text());
        return;
    case CommandTypes::COMM_MQTT_RECONNECT:
        MqttSessionReplies::handleReconnect(*board, text());
        return;
    case CommandTypes::COMM_MQTT_PING:
        // The own catch lets the log name the board; the ping is dropped either way.
        try {
            MqttSessionReplies::handlePing(*board, text(), clientName);
        } catch (const std::exception& e) {
            if (drop_log::allow(lcCommMqtt(), QtWarningMsg))
                qCWarning(lcCommMqtt).noquote() << "ping of" << uid << "dropped:" << e.what();
        }
        return;
    case CommandTypes::COMM_FTP_START:
        if (onFtpStart)
            onFtpStart(text(), uid);
        return;
    default:
        board->parseFrame(received, text());
        return;
    }
}

// The message is an envelope: "command" is a number and "value" is a string that itself holds
// JSON, as in {"command": 23, "value": "{\"version\": 5}"}, an AppSyncRequest. The value is parsed
// before the number is looked up, so a malformed value throws even when the command is unknown.
void MQTTServer::handleServerCommands(const QString& topic, const Json& message)
{
    const std::optional<Json> value = parseJson(json_read::requiredText(message, "value"));
    if (!value)
        throw std::runtime_error("server command value is not JSON");
    const std::int64_t number = json_read::requiredInteger(message, "command");
    const std::optional<ServerCommandTypes> type = serverCommandFromNumber(number);
    if (!type) {
        if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
            qCInfo(lcCommMqtt) << "unknown server command" << number << "ignored";
        return;
    }
    // Empty for any other "server" topic. Guest admission, its confirmation and synchronisation
    // requests insist on it; tickets and new guest codes do without.
    const std::optional<std::int64_t> buildingId = buildingTopicId(topic);
    // Called inside the cases and not up front, because a ticket message may carry null.
    const auto needObject = [&](const char* what) -> const Json& {
        return json_read::requireObject(*value, what);
    };

    switch (*type) {
    case ServerCommandTypes::Tickets:
        // A null value shows no notice but still reaches onTicketMessage below. Otherwise the
        // notice is left out when the ticket's writer is the logged-in user.
        if (!value->is_null()) {
            const std::int64_t writer = json_read::integer(needObject("ticket notice"), "user_id", 0);
            if (!directory_ || writer != directory_->userId())
                Q_EMIT notice(AppLocalizations::current().text(texts::newTicketTitle),
                              AppLocalizations::current().text(texts::newTicketText));
        }
        if (onTicketMessage)
            onTicketMessage(topic, dumpCompactQ(*value));
        return;
    // Returning here keeps this known number out of the unknown-command log.
    case ServerCommandTypes::Notifications:
        return;
    case ServerCommandTypes::GuestLoginConfirmation:
        if (!buildingId) {
            if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
                qCInfo(lcCommMqtt).noquote() << "guest admission ignored on" << topic << ": not a building topic";
            return;
        }
        handleGuestLoginRequest(*buildingId, needObject("guest admission"));
        return;
    case ServerCommandTypes::NewQrCode: {
        const Json& v = needObject("new guest code");
        // The two fields are read only for an installed callback; without one, a message that
        // lacks them passes without an error.
        if (onNewQrCode)
            onNewQrCode(json_read::requiredInteger(v, "building_user_id"), json_read::requiredText(v, "uuid"));
        return;
    }
    case ServerCommandTypes::AdminConfirmation: {
        if (!buildingId) {
            if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
                qCInfo(lcCommMqtt).noquote() << "admission ignored on" << topic << ": not a building topic";
            return;
        }
        const Json& v = needObject("admission");
        // Only a guest still waiting reacts, and only to its own uuid. A missing "id" or one that
        // is not a string counts as somebody else's, not as an error.
        if (!directory_ || !directory_->isWaitingGuest())
            return;
        const QString uuid = directory_->userUuid();
        if (!v.contains("id") || !v.at("id").is_string() || toQString(v.at("id").get<std::string>()) != uuid)
            return;
        if (!synchronize) {
            qCWarning(lcCommMqtt) << "guest admitted, but no synchronisation is installed";
            return;
        }
        const qint64 now = Clock::nowMs();
        // With a start at 10000, a copy at 25000 is dropped (15000 is below the hold of 30000),
        // while one at 40000 starts a new synchronisation.
        if (admittingSinceMs_ != 0 && now - admittingSinceMs_ < kAdmissionHoldMs) {
            qCInfo(lcCommMqtt) << "guest admission already being synchronised";
            return;
        }
        // Set before the call because the callback may run inside synchronize(); set afterwards,
        // it would overwrite the callback's reset to 0 and hold back the next admission.
        admittingSinceMs_ = now;
        // The callback may outlive this object, hence the QPointer. The uuid is the one matched
        // above, even if the directory has changed by then.
        synchronize([self = QPointer<MQTTServer>(this), uuid] {
            if (!self) return;
            self->admittingSinceMs_ = 0;
            Q_EMIT self->guestAdmitted(uuid);
        });
        return;
    }
    case ServerCommandTypes::AppSyncRequest: {
        if (!buildingId) {
            if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
                qCInfo(lcCommMqtt).noquote() << "synchronisation request ignored on" << topic << ": not a building topic";
            return;
        }
        const std::optional<std::int64_t> version = directory_ ? directory_->buildingVersion(*buildingId) : std::nullopt;
        if (!version) {
            if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
                qCInfo(lcCommMqtt) << "synchronisation request for building" << *buildingId << "ignored: not the user's";
            return;
        }
        // Only an integer equal to the held version skips the work. With version 7 held, a 7
        // returns here; an 8, a version sent as text or none at all leads to a synchronisation.
        const bool same = value->is_object() && value->contains("version") &&
                          value->at("version").is_number_integer() &&
                          value->at("version").get<std::int64_t>() == *version;
        if (same)
            return;
        // Must come before requestSynchronization, which calls synchronize without a test; calling
        // an empty std::function throws.
        if (!synchronize) {
            qCWarning(lcCommMqtt) << "synchronisation requested, but none is installed";
            return;
        }
        requestSynchronization(*buildingId);
        return;
    }
    }
}

// Starts a synchronisation or, while one runs, leaves the building waiting. The id is not passed
// to synchronize(); it only selects the version compared before and after.
void MQTTServer::requestSynchronization(std::int64_t buildingId)
{
    const qint64 now = Clock::nowMs();
    if (syncingSinceMs_ != 0 && now - syncingSinceMs_ < kAdmissionHoldMs) {
        // A later request replaces the waiting one: if 4 and then 9 arrive during a run, only 9
        // follows.
        syncQueued_ = buildingId;
        return;
    }
    syncingSinceMs_ = now;
    // Read before the start, since the synchronisation may change the directory's version.
    const std::optional<std::int64_t> before = directory_ ? directory_->buildingVersion(buildingId) : std::nullopt;
    synchronize([self = QPointer<MQTTServer>(this), buildingId, before] {
        if (!self) return;
        // Cleared first, so that the waiting request started below passes the hold test instead of
        // being queued again.
        self->syncingSinceMs_ = 0;
        // The page is shown again only when the building's data changed.
        const std::optional<std::int64_t> after =
            self->directory_ ? self->directory_->buildingVersion(buildingId) : std::nullopt;
        // The optionals are compared as a whole, so a building that has disappeared or newly
        // appeared counts as changed too.
        if (after != before) {
            if (self->onForceSync)
                self->onForceSync();
            else
                Q_EMIT self->navigateToDashboard();
        }
        // The exchange empties the slot before the next run starts, so a waiting building runs
        // once and the chain ends when nothing new has been queued.
        if (const std::optional<std::int64_t> next = std::exchange(self->syncQueued_, std::nullopt))
            self->requestSynchronization(*next);
    });
}

// Passes the question on only for a building of the user; a missing directory or building list
// counts as not the user's. The receiver of the signal hands the same request back to
// answerGuestAdmission.
void MQTTServer::handleGuestLoginRequest(std::int64_t buildingId, const Json& value)
{
    const std::optional<std::vector<std::int64_t>> buildings = directory_ ? directory_->buildingIds() : std::nullopt;
    if (!buildings || std::find(buildings->begin(), buildings->end(), buildingId) == buildings->end()) {
        if (drop_log::allow(lcCommMqtt(), QtInfoMsg))
            qCInfo(lcCommMqtt) << "guest admission for building" << buildingId << "ignored: not the user's";
        return;
    }
    GuestAdmissionRequest r;
    r.buildingId = buildingId;
    const AppLocalizations& l10n = AppLocalizations::current();
    r.question = l10n.text(texts::guestAdmissionStart) + json_read::text(value, "name") +
                 l10n.text(texts::guestAdmissionEnd);
    r.guestName = json_read::text(value, "guestName");
    // Kept as raw JSON, so a number goes back as a number and a string as a string; a missing id
    // becomes null.
    r.id = value.contains("id") ? value.at("id") : Json();
    Q_EMIT guestAdmissionRequested(r);
}

void MQTTServer::answerGuestAdmission(const GuestAdmissionRequest& request, const QString& name)
{
    Json body = Json::object();
    // The building id travels as text, 42 as "42", unlike "id", which keeps the type it came with.
    body["building_id"] = toStd(QString::number(request.buildingId));
    body["id"] = request.id;
    body["name"] = toStd(name);
    if (guestAdmissionSender)
        guestAdmissionSender(body);
    else
        qCWarning(lcCommMqtt) << "guest admission answer not sent: no account-server client installed";
}

}  // namespace mahal
