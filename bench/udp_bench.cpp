// The local road's hot paths on loopback:
// - a telegram to a board and its state report back into the item, in
//   interleaved rounds, two ways:
//   - to a stand-in board that answers every datagram with one ready report
//     frame (none of a board's work), against the fair floor of the same
//     work: a bare socket driven by the Qt event loop on this thread makes
//     the telegram's JSON, enciphers it (one kept AES context, as the
//     program keeps its own) and sends it to the same stand-in, then
//     deciphers and parses the report and reads the item's state from it
//     (bare_frames.h: nlohmann and OpenSSL only);
//   - to a board peer, against the same bare work sent to a second board
//     peer of the same code (so the board side does the same decipher,
//     parse, answer and encipher in both), and against the old baseline, a
//     blocking echo of a 48-byte datagram;
//   and, as the former floors, the same two with a frame enciphered once
//   and a report only received ("ready frame");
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

#include "bare_frames.h"
#include "bench_rounds.h"
#include "bench_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <memory>

using namespace mahal;
using namespace mahal::test;

namespace {

constexpr const char* kUid = "a1b2c3d4e5f6a7b8c9d0e1f2";
constexpr const char* kSuffix = "1a2b3c4d";
constexpr int kReportItems = 50;
// The board that the stand-in plays, and its one item.
constexpr const char* kStandInUid = "f1e2d3c4b5a6f7e8d9c0b1a2";
constexpr std::int64_t kStandInItem = 2000;
const QHostAddress kStandInAddress("127.0.0.7");

class BenchItem : public Item {
public:
    void onUpdateItem(const Json& state, const ReceivedCommand* command) override {
        if (command) return;
        st = json_read::integer(state, "st", st);
        ++reports;
        updateViews();
    }
    std::int64_t st = 0;
    std::int64_t reports = 0;
};

struct World {
    test::SettingsGuard settings{bench::engine().settings()};  // first, so that it goes last
    std::unique_ptr<CommunicationManager> manager;
    std::unique_ptr<BoardPeer> peer;
    KnxDevice* board = nullptr;
    std::vector<BenchItem*> items;
    // A second board, at the stand-in's address, with one item.
    KnxDevice* standInBoard = nullptr;
    BenchItem* standInItem = nullptr;
    quint16 boardPort = 0;

    World() {
        quint16 appPort;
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
        auto& services = bench::engine().services().authenticationManagement.services();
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
        {
            auto other = std::make_unique<KnxDevice>(4353, 32, QString::fromLatin1(kStandInUid));
            other->dv = 5;
            other->building = building.get();
            other->deviceMode = DeviceMode::Independent;
            other->setIp(kStandInAddress);
            standInBoard = other.get();
            building->devices.push_back(std::move(other));
            auto item = std::make_shared<BenchItem>();
            item->id = kStandInItem;
            item->building_id = 5;
            item->device_id = 32;
            standInItem = item.get();
            building->items.push_back(item);
        }
        user->buildings.push_back(std::move(building));
        bench::engine().auth().setUser(user);

        Engine& engine = bench::engine();
        manager = std::make_unique<CommunicationManager>(engine.settings(), engine.session(), engine.replyRoutes(),
                                                         &engine.services().authenticationManagement);
        engine.session().roads().sender = manager.get();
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

// The benchmarks' one world, made by main after the engine and gone
// before it.
World* theWorld = nullptr;
World& world() { return *theWorld; }

// The CPU time (user and system) of the whole process so far, in ns.
double processCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The machine's load average (its first line of /proc/loadavg).
std::string loadAverage() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return "unknown\n";
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    return read ? std::string(line) : std::string("unknown\n");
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

// A stand-in board: every datagram it gets is answered with the ready
// report frame (none of a board's work). It listens at the board port, so
// that the program reaches it as it reaches a board.
struct StandInBoard {
    QUdpSocket socket;
    QByteArray report;
    StandInBoard(quint16 port, QByteArray reportFrame) : report(std::move(reportFrame)) {
        socket.bind(kStandInAddress, port);
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                socket.writeDatagram(report, d.senderAddress(), static_cast<quint16>(d.senderPort()));
            }
        });
    }
};

// The bare form of the program's side of one telegram: its JSON (the
// program's text, made from a kept tree with the new state), enciphered and
// framed; the report back deciphered, parsed, and the state read from it.
struct BareTelegramWork {
    bench::BareAes aes;
    nlohmann::ordered_json command;
    std::uint8_t group, type;
    std::int64_t st = -1;
    BareTelegramWork(const QString& keyText, const QByteArray& programFrame, const QString& programText)
        : aes(board_frame::keyBytes(keyText)),
          command(nlohmann::ordered_json::parse(programText.toStdString())),
          group(std::uint8_t(programFrame[1])),
          type(std::uint8_t(programFrame[2])) {
        // The same bytes as the program's frame, or the floor is not the program's work.
        if (frame(command["packets"][0]["st"].get<std::int64_t>()) != programFrame)
            throw std::logic_error("the floor's telegram frame differs from the program's");
    }
    QByteArray frame(std::int64_t state) {
        nlohmann::ordered_json c = command;
        c["packets"][0]["st"] = state;
        return bench::bareFrame(aes, group, type, c.dump());
    }
    void read(const QByteArray& report) {
        const auto j = bench::bareRead(aes, report.constData(), int(report.size()));
        const auto& packets = j["packets"];
        if (packets.is_array() && !packets.empty()) st = packets[0].value("st", std::int64_t(-1));
    }
};

