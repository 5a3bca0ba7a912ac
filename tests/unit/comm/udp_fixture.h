#pragma once
// A building with two boards on loopback, each answered by its own board
// peer, and the application's communication manager listening on a free
// port. The boards start without addresses, so their first login goes out
// through the fallback addresses, which point at the peers.

#include "protocol/command.h"
#include "comm/communication_manager.h"
#include "core/drop_log.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/board_peer.h"
#include "support/loopback.h"
#include "support/state_guards.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "support/wait.h"
#include "support/world.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace mahal::test {

// An item that applies "st" strictly (a wrong type throws, as an unguarded
// family does) and redraws after a whole packet.
class ReportingItem : public Item {
public:
    std::optional<ItemTypes> kind() const override { return ItemTypes::SW_LIGHT; }
    void onUpdateItem(const Json& state, const ReceivedCommand* command) override {
        if (command) {
            ++framesSeen;
            return;
        }
        if (state.contains("st")) st = json_read::integer(state, "st", st);
        if (state.contains("br")) br = json_read::integer(state, "br", br);
        updateViews();
    }
    std::int64_t st = 0;
    std::int64_t br = 0;
    int framesSeen = 0;
};

// A command of any type: its own body, then the common keys.
class FramedCommand : public Command {
public:
    FramedCommand(CommandTypes type, Json body = Json::object(), bool encrypted = true)
        : type_(type), body_(std::move(body)), encrypted_(encrypted) {}
    CommandTypes commandType() const override { return type_; }
    Json toJson() const override {
        Json j = body_;
        appendCommon(j);
        return j;
    }
    bool isEncrypted() const override { return encrypted_; }

private:
    CommandTypes type_;
    Json body_;
    bool encrypted_;
};

inline quint16 freeUdpPort(const QHostAddress& at = QHostAddress::AnyIPv4) {
    QUdpSocket s;
    s.bind(at, 0);
    return s.localPort();
}

// A plain socket that records what arrives at a loopback address.
struct Listener {
    explicit Listener(const QHostAddress& at, quint16 port) {
        socket.bind(at, port, QUdpSocket::ShareAddress);
    }
    std::vector<QNetworkDatagram> received;
    void pump() {
        while (socket.hasPendingDatagrams()) received.push_back(socket.receiveDatagram());
    }
    QUdpSocket socket;
};

class UdpFixture : public ::testing::Test {
protected:
    static constexpr const char* kUidA = "a1b2c3d4e5f6a7b8c9d0e1f2";
    static constexpr const char* kSuffix = "1a2b3c4d";
    static constexpr const char* kUidB = "b00000000000000000000b0b";
    static constexpr const char* kPkB = "0123456789abcdef";  // 16 characters: the key itself

    void SetUp() override {
        settings.reset();
        drop_log::resetWindow();
        // No board was heard in an earlier run.
        for (const char* uid : {kUidA, kUidB})
            test::engine().store().remove(store_keys::boardPingTick(QString::fromLatin1(uid)));
        settings.set("board.keySuffix", kSuffix);
        appPort = freeUdpPort();
        boardPort = freeUdpPort(QHostAddress("127.0.0.2"));
        settings.set("udp.localPort", appPort);
        settings.set("udp.boardPort", boardPort);
        // fallback 127.0.0.2, access point .3, broadcast .4, last fallback .5
        useLoopbackAddresses(settings);

        auto user = std::make_shared<User>();
        user->id = 12;
        user->mobile = QStringLiteral("09120000000");
        auto building = std::make_unique<Building>(QStringLiteral("Home"), 5);
        building->users_version = 1;
        building->isAdmin = true;
        auto a = std::make_unique<KnxDevice>(4353, 31, QString::fromLatin1(kUidA));
        a->dv = 5;
        auto b = std::make_unique<KnxDevice>(4354, 32, QString::fromLatin1(kUidB));
        b->pk = QString::fromLatin1(kPkB);
        b->dv = 5;
        for (auto* d : {a.get(), b.get()}) {
            d->building = building.get();
            d->deviceMode = DeviceMode::Independent;
        }
        boardA = a.get();
        boardB = b.get();
        building->devices.push_back(std::move(a));
        building->devices.push_back(std::move(b));
        auto item = std::make_shared<ReportingItem>();
        item->id = 101;
        item->building_id = 5;
        item->device_id = 31;
        itemA = item.get();
        building->items.push_back(item);
        auto itemOfB = std::make_shared<ReportingItem>();
        itemOfB->id = 102;
        itemOfB->building_id = 5;
        itemOfB->device_id = 32;
        itemB = itemOfB.get();
        building->items.push_back(itemOfB);
        this->building = building.get();
        user->buildings.push_back(std::move(building));
        test::engine().auth().setUser(user);
        previousUserIdSource = Command::setUserIdSource([] { return std::int64_t{12}; });

        // The login state's store plays no part here: no forced upload, and
        // a synchronisation has run.
        auto& services = test::engine().services().authenticationManagement.services();
        services.forceDbUpdate = [] { return false; };
        services.syncedThisRun = [] { return true; };

        Engine& engine = test::engine();
        manager = std::make_unique<CommunicationManager>(engine.settings(), engine.session(),
                                                         &engine.services().authenticationManagement);
        previousSender = std::exchange(engine.session().roads().sender, manager.get());
        // The file transfers' own commands go through this manager too.
        engine.transfers().setCommandSink(
            [this](KnxDevice& board, const Command& command) { manager->send(board, command, std::nullopt); });
        manager->initReceiver();
        ASSERT_TRUE(manager->localUDP().isListening());

        peerA = makePeer(kUidA, QString::fromLatin1(kUidA) + kSuffix, "127.0.0.2");
        peerB = makePeer(kUidB, kPkB, "127.0.0.3");
    }

