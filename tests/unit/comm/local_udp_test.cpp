// The local road end to end: the application's transport against board
// peers on loopback.
#include "unit/comm/udp_fixture.h"

#include "core/json.h"
#include "protocol/communication.h"
#include "model/scenarios/scenario.h"
#include "model/knx_device_replies.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "support/world.h"

#include <QFile>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sock_diag.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace mahal;
using namespace mahal::test;
using Json = mahal::Json;

namespace {

QByteArray frameFor(const char* keyText, std::uint8_t group, std::uint8_t command, const Json& body) {
    return board_frame::encode(group, command, body.dump(), board_frame::keyBytes(QString::fromLatin1(keyText)));
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const auto parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// The bytes waiting in the receive queue of the UDP socket bound to port
// (from /proc/net/udp); nullopt when no socket has that port.
std::optional<long> receiveQueueBytes(quint16 port) {
    QFile f(QStringLiteral("/proc/net/udp"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    f.readLine();  // the heading
    while (!f.atEnd()) {
        const QList<QByteArray> cols = f.readLine().simplified().split(' ');
        if (cols.size() < 5) continue;
        const QList<QByteArray> local = cols[1].split(':');
        if (local.size() != 2 || local[1].toUInt(nullptr, 16) != port) continue;
        const QList<QByteArray> queues = cols[4].split(':');
        if (queues.size() == 2) return queues[1].toLong(nullptr, 16);
    }
    return std::nullopt;
}

// The descriptor of this process's UDP socket bound to port; -1 when there
// is none.
int udpSocketOnPort(quint16 port) {
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int type = 0;
        socklen_t typeLen = sizeof type;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) continue;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLen) != 0 || type != SOCK_DGRAM) continue;
        if (ntohs(a.sin_port) == port) return fd;
    }
    return -1;
}

// Makes the receive queue of this process's UDP socket on port hold bytes
// (root may pass the system's maximum), so that a whole burst can wait in it
// before the listener reads any. False when there is no such socket or the
// size is refused.
bool enlargeReceiveQueue(quint16 port, int bytes) {
    const int fd = udpSocketOnPort(port);
    if (fd < 0) return false;
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0 ||
           ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

// How full the receive queue of the socket fd is, from 0 to 1 (what it holds
// against what it may hold); nullopt when the kernel does not tell.
std::optional<double> receiveQueueFill(int fd) {
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof info;
    if (::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &len) != 0 || info[SK_MEMINFO_RCVBUF] == 0) return std::nullopt;
    return double(info[SK_MEMINFO_RMEM_ALLOC]) / info[SK_MEMINFO_RCVBUF];
}

// Sends datagrams from its own loopback address to the application's port
// on a thread of its own: a count as fast as the kernel takes them, or a
// queue kept topped up.
class Flooder {
public:
    Flooder(const char* from, quint16 to) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &a.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        to_.sin_family = AF_INET;
        to_.sin_port = htons(to);
        ::inet_pton(AF_INET, "127.0.0.1", &to_.sin_addr);
    }
    ~Flooder() {
        stop();
        ::close(fd_);
    }
    void burst(int count) {
        stop();
        done_ = false;
        thread_ = std::thread([this, count] {
            for (int i = 0; i < count; ++i) sendOne(i);
            done_ = true;
        });
    }
    bool done() const { return done_; }
    // Until stop(), or at most for span: tops the queue of the listener's
    // socket (listenerFd, in this process) up whenever it holds less than
    // three quarters of what it may, as fast as the kernel takes them: the
    // listener's reading does not run dry while the flood goes on, and yet a
    // board's datagram always finds room, where a queue kept full would
    // drop it. done() once the span has run out.
    void keepQueued(int listenerFd, std::chrono::seconds span) {
        stop();
        done_ = false;
        thread_ = std::thread([this, listenerFd, span] {
            const auto end = std::chrono::steady_clock::now() + span;
            for (int i = 0; !stopping_ && std::chrono::steady_clock::now() < end;) {
                if (receiveQueueFill(listenerFd).value_or(0) < 0.75)
                    sendOne(i++);
                else
                    std::this_thread::yield();
            }
            done_ = !stopping_;
        });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        stopping_ = false;
    }

private:
    void sendOne(int i) {
        char bytes[40] = {1, 2, 2};  // an enciphered item report in looks only
        bytes[3] = char(i);
        ::sendto(fd_, bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }
    int fd_;
    sockaddr_in to_{};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> done_{false};
};

}  // namespace

// ---- the peer's own codec against the byte layout ---------------------------

TEST(BoardPeerCodec, MatchesTheByteLayoutAndTheApplicationsFrames) {
    // The board search: flag 0, group 6, command 3, "{}".
    const QByteArray search = board_frame::encode(6, 3, "{}", {});
    EXPECT_EQ(search, QByteArray::fromHex("0006037b7d"));

    // The clock request of user 7, enciphered: 26 bytes of JSON padded to 32.
    const QString key = QStringLiteral("0123456789abcdef");
    const QByteArray peerFrame =
        board_frame::encode(1, 22, R"({"r":-1,"tick":0,"user":7})", board_frame::keyBytes(key));
    ASSERT_EQ(peerFrame.size(), 35);
    const Command::UserIdSource previousUserIdSource = Command::setUserIdSource([] { return std::int64_t{7}; });
    FramedCommand getTime(CommandTypes::COMM_SYS_GET_TIME);
    const QByteArray appFrame = Communication::prepareMessage(getTime, key, true);
    Command::setUserIdSource(previousUserIdSource);
    EXPECT_EQ(appFrame, peerFrame);

    // A 32-character key is hex: both ends read it alike.
    const QString hexKey = QStringLiteral("a1b2c3d4e5f6a7b8c9d0e1f21a2b3c4d");
    EXPECT_EQ(board_frame::keyBytes(hexKey).size(), 16);
    const QByteArray fromPeer = board_frame::encode(1, 24, R"({"r":0})", board_frame::keyBytes(hexKey));
    EXPECT_EQ(Communication::messageParser(fromPeer, hexKey), QStringLiteral(R"({"r":0})"));

    const auto decoded = board_frame::decode(appFrame, board_frame::keyBytes(key));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.json, R"({"r":-1,"tick":0,"user":7})");
}

