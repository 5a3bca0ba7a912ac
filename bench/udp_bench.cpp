// The local road's hot paths on loopback:
// - a telegram to a board peer and its state report back into the item, in
//   interleaved rounds against its fair floor: the same ready command frame
//   sent from a bare socket driven by the Qt event loop on this thread to a
//   second board peer of the same code (so the board side does the same
//   decipher, parse, answer and encipher in both), and the report frame
//   taken back with nothing of the program in between; against an echo of
//   ready frames (a stand-in that does none of the board's work); and against
//   the old baseline, a blocking echo of a 48-byte datagram;
// - item-report packets taken into the model per second.
// Run inside a private network namespace: everything stays on 127.0.0.0/8.
#include "protocol/commands/br/bridge_commands.h"
#include "core/json.h"
#include "comm/communication_manager.h"
#include "core/clock.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/board_peer.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "support/state_guards.h"
#include "protocol/communication.h"

#include "bench_rounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace mahal;
using namespace mahal::test;

namespace {

constexpr const char* kUid = "a1b2c3d4e5f6a7b8c9d0e1f2";
constexpr const char* kSuffix = "1a2b3c4d";
constexpr int kReportItems = 50;

class BenchItem : public Item {
public:
    void onUpdateItem(const Json& state, const ReceivedCommand* command) override {
        if (command) return;
        st = json_read::integer(state, "st", st);
        updateViews();
    }
    std::int64_t st = 0;
};

struct World {
    test::SettingsGuard settings;  // first, so that it goes last
    std::unique_ptr<CommunicationManager> manager;
    std::unique_ptr<BoardPeer> peer;
    KnxDevice* board = nullptr;
    std::vector<BenchItem*> items;