    void TearDown() override {
        peerA.reset();
        peerB.reset();
        test::engine().session().roads().sender = previousSender;
        test::engine().transfers().setCommandSink({});
        manager.reset();
        test::engine().auth().setUser(nullptr);
        Command::setUserIdSource(previousUserIdSource);
        auto& am = test::engine().services().authenticationManagement;
        am.services() = {};
        QObject::disconnect(&am, nullptr, nullptr, nullptr);
    }

    std::unique_ptr<BoardPeer> makePeer(const char* uid, const QString& key, const char* address) {
        BoardPeerConfig c;
        c.uid = QString::fromLatin1(uid);
        c.keyText = key;
        c.bindAddress = QHostAddress(QString::fromLatin1(address));
        c.port = boardPort;
        c.appAddress = QHostAddress::LocalHost;
        c.appPort = appPort;
        auto p = std::make_unique<BoardPeer>(c);
        EXPECT_TRUE(p->start());
        return p;
    }

    // Board A's record made again, as the next run of the program makes it:
    // no address, nothing heard in this run.
    void restartBoardA() {
        auto a = std::make_unique<KnxDevice>(4353, 31, QString::fromLatin1(kUidA));
        a->dv = 5;
        a->building = building;
        a->deviceMode = DeviceMode::Independent;
        for (auto& d : building->devices)
            if (d.get() == boardA) d = std::move(a), boardA = d.get();
    }

    // Logs both boards in and waits until they are reached locally.
    void loginAll() {
        boardA->sendLogin();
        boardB->sendLogin();
        ASSERT_TRUE(waitFor([&] {
            return boardA->connectionMode() == ConnectionMode::Local &&
                   boardB->connectionMode() == ConnectionMode::Local;
        }));
        // The item-state request each login sends has been answered.
        ASSERT_TRUE(waitFor([&] { return peerA->count(2, 3) >= 1 && peerB->count(2, 3) >= 1; }));
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // Sends a marker to the peer and waits for it: everything sent before it
    // has arrived by then (loopback keeps the order).
    void flushTo(BoardPeer& peer, KnxDevice& board) {
        const int before = peer.count(2, 13);
        manager->localUDP().send(FramedCommand(CommandTypes::COMM_BR_IDENTIFY_DEVICE), board);
        ASSERT_TRUE(waitFor([&] { return peer.count(2, 13) > before; }));
    }

    // First, so that they go last.
    ClockGuard clock{QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC)};
    SettingsGuard settings;
    Command::UserIdSource previousUserIdSource;
    quint16 appPort = 0;
    quint16 boardPort = 0;
    Building* building = nullptr;
    KnxDevice* boardA = nullptr;
    KnxDevice* boardB = nullptr;
    ReportingItem* itemA = nullptr;
    ReportingItem* itemB = nullptr;
    std::unique_ptr<CommunicationManager> manager;
    CommandSender* previousSender = nullptr;
    std::unique_ptr<BoardPeer> peerA;
    std::unique_ptr<BoardPeer> peerB;
};

}  // namespace mahal::test