// ---- sessions ---------------------------------------------------------------

TEST_F(UdpFixture, BoardsLogInBecomeLocalAndAnswerPings) {
    loginAll();
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));
    EXPECT_EQ(boardB->ip(), QHostAddress("127.0.0.3"));
    EXPECT_TRUE(boardA->localLoginAccepted);
    EXPECT_EQ(boardA->sv, 3);
    EXPECT_EQ(boardA->boardDv, 5);
    // The login each peer read was its own board's, enciphered under its key.
    ASSERT_GE(peerA->count(1, 2), 1);
    const auto& login = *std::find_if(peerA->frames().begin(), peerA->frames().end(), [](const PeerFrame& f) {
        return f.decoded.group == 1 && f.decoded.command == 2 && f.decoded.json.find(kUidA) != std::string::npos;
    });
    EXPECT_TRUE(login.decoded.encrypted);
    const Json body = Json::parse(login.decoded.json);
    EXPECT_EQ(body["uid"], kUidA);
    EXPECT_EQ(body["id"], 12);
    EXPECT_EQ(body["buildingId"], 5);
    EXPECT_TRUE(body["ip"].is_null());

    // A ping resets the local miss counter and keeps the board local.
    std::vector<QString> logged;
    test::engine().services().authenticationManagement.services().appLog =
        [&](std::int64_t, const QString& t) { logged.push_back(t); };
    boardA->disconnectLocalCounter = 3;
    peerA->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
    EXPECT_EQ(logged, std::vector<QString>{QStringLiteral("Ping")});
}

// An item report from the board: board_roads_test.cpp, on both roads.

TEST_F(UdpFixture, ATelegramReachesThePeerAndItsReportComesBack) {
    loginAll();
    Json telegram{{"id", 101}, {"com", 1}, {"st", 1}};
    FramedCommand cmd(CommandTypes::COMM_BR_SEND_TELEGRAM, Json{{"packets", Json::array({telegram})}});
    manager->send(*boardA, cmd, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return itemA->st == 1; }));
    EXPECT_EQ(peerA->itemState(101)->at("st"), 1);
    // The item of the other board did not move.
    EXPECT_EQ(itemB->st, 0);
}

TEST_F(UdpFixture, ASilentBoardFallsBackToNotConnectedAtTheFifthTick) {
    loginAll();
    peerA->setSilent(true);
    for (int tick = 1; tick <= 4; ++tick) {
        boardA->timerDisconnectTick();
        EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local) << "tick " << tick;
    }
    boardA->timerDisconnectTick();
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::NotConnected);
    EXPECT_EQ(boardB->connectionMode(), ConnectionMode::Local);
}

TEST_F(UdpFixture, AReconnectRequestFromAKnownBoardRestartsOnceAndLogsInAgain) {
    loginAll();
    clock.advance(5000);  // past the login pacing
    const int loginsBefore = peerA->count(1, 2);
    peerA->sendReconnect();
    ASSERT_TRUE(waitFor([&] { return manager->localUDP().restartPending(); }));
    EXPECT_FALSE(manager->localUDP().isListening());
    EXPECT_FALSE(boardA->ip().has_value());
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::NotConnected);
    // The new login went out (to the fallback addresses) before the socket closed.
    ASSERT_TRUE(waitFor([&] { return peerA->count(1, 2) > loginsBefore; }));

    // A second request while the restart is under way starts no second one.
    manager->localUDP().startListening();
    EXPECT_TRUE(manager->localUDP().restartPending());
    manager->localUDP().finishRestartNow();
    EXPECT_TRUE(manager->localUDP().isListening());
    EXPECT_FALSE(manager->localUDP().restartPending());

    clock.advance(5000);
    boardA->sendLogin();
    ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == ConnectionMode::Local; }));
}

TEST_F(UdpFixture, AReconnectRequestFromAnUnknownAddressIsNotHonoured) {
    loginAll();
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    BoardPeer stranger(c);  // knows board A's key, but not at board A's address
    ASSERT_TRUE(stranger.start());
    LogCapture log;
    stranger.sendReconnect();
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("reconnect request from an address")); }));
    EXPECT_TRUE(manager->localUDP().isListening());
    EXPECT_FALSE(manager->localUDP().restartPending());
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
}

// A board's enciphered reply, captured on the network and sent again from
// another machine, deciphers as the board's own; it must not move the
// board's recorded address there, which would then make the sender's plain
// reconnect request count as the board's.
struct Replay {
    const char* what;
    std::uint8_t group, command;
    Json body;
};
void PrintTo(const Replay& r, std::ostream* os) { *os << r.what; }