    World() {
        quint16 appPort, boardPort;
        {
            QUdpSocket a, b;
            a.bind(QHostAddress::AnyIPv4, 0);
            b.bind(QHostAddress("127.0.0.2"), 0);
            appPort = a.localPort();
            boardPort = b.localPort();
        }
        settings.set("board.keySuffix", kSuffix);
        settings.set("udp.localPort", appPort);
        settings.set("udp.boardPort", boardPort);
        settings.set("udp.multicastGroup", "");
        settings.set("udp.fallbackFirstAddress", "127.0.0.2");
        settings.set("udp.accessPointAddress", "127.0.0.2");
        settings.set("udp.broadcastAddress", "127.0.0.2");
        settings.set("udp.fallbackLastAddress", "127.0.0.2");
        auto& services = ServiceManager::instance().authenticationManagement.services();
        services.forceDbUpdate = [] { return false; };
        services.syncedThisRun = [] { return true; };

        auto user = std::make_shared<User>();
        user->id = 12;
        auto building = std::make_unique<Building>(QStringLiteral("Bench"), 5);
        building->users_version = 1;
        auto dev = std::make_unique<KnxDevice>(4353, 31, QString::fromLatin1(kUid));
        dev->dv = 5;
        dev->building = building.get();
        dev->deviceMode = DeviceMode::Independent;
        board = dev.get();
        building->devices.push_back(std::move(dev));
        for (int i = 0; i < kReportItems; ++i) {
            auto item = std::make_shared<BenchItem>();
            item->id = 1000 + i;
            item->building_id = 5;
            item->device_id = 31;
            items.push_back(item.get());
            building->items.push_back(item);
        }
        user->buildings.push_back(std::move(building));
        Auth::instance().setUser(user);

        manager = std::make_unique<CommunicationManager>();
        CommandSender::install(manager.get());
        manager->initReceiver();

        BoardPeerConfig c;
        c.uid = QString::fromLatin1(kUid);
        c.keyText = QString::fromLatin1(kUid) + kSuffix;
        c.bindAddress = QHostAddress("127.0.0.2");
        c.port = boardPort;
        c.appPort = appPort;
        peer = std::make_unique<BoardPeer>(c);
        peer->start();
        board->sendLogin();
        QElapsedTimer t;
        t.start();
        while (board->connectionMode() != ConnectionMode::Local && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The peer's logging would dominate the timings.
        QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
    }
};

World& world() {
    static World w;
    return w;
}

// A plain socket pair on loopback: a datagram out and straight back.
struct Echo {
    QUdpSocket client, echo;
    QByteArray payload = QByteArray(48, 'x');
    Echo() {
        client.bind(QHostAddress::LocalHost, 0);
        echo.bind(QHostAddress("127.0.0.6"), 0);
    }
    void once() {
        client.writeDatagram(payload, QHostAddress("127.0.0.6"), echo.localPort());
        echo.waitForReadyRead(1000);
        const QNetworkDatagram d = echo.receiveDatagram();
        echo.writeDatagram(d.data(), d.senderAddress(), static_cast<quint16>(d.senderPort()));
        client.waitForReadyRead(1000);
        client.receiveDatagram();
    }
};

void BM_BareUdpEchoRoundTrip(benchmark::State& state) {
    Echo e;
    for (auto _ : state) e.once();
}
BENCHMARK(BM_BareUdpEchoRoundTrip)->UseRealTime();

// The same bytes over the same kind of sockets, woken by the same event
// loop, the board's side a stand-in that answers with the ready report frame
// (none of a board's work).
struct LoopEcho {
    QUdpSocket app, standIn;
    QByteArray command, report;
    bool back = false;
    LoopEcho(QByteArray commandFrame, QByteArray reportFrame)
        : command(std::move(commandFrame)), report(std::move(reportFrame)) {
        app.bind(QHostAddress::AnyIPv4, 0);
        standIn.bind(QHostAddress("127.0.0.7"), 0);
        QObject::connect(&standIn, &QUdpSocket::readyRead, &standIn, [this] {
            while (standIn.hasPendingDatagrams()) {
                const QNetworkDatagram d = standIn.receiveDatagram();
                standIn.writeDatagram(report, d.senderAddress(), static_cast<quint16>(d.senderPort()));
            }
        });
        QObject::connect(&app, &QUdpSocket::readyRead, &app, [this] {
            while (app.hasPendingDatagrams()) {
                app.receiveDatagram();
                back = true;
            }
        });
    }
    void once() {
        back = false;
        app.writeDatagram(command, QHostAddress("127.0.0.7"), standIn.localPort());
        while (!back) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// The fair floor: a bare socket on the event loop sends the ready command
// frame to a board peer of the same code as the path's, which deciphers,
// parses, answers and enciphers exactly as it does for the program; the
// report frame back is only received.
struct BarePeerRoundTrip {
    QUdpSocket app;
    std::unique_ptr<BoardPeer> peer;
    QByteArray command;
    bool back = false;
    explicit BarePeerRoundTrip(QByteArray commandFrame) : command(std::move(commandFrame)) {
        app.bind(QHostAddress::AnyIPv4, 0);
        BoardPeerConfig c;
        c.uid = QString::fromLatin1(kUid);
        c.keyText = QString::fromLatin1(kUid) + kSuffix;
        c.bindAddress = QHostAddress("127.0.0.8");
        c.appPort = app.localPort();
        peer = std::make_unique<BoardPeer>(c);
        peer->start();
        QObject::connect(&app, &QUdpSocket::readyRead, &app, [this] {
            while (app.hasPendingDatagrams()) {
                app.receiveDatagram();
                back = true;
            }
        });
    }
    void once() {
        back = false;
        app.writeDatagram(command, QHostAddress("127.0.0.8"), peer->port());
        while (!back) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

void BM_TelegramToBoardAndReportIntoModel(benchmark::State& state) {
    World& w = world();
    BenchItem* item = w.items[0];
    std::int64_t target = item->st;
    auto telegram = [&](std::int64_t st) {
        return COMM_BR_SEND_TELEGRAM(std::vector<Json>{Json{{"id", item->id}, {"com", 1}, {"st", st}}});
    };
    const QString key = QString::fromLatin1(kUid) + kSuffix;
    const auto command = telegram(1);
    LoopEcho floor(Communication::prepareMessage(command, key, command.isEncrypted()),
                   board_frame::encode(2, 2, Json{{"packets", Json::array({Json{{"id", item->id}, {"st", 1}}})}, {"r", 0}}.dump(),
                                       board_frame::keyBytes(key)));
    BarePeerRoundTrip barePeer(Communication::prepareMessage(command, key, command.isEncrypted()));
    Echo blocking;
    constexpr int kPerRound = 50;
    auto nsPer = [](auto&& f) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerRound; ++i) f();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kPerRound;
    };
    bench::Rounds rounds;
    for (int i = 0; i < 20; ++i) {  // warm them all
        floor.once();
        barePeer.once();
    }
    for (auto _ : state) {
        rounds.add("path", nsPer([&] {
            target = target ? 0 : 1;
            w.manager->send(*w.board, telegram(target), std::nullopt);
            while (item->st != target) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }));
        rounds.add("bare socket to a board peer", nsPer([&] { barePeer.once(); }));
        rounds.add("event-loop echo", nsPer([&] { floor.once(); }));
        rounds.add("blocking echo", nsPer([&] { blocking.once(); }));
    }
    state.counters["path_us"] = rounds.median("path") / 1000.0;
    state.counters["floor_us"] = rounds.median("bare socket to a board peer") / 1000.0;
    state.counters["ready_echo_us"] = rounds.median("event-loop echo") / 1000.0;
    state.counters["blocking_echo_us"] = rounds.median("blocking echo") / 1000.0;
    rounds.report(state, "udp", "path", "bare socket to a board peer", "ratio_vs_fair_floor");
    rounds.report(state, "udp", "path", "event-loop echo", "ratio_vs_ready_echo");
    rounds.report(state, "udp", "path", "blocking echo", "ratio_vs_blocking_echo");
}
BENCHMARK(BM_TelegramToBoardAndReportIntoModel)->UseRealTime()->Iterations(61)->Unit(benchmark::kMillisecond);

void BM_ItemReportPacketsIntoModel(benchmark::State& state) {
    World& w = world();
    Json packets = Json::array();
    for (auto* item : w.items) packets.push_back(Json{{"id", item->id}, {"st", 1}, {"br", 50}});
    const QByteArray frame =
        board_frame::encode(2, 2, Json{{"packets", packets}, {"r", 0}}.dump(),
                            board_frame::keyBytes(QString::fromLatin1(kUid) + kSuffix));
    const QHostAddress from("127.0.0.2");
    for (auto _ : state) w.manager->localUDP().handleDatagram(frame, from);
    state.SetItemsProcessed(state.iterations() * kReportItems);
    state.counters["packets_per_report"] = kReportItems;
}
BENCHMARK(BM_ItemReportPacketsIntoModel);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    world();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Auth::instance().setUser(nullptr);
    return 0;
}
