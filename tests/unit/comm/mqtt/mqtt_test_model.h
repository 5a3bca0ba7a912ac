/*
 * Fakes that record what the broker code does to them, in public fields a test can set beforehand
 * and read afterwards. A login starts in the board, which builds the command and hands it to the
 * server together with itself; the server's callbacks then change the board's flags and counters,
 * and the connection mode is worked out from those flags on request. The directory owns the boards
 * and lends out plain pointers to them. Boards keep a plain pointer to the server, so the server
 * must outlive any login they send.
 */
#pragma once
// A small stand-in for the building model as the broker road sees it: boards
// with their connection flags and a user with buildings.

#include "protocol/command.h"
#include "comm/mqtt/mqtt_model.h"
#include "comm/mqtt/mqtt_server.h"

#include <memory>
#include <vector>

namespace mahal::test {

// The MQTT login as the application sends it.
class TestMqttLogin : public Command {
public:
    // Three integers of one type in the order dv, id, uv, so a swapped pair still compiles;
    // TestBoard passes dvValue, the user's id and uv.
    TestMqttLogin(std::int64_t dv, std::int64_t id, std::int64_t uv) : Command(-1, 0), dv_(dv), id_(id), uv_(uv) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_MQTT_LOGIN; }
    Json toJson() const override
    {
        Json j = Json::object();
        j["id"] = id_;
        j["dv"] = dv_;
        j["uv"] = uv_;
        // From here on the values are fixed, so a test can vary only id, dv and uv.
        j["sv"] = 0;
        j["ota"] = false;
        j["conType"] = 2;
        j["boardId"] = "";
        j["deviceName"] = "";
        appendCommon(j);
        return j;
    }

private:
    std::int64_t dv_, id_, uv_;
};

enum class TestMode { Local, Internet, NotConnected, Blocked };

class TestBoard : public MqttBoard {
public:
    TestBoard(MQTTServer* server, QString uid, QString key, std::int64_t userId)
        : server_(server), uid_(std::move(uid)), key_(std::move(key)), userId_(userId) {}

    QString uid() const override { return uid_; }
    QString topicSuffix() const override { return suffix; }
    QString encryptionKey() const override { return key_; }
    bool hasBuilding() const override { return building; }
    std::int64_t usersVersion() const override { return uv; }
    std::int64_t dv() const override { return dvValue; }
    std::int64_t configTick() override { return tick; }
    // Either flag is enough. mainBoard starts true, so a test that wants an unreachable board must
    // clear it and leave ipVersion false.
    bool reachableThroughBroker() const override { return mainBoard || ipVersion; }
    bool internetAccess() const override { return access; }
    bool networkConnected() const override { return local; }
    bool serverConnected() const override { return server; }
    QString brokerName() const override { return broker; }
    void sendMqttLogin() override
    {
        // Counted before the send, so this is the number of attempts, whatever the server then
        // does with the command.
        ++loginsSent;
        server_->send(TestMqttLogin(dvValue, userId_, uv), *this);
    }
    void mqttLoginAccepted(const Json& reply, const QString& clientName) override
    {
        broker = clientName;
        server = true;
        // mode() looks at blocked first, so without this reset a board refused earlier would stay
        // Blocked after a successful login.
        blocked = false;
        tick = json_read::integer(reply, "tick", 0);
        ++loginReplies;
    }
    void mqttPingReceived(const Json&, const QString& clientName) override
    {
        broker = clientName;
        // A ping marks the broker road as up but leaves blocked and tick alone: a refused board
        // still reports Blocked after it.
        server = true;
        ++pings;
    }
    void mqttConnectionExtended(const Json&) override { ++extends; }
    // The flag drops before the new login goes out, so the board does not count as connected to
    // the server until a login reply or a ping sets it again.
    void mqttReconnectAsked(const Json&) override { server = false; sendMqttLogin(); }
    // server keeps its value, so serverConnected() can still be true while mode() says Blocked.
    void mqttRefused() override { blocked = true; }
    void parseFrame(const ReceivedCommand& command, const QString& text) override
    {
        parsed.push_back({command.commandType(), text});
    }

    // The order of the tests is the priority: with local and server both true the answer is Local,
    // and blocked overrides both.
    TestMode mode() const
    {
        if (blocked) return TestMode::Blocked;
        if (local) return TestMode::Local;
        if (server) return TestMode::Internet;
        return TestMode::NotConnected;
    }

    QString suffix = QStringLiteral("/Building");
    bool building = true;
    std::int64_t uv = 4;
    std::int64_t dvValue = 9;
    std::int64_t tick = 0;
    bool mainBoard = true;
    bool ipVersion = false;
    bool access = true;
    bool local = false;
    bool server = false;
    bool blocked = false;
    QString broker;
    int loginsSent = 0;
    int loginReplies = 0;
    int pings = 0;
    int extends = 0;
    std::vector<std::pair<CommandTypes, QString>> parsed;

private:
    // Not owned, and used only when a login is sent, which includes a reconnect request.
    MQTTServer* server_;
    QString uid_;
    QString key_;
    std::int64_t userId_;
};

class TestDirectory : public MqttDirectory {
public:
    bool hasUser() const override { return user; }
    std::int64_t userId() const override { return id; }
    QString userUuid() const override { return uuid; }
    // Builds a new list on each call, in the order the boards were added; the pointers hold as
    // long as boardList keeps the boards.
    std::vector<MqttBoard*> boards() override
    {
        std::vector<MqttBoard*> out;
        for (auto& b : boardList)
            out.push_back(b.get());
        return out;
    }
    bool isWaitingGuest() const override { return waitingGuest; }
    std::int64_t guestBuildingId() const override { return guestBuilding; }
    std::optional<std::vector<std::int64_t>> buildingIds() const override { return buildings; }
    std::optional<std::int64_t> buildingVersion(std::int64_t buildingId) const override
    {
        // The first match wins: with {5, 1} and {5, 2} in the list, building 5 has version 1. An
        // id that is not listed gives no value, which differs from version 0.
        for (auto& [bid, v] : versions)
            if (bid == buildingId)
                return v;
        return std::nullopt;
    }
    bool isStaff() const override { return staff; }
    std::optional<QString> touchPanelUid() const override { return panelUid; }
    std::optional<QString> touchPanelKey() const override { return panelKey; }

    TestBoard& addBoard(MQTTServer* server, const QString& uid, const QString& key)
    {
        // The board copies the directory's id now, so a test that changes id must do so before
        // adding boards. The returned reference survives later additions, because the vector moves
        // only the owning pointers and not the boards.
        boardList.push_back(std::make_unique<TestBoard>(server, uid, key, id));
        return *boardList.back();
    }

    bool user = true;
    std::int64_t id = 41;
    QString uuid;
    bool waitingGuest = false;
    std::int64_t guestBuilding = 0;
    // Starts as a known but empty list; a test resets it to nullopt to get the other answer, no
    // list at all.
    std::optional<std::vector<std::int64_t>> buildings = std::vector<std::int64_t>{};
    std::vector<std::pair<std::int64_t, std::int64_t>> versions;
    bool staff = false;
    std::optional<QString> panelUid;
    std::optional<QString> panelKey;
    std::vector<std::unique_ptr<TestBoard>> boardList;
};

}  // namespace mahal::test