class ReplayedReply : public UdpFixture, public ::testing::WithParamInterface<Replay> {};

TEST_P(ReplayedReply, DoesNotMoveTheBoardsAddress) {
    loginAll();
    Clock::advanceForTest(60'000);  // the logins are long answered
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    BoardPeer stranger(c);  // sends board A's frames, enciphered under its key
    ASSERT_TRUE(stranger.start());
    LogCapture log;
    Json body = GetParam().body;
    body["boardId"] = kUidA;
    if (GetParam().command == 2) body["uid"] = kUidA;
    stranger.sendFrame(GetParam().group, GetParam().command, body);
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("from 127.0.0.9 dropped")); }))
        << log.joined().toStdString();
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));

    stranger.sendReconnect();
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("reconnect request from an address")); }));
    EXPECT_FALSE(manager->localUDP().restartPending());
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);

    // The board itself is still heard where it is.
    boardA->disconnectLocalCounter = 3;
    peerA->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplayedReply,
    ::testing::Values(
        Replay{"ping", 1, 24, Json{{"r", 0}, {"tick", 0}, {"dv", 5}, {"uv", 1}, {"id", 0}, {"sv", 3}}},
        Replay{"login_accepted", 1, 2, Json{{"r", 0}, {"sv", 3}, {"dv", 5}, {"uv", 1}}},
        Replay{"login_blocked", 1, 2, Json{{"r", 6}, {"sv", 3}, {"dv", 5}, {"uv", 1}}}),
    [](const auto& info) { return std::string(info.param.what); });

// Frames captured in one run and sent again from elsewhere right after the
// next start, while its first login is awaited: neither the ping (its tick
// is no newer than the last one heard) nor the login answer (the board is
// known, so its address waits for its own fresh ping) moves the board.
TEST_F(UdpFixture, RepliesCapturedInAnEarlierRunDoNotMoveTheBoardAfterARestart) {
    loginAll();
    const Json ping{{"r", 0}, {"tick", 5000}, {"dv", 5}, {"uv", 1}, {"id", 0}, {"boardId", kUidA}, {"sv", 3}};
    peerA->sendFrame(1, 24, ping);
    ASSERT_TRUE(waitFor([&] { return boardA->newestPingTick() == 5000; }));

    restartBoardA();
    EXPECT_EQ(boardA->newestPingTick(), 5000);
    Clock::advanceForTest(60'000);
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    BoardPeer replayer(c);
    ASSERT_TRUE(replayer.start());
    LogCapture log;
    boardA->sendLogin();  // the first login of the run, through the fallback addresses
    replayer.sendFrame(1, 24, ping);
    replayer.sendFrame(1, 2, Json{{"r", 0}, {"boardId", kUidA}, {"uid", kUidA}, {"sv", 3}, {"dv", 5}, {"uv", 1}});
    ASSERT_TRUE(waitFor([&] {
        return log.contains(QStringLiteral("ping of board 31 from 127.0.0.9 dropped")) &&
               log.contains(QStringLiteral("login answer of board 31 from 127.0.0.9 dropped"));
    })) << log.joined().toStdString();
    EXPECT_NE(boardA->ip(), QHostAddress("127.0.0.9"));
    EXPECT_EQ(replayer.count(1, 2) + replayer.count(2, 3), 0);

    // The board's own next ping is newer: its address, and the login to it.
    peerA->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardA->ip() == QHostAddress("127.0.0.2"); }));
    clock.advance(5000);
    peerA->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == ConnectionMode::Local; }));
    EXPECT_EQ(replayer.count(2, 3), 0);
}

// What does move an address: the answer to a login the application sent,
// or a ping newer than any the board sent before.
TEST_F(UdpFixture, AFreshReplyFromANewAddressMovesTheBoard) {
    loginAll();
    Clock::advanceForTest(60'000);
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    BoardPeer moved(c);  // board A, now at another address
    ASSERT_TRUE(moved.start());
    moved.sendFrame(1, 24, Json{{"r", 0}, {"tick", 5000}, {"dv", 5}, {"uv", 1}, {"id", 0},
                                {"boardId", kUidA}, {"sv", 3}});
    ASSERT_TRUE(waitFor([&] { return boardA->ip() == QHostAddress("127.0.0.9"); }));
    // The same ping once more, from the old address: no longer fresh.
    LogCapture log;
    peerA->sendFrame(1, 24, Json{{"r", 0}, {"tick", 5000}, {"dv", 5}, {"uv", 1}, {"id", 0},
                                 {"boardId", kUidA}, {"sv", 3}});
    ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("from 127.0.0.2 dropped")); }));
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.9"));

    // A login answer from the old address does not move a board that was
    // heard before (it could be a copy); its next fresh ping does.
    boardA->setNetworkConnected(false);
    boardA->sendLogin();  // goes to 127.0.0.9, where nothing answers
    peerA->sendFrame(1, 2, Json{{"r", 0}, {"boardId", kUidA}, {"sv", 3}, {"dv", 5}, {"uv", 1}});
    ASSERT_TRUE(
        waitFor([&] { return log.contains(QStringLiteral("login answer of board 31 from 127.0.0.2 dropped")); }));
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.9"));
    peerA->sendFrame(1, 24, Json{{"r", 0}, {"tick", 6000}, {"dv", 5}, {"uv", 1}, {"id", 0},
                                 {"boardId", kUidA}, {"sv", 3}});
    ASSERT_TRUE(waitFor([&] { return boardA->ip() == QHostAddress("127.0.0.2"); }));
}