// The same bytes over the same kind of sockets, woken by the same event
// loop, to the same stand-in board as the program's path. With work, the
// frame is made for each send and the report read; without (the former
// floor), the ready frame is sent and the report only received.
struct LoopEcho {
    QUdpSocket app;
    StandInBoard& standIn;
    QByteArray command;
    BareTelegramWork* work;
    bool back = false;
    LoopEcho(StandInBoard& board, QByteArray commandFrame, BareTelegramWork* bareWork)
        : standIn(board), command(std::move(commandFrame)), work(bareWork) {
        app.bind(QHostAddress::AnyIPv4, 0);
        QObject::connect(&app, &QUdpSocket::readyRead, &app, [this] {
            while (app.hasPendingDatagrams()) {
                const QNetworkDatagram d = app.receiveDatagram();
                if (work) work->read(d.data());
                back = true;
            }
        });
    }
    void once() {
        back = false;
        app.writeDatagram(work ? work->frame(1) : command, kStandInAddress, standIn.socket.localPort());
        while (!back) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// The fair floor: a bare socket on the event loop sends the telegram to a
// board peer of the same code as the path's, which deciphers, parses,
// answers and enciphers exactly as it does for the program; with work the
// telegram is made for each send, its state turning as the path's does, and
// the report read; without (the former floor), the ready frame is sent and
// the report only received.
struct BarePeerRoundTrip {
    QUdpSocket app;
    std::unique_ptr<BoardPeer> peer;
    QByteArray command;
    BareTelegramWork* work;
    std::int64_t target = 0;
    bool back = false;
    BarePeerRoundTrip(QByteArray commandFrame, BareTelegramWork* bareWork, const char* address)
        : command(std::move(commandFrame)), work(bareWork) {
        app.bind(QHostAddress::AnyIPv4, 0);
        BoardPeerConfig c;
        c.uid = QString::fromLatin1(kUid);
        c.keyText = QString::fromLatin1(kUid) + kSuffix;
        c.bindAddress = QHostAddress(QString::fromLatin1(address));
        c.appPort = app.localPort();
        peer = std::make_unique<BoardPeer>(c);
        peer->start();
        QObject::connect(&app, &QUdpSocket::readyRead, &app, [this] {
            while (app.hasPendingDatagrams()) {
                const QNetworkDatagram d = app.receiveDatagram();
                if (work) work->read(d.data());
                back = true;
            }
        });
    }
    void once() {
        back = false;
        target = target ? 0 : 1;
        app.writeDatagram(work ? work->frame(target) : command, peer->config().bindAddress, peer->port());
        while (!back) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

void BM_TelegramToBoardAndReportIntoModel(benchmark::State& state) {
    World& w = world();
    BenchItem* item = w.items[0];
    std::int64_t target = item->st;
    auto telegram = [&](std::int64_t id, std::int64_t st) {
        return COMM_BR_SEND_TELEGRAM(std::vector<Json>{Json{{"id", id}, {"com", 1}, {"st", st}}});
    };
    const QString key = QString::fromLatin1(kUid) + kSuffix;
    const QString standInKey = QString::fromLatin1(kStandInUid) + kSuffix;
    const auto command = telegram(item->id, 1);
    const auto standInCommand = telegram(kStandInItem, 1);
    StandInBoard standIn(w.boardPort,
                         board_frame::encode(2, 2,
                                             Json{{"packets", Json::array({Json{{"id", kStandInItem}, {"st", 1}}})},
                                                  {"r", 0}}
                                                 .dump(),
                                             board_frame::keyBytes(standInKey)));
    const QByteArray standInFrame = Communication::prepareMessage(standInCommand, standInKey, standInCommand.isEncrypted());
    const QByteArray peerFrame = Communication::prepareMessage(command, key, command.isEncrypted());
    BareTelegramWork standInWork(standInKey, standInFrame, QString::fromStdString(dumpCompact(standInCommand.toJson())));
    BareTelegramWork peerWork(key, peerFrame, QString::fromStdString(dumpCompact(command.toJson())));
    LoopEcho floor(standIn, standInFrame, &standInWork);
    LoopEcho readyFloor(standIn, standInFrame, nullptr);
    BarePeerRoundTrip barePeer(peerFrame, &peerWork, "127.0.0.8");
    BarePeerRoundTrip readyPeer(peerFrame, nullptr, "127.0.0.9");
    Echo blocking;
    constexpr int kPerRound = 50;
    bench::Rounds rounds;
    // Each round of a way is timed twice over: its wall time, and the CPU
    // time (user and system) the process spent in it. On a loaded machine
    // the wall time of a round trip is mostly the wait for the scheduler,
    // which falls unevenly on the ways; the CPU time is the work each does
    // (the sockets, the kernel's loopback, the peers: all in this process)
    // and holds its ratio under load.
    auto timed = [&rounds](const std::string& what, auto&& f) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = processCpuNs();
        for (int i = 0; i < kPerRound; ++i) f();
        rounds.add("cpu: " + what, (processCpuNs() - cpu0) / kPerRound);
        rounds.add(what,
                   std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kPerRound);
    };
    // The program's side of both: a telegram framed and sent, the report
    // taken through the listener, the routes and the item.
    auto toPeer = [&] {
        target = target ? 0 : 1;
        w.manager->send(*w.board, telegram(item->id, target), std::nullopt);
        while (item->st != target) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    BenchItem* standInItem = w.standInItem;
    auto toStandIn = [&] {
        const std::int64_t before = standInItem->reports;
        w.manager->send(*w.standInBoard, telegram(kStandInItem, 1), ConnectionMode::Local);
        while (standInItem->reports == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    for (int i = 0; i < 20; ++i) {  // warm them all
        toStandIn();
        toPeer();
        floor.once();
        readyFloor.once();
        barePeer.once();
        readyPeer.once();
    }
    for (auto _ : state) {
        timed("path to the stand-in", toStandIn);
        timed("event-loop echo", [&] { floor.once(); });
        timed("path to a peer", toPeer);
        timed("bare socket to a board peer", [&] { barePeer.once(); });
        timed("ready-frame echo", [&] { readyFloor.once(); });
        timed("ready frame to a board peer", [&] { readyPeer.once(); });
        timed("blocking echo", [&] { blocking.once(); });
    }
    std::printf("udp: load average %s", loadAverage().c_str());
    state.counters["path_stand_in_us"] = rounds.median("path to the stand-in") / 1000.0;
    state.counters["path_peer_us"] = rounds.median("path to a peer") / 1000.0;
    state.counters["ready_echo_us"] = rounds.median("event-loop echo") / 1000.0;
    state.counters["peer_floor_us"] = rounds.median("bare socket to a board peer") / 1000.0;
    state.counters["blocking_echo_us"] = rounds.median("blocking echo") / 1000.0;
    rounds.report(state, "udp", "path to the stand-in", "event-loop echo", "ratio_vs_fair_floor");
    rounds.report(state, "udp", "path to a peer", "bare socket to a board peer", "ratio_vs_peer_floor");
    rounds.report(state, "udp", "path to the stand-in", "ready-frame echo", "ratio_vs_former_floor");
    rounds.report(state, "udp", "path to a peer", "ready frame to a board peer", "ratio_peer_vs_former_floor");
    rounds.report(state, "udp", "event-loop echo", "ready-frame echo", "floor_vs_former_floor");
    rounds.report(state, "udp", "path to a peer", "blocking echo", "ratio_vs_blocking_echo");
    rounds.report(state, "udp, CPU time", "cpu: path to the stand-in", "cpu: event-loop echo", "cpu_ratio_vs_fair_floor");
    rounds.report(state, "udp, CPU time", "cpu: path to a peer", "cpu: bare socket to a board peer",
                  "cpu_ratio_vs_peer_floor");
    state.counters["path_stand_in_cpu_us"] = rounds.median("cpu: path to the stand-in") / 1000.0;
    state.counters["fair_floor_cpu_us"] = rounds.median("cpu: event-loop echo") / 1000.0;
}
BENCHMARK(BM_TelegramToBoardAndReportIntoModel)->UseRealTime()->Iterations(61)->Unit(benchmark::kMillisecond);

// The program's path to the stand-in alone, for a profiler.
void BM_TelegramToStandInOnly(benchmark::State& state) {
    World& w = world();
    const QString standInKey = QString::fromLatin1(kStandInUid) + kSuffix;
    StandInBoard standIn(w.boardPort,
                         board_frame::encode(2, 2,
                                             Json{{"packets", Json::array({Json{{"id", kStandInItem}, {"st", 1}}})},
                                                  {"r", 0}}
                                                 .dump(),
                                             board_frame::keyBytes(standInKey)));
    BenchItem* item = w.standInItem;
    for (auto _ : state) {
        const std::int64_t before = item->reports;
        w.manager->send(*w.standInBoard,
                        COMM_BR_SEND_TELEGRAM(std::vector<Json>{Json{{"id", kStandInItem}, {"com", 1}, {"st", 1}}}),
                        ConnectionMode::Local);
        while (item->reports == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_TelegramToStandInOnly)->UseRealTime();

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
    Engine engine;
    bench::EngineHandOver handOver(engine);
    benchmark::Initialize(&argc, argv);
    {
        World w;
        theWorld = &w;
        benchmark::RunSpecifiedBenchmarks();
        engine.auth().setUser(nullptr);
        theWorld = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