// Session replies are tried first under the key of the board at the
// sender's address, and then under every other board's: a reply is the
// board's whose key it deciphers under and which it names, wherever it came
// from.
TEST_F(UdpFixture, ASessionReplyIsTheBoardsWhoseKeyAndNameItCarriesWhateverTheAddress) {
    loginAll();
    Clock::advanceForTest(60'000);
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.3");  // board B's address
    c.port = 0;
    BoardPeer fromB(c);  // board A's key and name
    ASSERT_TRUE(fromB.start());
    boardA->disconnectLocalCounter = 3;
    boardB->disconnectLocalCounter = 3;
    fromB.sendFrame(1, 24, Json{{"r", 0}, {"tick", 7000}, {"dv", 5}, {"uv", 1}, {"id", 0},
                                {"boardId", kUidA}, {"sv", 3}});
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
    EXPECT_EQ(boardB->disconnectLocalCounter, 3);

    // Board B's own ping from its address is B's.
    peerB->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardB->disconnectLocalCounter == 0; }));

    // A frame under B's key that names A is nobody's.
    BoardPeerConfig wrong = peerB->config();
    wrong.uid = QString::fromLatin1(kUidA);
    wrong.bindAddress = QHostAddress("127.0.0.3");
    wrong.port = 0;
    BoardPeer impostor(wrong);
    ASSERT_TRUE(impostor.start());
    boardA->disconnectLocalCounter = 3;
    boardB->disconnectLocalCounter = 3;
    impostor.sendFrame(1, 24, Json{{"r", 0}, {"tick", 9000}, {"dv", 5}, {"uv", 1}, {"id", 0},
                                   {"boardId", kUidA}, {"sv", 3}});
    peerB->sendPing();  // the next frame from B's address, to know the first was handled
    ASSERT_TRUE(waitFor([&] { return boardB->disconnectLocalCounter == 0; }));
    EXPECT_EQ(boardA->disconnectLocalCounter, 3);
}

// ---- addresses --------------------------------------------------------------

TEST_F(UdpFixture, ABoardWithoutAnAddressGetsTheFourFallbackDatagramsInOrder) {
    peerA.reset();
    peerB.reset();
    Listener all(QHostAddress::AnyIPv4, boardPort);
    ASSERT_EQ(all.socket.state(), QAbstractSocket::BoundState);
    manager->localUDP().send(FramedCommand(CommandTypes::COMM_BR_GET_ALL_ITEM_STATES), *boardA);
    ASSERT_TRUE(waitFor([&] {
        all.pump();
        return all.received.size() >= 4;
    }));
    ASSERT_EQ(all.received.size(), 4u);
    const char* order[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all.received[i].destinationAddress(), QHostAddress(QString::fromLatin1(order[i]))) << i;
        EXPECT_EQ(all.received[i].data(), all.received[0].data());
    }
    EXPECT_EQ(static_cast<std::uint8_t>(all.received[0].data()[0]), 1);  // enciphered

    // A Wi-Fi connect for a board not on any network goes to its access
    // point only, in clear.
    all.received.clear();
    manager->localUDP().send(
        FramedCommand(CommandTypes::COMM_SYS_WIFI_CONNECT, Json{{"ssid", "home"}, {"pass", "x"}}, false), *boardA);
    manager->localUDP().send(FramedCommand(CommandTypes::COMM_BR_IDENTIFY_DEVICE), *boardA);  // marker: 4 more
    ASSERT_TRUE(waitFor([&] {
        all.pump();
        return all.received.size() >= 5;
    }));
    ASSERT_EQ(all.received.size(), 5u);
    EXPECT_EQ(all.received[0].destinationAddress(), QHostAddress("127.0.0.3"));
    EXPECT_EQ(static_cast<std::uint8_t>(all.received[0].data()[0]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(all.received[0].data()[2]), 31);
}

struct RouteCase {
    const char* name;
    bool networkConnected, serverConnected, userBlocked;
    std::optional<ConnectionMode> forced;
    CommandTypes type;
    bool atBroadcast;
    bool viaUdp, viaBroker;
};

class Routing : public UdpFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, PicksTheRoadByModeForcingAndTheAddressRule) {
    const RouteCase& c = GetParam();
    Listener broadcast(QHostAddress("127.0.0.4"), boardPort);
    boardA->setIp(c.atBroadcast ? QHostAddress(QHostAddress::Broadcast) : QHostAddress("127.0.0.2"));
    boardA->setUserBlocked(c.userBlocked);
    boardA->setNetworkConnected(c.networkConnected);
    boardA->setServerConnected(c.serverConnected);
    const int before = peerA->count(2, 3);
    manager->send(*boardA, FramedCommand(c.type), c.forced);
    // Any datagram has arrived once a later marker has.
    if (c.atBroadcast) {
        boardA->setIp(QHostAddress("127.0.0.2"));
    }
    flushTo(*peerA, *boardA);
    broadcast.pump();
    const bool gotUdp = c.atBroadcast ? !broadcast.received.empty()
                                      : peerA->count(2, 3) > before || peerA->count(1, 2) > 0 ||
                                            peerA->count(6, 3) > 0;
    EXPECT_EQ(gotUdp, c.viaUdp);
    EXPECT_EQ(!manager->recordingStandIn().sent().empty(), c.viaBroker);
}

using CT = CommandTypes;
using CM = ConnectionMode;
INSTANTIATE_TEST_SUITE_P(
    Table, Routing,
    ::testing::Values(
        RouteCase{"LocalBoard", true, false, false, std::nullopt, CT::COMM_BR_GET_ALL_ITEM_STATES, false, true, false},
        RouteCase{"InternetBoard", false, true, false, std::nullopt, CT::COMM_BR_GET_ALL_ITEM_STATES, false, false, true},
        RouteCase{"NotConnectedBoth", false, false, false, std::nullopt, CT::COMM_BR_GET_ALL_ITEM_STATES, false, true, true},
        RouteCase{"BlockedBoth", true, true, true, std::nullopt, CT::COMM_BR_GET_ALL_ITEM_STATES, false, true, true},
        RouteCase{"ForcedLocal", false, true, false, CM::Local, CT::COMM_BR_GET_ALL_ITEM_STATES, false, true, false},
        RouteCase{"ForcedInternet", true, false, false, CM::Internet, CT::COMM_BR_GET_ALL_ITEM_STATES, false, false, true},
        RouteCase{"ForcedWire", true, true, false, CM::Wire, CT::COMM_BR_GET_ALL_ITEM_STATES, false, false, false},
        RouteCase{"ForcedNotConnectedFollowsMode", true, false, false, CM::NotConnected, CT::COMM_BR_GET_ALL_ITEM_STATES, false, true, false},
        RouteCase{"LoginToBroadcastBoard", false, false, false, CM::Local, CT::COMM_SYS_LOGIN, true, true, false},
        RouteCase{"StatesToBroadcastBoardDropped", false, false, false, CM::Local, CT::COMM_BR_GET_ALL_ITEM_STATES, true, false, false},
        RouteCase{"SearchForcedLocalToBroadcastBoard", false, false, false, CM::Local, CT::COMM_SEARCH_BOARD, true, true, false},
        RouteCase{"SearchByModeToBroadcastBoardDropped", true, false, false, std::nullopt, CT::COMM_SEARCH_BOARD, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UdpFixture, RecordingHoldsBackBridgeTelegrams) {
    loginAll();
    building->scenarioMode = true;
    std::vector<Json> recorded;
    manager->setTelegramRecorder([&](Building& b, const Json& list, KnxDevice& board) {
        EXPECT_EQ(&b, building);
        EXPECT_EQ(&board, boardA);
        for (const Json& t : list) recorded.push_back(t);
    });
    const Json packets = Json::array({Json{{"id", 101}, {"com", 1}, {"st", 1}},
                                      Json{{"id", 102}, {"com", 1}, {"st", 0}},
                                      Json{{"id", 103}, {"com", 2}, {"st", 1}}});
    manager->send(*boardA, FramedCommand(CommandTypes::COMM_BR_SEND_TELEGRAM, Json{{"packets", packets}}),
                  std::nullopt);
    ASSERT_EQ(recorded.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recorded[i], packets[i]);
    // Other commands still go out while recording.
    manager->send(*boardA, FramedCommand(CommandTypes::COMM_BR_GET_ALL_ITEM_STATES), std::nullopt);
    flushTo(*peerA, *boardA);
    EXPECT_EQ(peerA->count(2, 1), 0);
    EXPECT_GE(peerA->count(2, 3), 2);
    EXPECT_TRUE(manager->recordingStandIn().sent().empty());
}

TEST_F(UdpFixture, ByDefaultTheBuildingsRecordingScenarioTakesTheTelegrams) {
    loginAll();
    building->scenarioMode = true;
    building->recordingScenario = std::make_shared<Scenario>();
    // The same item and "com" twice: the later telegram replaces the earlier.
    const Json packets = Json::array({Json{{"id", 101}, {"com", 1}, {"st", 1}},
                                      Json{{"id", 102}, {"com", 1}, {"st", 0}},
                                      Json{{"id", 101}, {"com", 1}, {"st", 0}}});
    manager->send(*boardA, FramedCommand(CommandTypes::COMM_BR_SEND_TELEGRAM, Json{{"packets", packets}}),
                  std::nullopt);
    const auto recorded = building->recordingScenario->packets.toVector();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], packets[1]);
    EXPECT_EQ(recorded[1], packets[2]);
    flushTo(*peerA, *boardA);
    EXPECT_EQ(peerA->count(2, 1), 0);  // nothing reached the board
}

// ---- what the receiver trusts -----------------------------------------------

TEST_F(UdpFixture, AnAddressIsLearntOnlyFromAFrameUnderThatBoardsKey) {
    loginAll();
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    c.keyText = QStringLiteral("ffffffffffffffff");  // not board A's key
    BoardPeer impostor(c);
    ASSERT_TRUE(impostor.start());
    // A ping naming board A, under a foreign key, and the same in clear.
    impostor.sendPing();
    impostor.sendFrame(1, 24, Json{{"r", 0}, {"dv", 5}, {"uv", 1}, {"id", 0}, {"boardId", kUidA}, {"sv", 3}}, false);
    // A plain net-devices report from board A's own address may not move board B.
    peerA->sendFrame(1, 23, Json{{"netDevices", Json::array({Json{{"id", 32}, {"ip", "127.0.0.9"}, {"connected", true}}})},
                                 {"r", 0}}, false);
    flushTo(*peerA, *boardA);
    peerA->sendPing();  // and a genuine one, which is applied
    boardA->disconnectLocalCounter = 2;
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
    EXPECT_EQ(boardA->ip(), QHostAddress("127.0.0.2"));
    EXPECT_EQ(boardB->ip(), QHostAddress("127.0.0.3"));
}

TEST_F(UdpFixture, APlainGetInfoSetsAPlayersAddressOnlyWhenItNamesTheSender) {
    std::vector<std::pair<std::int64_t, QHostAddress>> set;
    test::engine().services().authenticationManagement.services().setMusicPlayerAddress =
        [&](Item& item, const QHostAddress& a) { set.emplace_back(item.id, a); };
    class Player : public Item {
    public:
        std::optional<ItemTypes> kind() const override { return ItemTypes::MUSIC_PLAYER; }
    };
    auto player = std::make_shared<Player>();
    player->id = 200;
    player->building_id = 5;
    player->device_id = 31;
    player->storedName = QStringLiteral("PLAYER-1");
    building->items.push_back(player);
    auto info = [](const char* ip) {
        return Json{{"hv", "x"}, {"sv", 1}, {"name", "p"}, {"ip", ip}, {"version", 1}, {"dv", 0}, {"uv", 0},
                    {"uid", "u"}, {"id", 0}, {"boardId", "PLAYER-1"}, {"com", 1}, {"r", 0}};
    };
    peerB->sendFrame(1, 1, info("127.0.0.7"), false);  // names someone else
    peerB->sendFrame(1, 1, info("127.0.0.3"), false);  // names itself
    ASSERT_TRUE(waitFor([&] { return !set.empty(); }));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].first, 200);
    EXPECT_EQ(set[0].second, QHostAddress("127.0.0.3"));
}

// ---- bad input --------------------------------------------------------------

TEST_F(UdpFixture, MalformedDatagramsAreDroppedWithALogLineAndTheBoardStillAnswers) {
    loginAll();
    struct Bad {
        const char* what;
        QByteArray bytes;
        bool fromKnownBoard;
    };
    const std::vector<Bad> cases = {
        {"empty", QByteArray(), true},
        {"two bytes", QByteArray::fromHex("0102"), true},
        {"undecipherable", QByteArray::fromHex("010202") + QByteArray(17, 'x'), true},
        {"JSON list", board_frame::encode(2, 2, "[1,2,3]", {}), true},
        {"not UTF-8", QByteArray::fromHex("000202ff fe7b7d"), true},
        {"get-info not an object", board_frame::encode(1, 1, "42", {}), false},
        {"unknown sender's report", frameFor(kPkB, 2, 2, Json{{"packets", Json::array({Json{{"id", 102}, {"st", 9}}})}}), false},
    };
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    BoardPeer stranger(c);
    ASSERT_TRUE(stranger.start());
    LogCapture log;
    for (const auto& b : cases) {
        if (b.fromKnownBoard) peerA->sendRaw(b.bytes);
        else stranger.sendRaw(b.bytes);
    }
    boardA->disconnectLocalCounter = 3;
    peerA->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
    EXPECT_TRUE(log.contains(QStringLiteral("no three-byte header"))) << log.joined().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("not a JSON object"))) << log.joined().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("not valid UTF-8"))) << log.joined().toStdString();
    EXPECT_EQ(itemB->st, 0);
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
}

TEST_F(UdpFixture, AFloodOfMixedDatagramsLeavesTheProgramAnsweringWithinBoundedMemory) {
    loginAll();
    LogCapture log;
    const std::string keyA = std::string(kUidA) + kSuffix;
    const QByteArray on = frameFor(keyA.c_str(), 2, 2, Json{{"packets", Json::array({Json{{"id", 101}, {"st", 1}}})}});
    const QByteArray off = frameFor(keyA.c_str(), 2, 2, Json{{"packets", Json::array({Json{{"id", 101}, {"st", 0}}})}});
    const std::vector<QByteArray> bad = {
        QByteArray("\x01"),                                  // no header
        QByteArray::fromHex("010202") + QByteArray(16, 'q'),  // deciphers to noise
        QByteArray::fromHex("010202") + QByteArray(7, 'q'),   // not whole blocks
        board_frame::encode(2, 2, "[]", {}),                  // no object
        QByteArray::fromHex("000202ff"),                      // not UTF-8
        board_frame::encode(1, 24, "{\"boardId\":1}", {}),   // session reply in clear
        frameFor(keyA.c_str(), 2, 2, Json{{"packets", Json::array({Json{{"id", 101}, {"st", "on"}}})}}),
    };
    const long rssBefore = residentKb();
    const quint64 receivedBefore = manager->localUDP().receivedCount();
    constexpr int kTotal = 100'000, kBatch = 250;
    int sent = 0, good = 0;
    long rssHalf = 0;
    while (sent < kTotal) {
        if (sent == kTotal / 2) rssHalf = residentKb();
        for (int i = 0; i < kBatch; ++i, ++sent) {
            if (sent % 5 == 0) peerA->sendRaw((good++ % 2) ? off : on);
            else peerA->sendRaw(bad[sent % bad.size()]);
        }
        // The kernel may drop a few under load; most must have been read.
        ASSERT_TRUE(waitFor([&] {
            return manager->localUDP().receivedCount() - receivedBefore >= static_cast<quint64>(sent) * 9 / 10;
        })) << "at "
            << sent;
    }
    QCoreApplication::processEvents();
    // Still answering.
    boardA->disconnectLocalCounter = 3;
    peerA->sendPing();
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
    // The log is kept short however long the flood, and memory stays flat.
    EXPECT_LT(log.lines().size(), 1000) << "log lines";
    // Memory stays flat: the second half of the flood, after the first has
    // warmed every pool and buffer, adds next to nothing (keeping even 40
    // bytes of each of its 50,000 datagrams would add 2 MB).
    const long rssAfter = residentKb();
    EXPECT_LT(rssAfter - rssBefore, 8 * 1024) << "kB grown";
    EXPECT_LT(rssAfter - rssHalf, 2 * 1024) << "kB grown in the second half";
}

// One burst of a couple of thousand datagrams, sent faster than they are
// read, used to leave the listener deaf for good: a read re-queued from
// the read handler could find the socket's notice already spent, and Qt's
// socket then believed a datagram was still unread and never noticed
// again. After every burst a board's frame must still be heard and the
// socket's queue must drain.
TEST_F(UdpFixture, TheListenerKeepsHearingAfterBurstsAtFullSpeed) {
    loginAll();
    ASSERT_TRUE(receiveQueueBytes(appPort).has_value()) << "no /proc/net/udp entry for the listener";
    Flooder flood("127.0.0.7", appPort);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Odd rounds: the burst is read while it comes. Even rounds: all of
        // it waits in a queue made large enough before a datagram is read.
        const bool waiting = round % 2 == 0 && enlargeReceiveQueue(appPort, 8 * 1024 * 1024);
        flood.burst(2000);
        if (waiting) flood.stop();
        ASSERT_TRUE(waitFor([&] { return flood.done(); }));
        ASSERT_TRUE(waitFor([&] { return receiveQueueBytes(appPort) == 0; }))
            << receiveQueueBytes(appPort).value_or(-1) << " bytes still wait in the socket";
        boardA->disconnectLocalCounter = 3;
        peerA->sendPing();
        ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; }))
            << "the board's ping was not heard; " << receiveQueueBytes(appPort).value_or(-1)
            << " bytes wait in the socket";
    }
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
}

// While a flood goes on, the event loop still runs everything else: a
// timer keeps firing, and the board is heard. The flood tops the socket's
// queue up as fast as it is read, yet leaves room in it for the board's
// ping (a full queue drops whatever comes, a ping among them, and a board
// then pings again as it does every few seconds); it goes on until the
// ping has been heard and the flood's datagrams have gone on being read
// after it, among the timer's ticks.
TEST_F(UdpFixture, AFloodLeavesTheEventLoopRunning) {
    loginAll();
    const int listener = udpSocketOnPort(appPort);
    ASSERT_GE(listener, 0) << "no socket of this process on the listener's port";
    ASSERT_TRUE(receiveQueueFill(listener).has_value()) << "the kernel does not tell how full a queue is";
    const LocalUDP& udp = manager->localUDP();
    Flooder flood("127.0.0.7", appPort);
    const quint64 before = udp.receivedCount();
    // Long enough for every wait below on a loaded machine; a listener that
    // let the flood hold the event loop gets it back when the span ends.
    flood.keepQueued(listener, std::chrono::seconds(120));
    ASSERT_TRUE(waitFor([&] { return udp.receivedCount() - before > 1000; })) << "the flood is not read";

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    boardA->disconnectLocalCounter = 3;
    QTimer pings;
    QObject::connect(&pings, &QTimer::timeout, [&] { peerA->sendPing(); });
    peerA->sendPing();
    pings.start(250);
    ASSERT_TRUE(waitFor([&] { return boardA->disconnectLocalCounter == 0; })) << "the board was not heard";
    pings.stop();
    EXPECT_FALSE(flood.done()) << "heard only once the flood had ended";
    const quint64 heardAt = udp.receivedCount();
    EXPECT_TRUE(waitFor([&] { return ticks >= 10 && udp.receivedCount() - heardAt > 1000; }))
        << ticks << " ticks, " << udp.receivedCount() - heardAt << " datagrams read since the ping";
    EXPECT_FALSE(flood.done()) << "the timer ran only once the flood had ended";
    flood.stop();
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
}

// A handler that runs an event loop of its own (a dialog's exec(), a wait)
// while the frame that called it is being handled: inside that loop the
// listener still hears the boards and their reports reach the items, the
// same kind of frame is handled again one level down, and once the loop
// ends nothing is left unread and the listener keeps hearing.
TEST_F(UdpFixture, AHandlerRunningItsOwnEventLoopLeavesTheListenerHearing) {
    loginAll();
    const std::string keyA = std::string(kUidA) + kSuffix;
    auto report = [&](int st) {
        return frameFor(keyA.c_str(), 2, 2, Json{{"packets", Json::array({Json{{"id", 101}, {"st", st}}})}});
    };
    const QByteArray panel = board_frame::encode(6, 4, R"({"uid":"tp-1"})", {});
    int depth = 0, deepest = 0, calls = 0;
    bool heardInside = false;
    auto nesting = [&](const Json&, const QHostAddress&) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (depth == 1) {
            // Another panel frame, a ping and a report while this loop runs.
            peerA->sendRaw(panel);
            boardA->disconnectLocalCounter = 3;
            peerA->sendPing();
            peerA->sendRaw(report(1));
            heardInside = waitFor([&] { return boardA->disconnectLocalCounter == 0 && itemA->st == 1 && calls >= 2; });
        }
        --depth;
    };
    manager->localUDP().handlers().tpFind = nesting;
    manager->localUDP().handlers().tpRegistration = nesting;
    peerA->sendRaw(panel);
    ASSERT_TRUE(waitFor([&] { return calls >= 2 && depth == 0; }));
    EXPECT_TRUE(heardInside) << "the listener was deaf while the handler's loop ran";
    EXPECT_EQ(deepest, 2);
    ASSERT_TRUE(waitFor([&] { return receiveQueueBytes(appPort) == 0; }));
    // And afterwards.
    peerA->sendRaw(report(0));
    ASSERT_TRUE(waitFor([&] { return itemA->st == 0; }));
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
}

// A reconnect request heard inside a handler's own event loop closes the
// socket whose notice called that handler; the socket is freed only once
// that notice has returned, however the inner loop runs deferred deletes,
// and the listener comes back.
TEST_F(UdpFixture, AReconnectHeardInsideAHandlersOwnLoopRestartsTheListener) {
    loginAll();
    clock.advance(5000);  // past the login pacing
    const QByteArray panel = board_frame::encode(6, 4, R"({"uid":"tp-1"})", {});
    int calls = 0;
    bool restarted = false, inside = false;
    auto nesting = [&](const Json&, const QHostAddress&) {
        if (++calls > 1) return;
        inside = true;
        peerA->sendReconnect();
        restarted = waitFor([&] { return manager->localUDP().restartPending(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        inside = false;
    };
    manager->localUDP().handlers().tpFind = nesting;
    manager->localUDP().handlers().tpRegistration = nesting;
    peerA->sendRaw(panel);
    ASSERT_TRUE(waitFor([&] { return calls >= 1 && !inside; }));
    EXPECT_TRUE(restarted);
    QTest::qWait(20);
    manager->localUDP().finishRestartNow();
    ASSERT_TRUE(manager->localUDP().isListening());
    clock.advance(5000);
    boardA->sendLogin();
    ASSERT_TRUE(waitFor([&] { return boardA->connectionMode() == ConnectionMode::Local; }));
}

// Every line written for a datagram goes through the log's rate cap, those
// of frames that are no fault as well: a board's pings, touch-panel frames
// nobody takes, plain reconnect requests from strangers.
TEST_F(UdpFixture, LinesWrittenPerDatagramStayWithinTheRateCap) {
    loginAll();
    BoardPeerConfig c = peerA->config();
    c.bindAddress = QHostAddress("127.0.0.9");
    c.port = 0;
    BoardPeer stranger(c);
    ASSERT_TRUE(stranger.start());
    drop_log::resetWindow();
    LogCapture log;
    const QByteArray panel = board_frame::encode(6, 4, R"({"uid":"tp-1"})", {});
    const quint64 before = manager->localUDP().receivedCount();
    constexpr int kEach = 1000;
    for (int i = 0; i < kEach; ++i) {
        peerA->sendPing();
        stranger.sendRaw(panel);
        stranger.sendReconnect();
        if (i % 40 == 39) {
            ASSERT_TRUE(
                waitFor([&] { return manager->localUDP().receivedCount() - before >= quint64(i + 1) * 3 * 9 / 10; }));
        }
    }
    ASSERT_TRUE(waitFor([&] { return receiveQueueBytes(appPort) == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains(QStringLiteral("with nobody to take it"))) << log.joined().left(2000).toStdString();
    EXPECT_LE(log.lines().size(), 60) << log.lines().mid(40, 20).join(u'\n').toStdString();
    EXPECT_EQ(boardA->connectionMode(), ConnectionMode::Local);
}

// ---- the start-up failure ---------------------------------------------------

TEST_F(UdpFixture, ABindFailureShowsTheMessageOnceAndRetriesOnce) {
    manager->localUDP().stopListening();
    QUdpSocket holder;  // holds the port without sharing it
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, appPort, QUdpSocket::DontShareAddress));
    std::vector<std::pair<QString, QString>> shown;
    QObject::connect(&manager->localUDP(), &LocalUDP::networkError,
                     [&](const QString& t, const QString& x) { shown.emplace_back(t, x); });
    manager->localUDP().startListening();
    EXPECT_FALSE(manager->localUDP().isListening());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, QStringLiteral("خطا در راه اندازی شبکه"));
    EXPECT_EQ(shown[0].second, QStringLiteral("ممکن است پورت نرم افزار، توسط نرم افزار دیگری اشغال شده باشد"));
    ASSERT_TRUE(manager->localUDP().retryPending());
    manager->localUDP().runRetryNow();  // the retry fails too
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(manager->localUDP().retryPending());
    holder.close();
    manager->localUDP().startListening();
    EXPECT_TRUE(manager->localUDP().isListening());
}

TEST_F(UdpFixture, AMulticastGroupThatCannotBeJoinedIsNamedWithTheReasonInOneLine) {
    manager->localUDP().stopListening();
    // Joining sends nothing; in the test namespace there is no multicast route.
    settings.set("udp.multicastGroup", "232.15.11.12");
    test::LogCapture log;
    manager->localUDP().startListening();
    EXPECT_TRUE(manager->localUDP().isListening());
    const QStringList lines = log.lines().filter(QStringLiteral("232.15.11.12"));
    if (lines.isEmpty()) GTEST_SKIP() << "this network has a multicast route: the group was joined";
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("did not join multicast group 232.15.11.12 ("))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Unknown error"))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral(" : "))) << lines[0].toStdString();
    settings.set("udp.multicastGroup", "");
}
