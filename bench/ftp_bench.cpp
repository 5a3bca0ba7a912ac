// File transfer over loopback to a board peer: a 1 MiB write and a 1 MiB
// read. Each is reported against the protocol's own limit for the window the
// peer grants: window x 1024 bytes per round trip, with the round trip of a
// command to the board and back measured in the same run. For the write a
// second ratio counts the 1 ms pause kept between the chunks of a window as
// part of that limit (it, not the round trip, bounds a write).
// The read is also timed in interleaved rounds against its fair floor
// (BM_FtpRead1MiBVsBareRead): a bare windowed read on this thread, the same
// start, requests, chunks and done, the same AES per chunk on both sides
// (the board side is the same board logic), and no program in between; its
// sockets are woken by the Qt event loop, as the program's and the board
// peer's are (the program has one UI thread, and every socket is an event
// on it). The former floor, with blocking waits on the sockets, is timed
// beside it.
#include "core_bench_main.h"
#include "comm/communication_manager.h"
#include "comm/ftp/ftp.h"
#include "app/file_transfer_wiring.h"
#include "comm/ftp/ftp_roads.h"
#include "core/clock.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/board_peer.h"
#include "peers/board_peer_ftp.h"
#include "services/auth.h"
#include "support/state_guards.h"
#include "protocol/commands/ftp/transfer_commands.h"
#include "protocol/communication.h"

#include "bench_rounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace mahal;

namespace {

constexpr std::int64_t kWindow = 16;
constexpr int kBytes = 1024 * 1024;

struct Rig {
    test::SettingsGuard settings{Settings::instance()};  // first, so that it goes last (no engine here)
    std::shared_ptr<User> user;
    KnxDevice* board = nullptr;
    std::unique_ptr<CommunicationManager> manager;
    std::unique_ptr<test::BoardPeer> peer;
    test::BoardPeerFtp* ftp = nullptr;

    Rig() {
        QLoggingCategory::setFilterRules(QStringLiteral("mahal.*.info=false\nmahal.*.debug=false"));
        Clock::useSystemClock();
        const QString uid = QStringLiteral("a1b2c3d4e5f6a7b8c9d0e1f2");
        settings.set("board.keySuffix", "1a2b3c4d");
        QUdpSocket probe;
        probe.bind(QHostAddress("127.0.0.2"), 0);
        const quint16 boardPort = probe.localPort();
        probe.close();
        QUdpSocket probeApp;
        probeApp.bind(QHostAddress::AnyIPv4, 0);
        const quint16 appPort = probeApp.localPort();
        probeApp.close();
        settings.set("udp.localPort", appPort);
        settings.set("udp.boardPort", boardPort);
        settings.set("udp.multicastGroup", "");
        for (const char* k : {"udp.fallbackFirstAddress", "udp.accessPointAddress", "udp.broadcastAddress",
                              "udp.fallbackLastAddress"})
            settings.set(k, "127.0.0.6");

        user = std::make_shared<User>();
        user->id = 1;
        auto building = std::make_unique<Building>(QStringLiteral("Bench"), 1);
        auto d = std::make_unique<KnxDevice>(4353, 7, uid);
        d->building = building.get();
        board = d.get();
        building->devices.push_back(std::move(d));
        user->buildings.push_back(std::move(building));
        bench::engine().auth().setUser(user);

        manager = std::make_unique<CommunicationManager>();
        bench::engine().session().roads().sender = manager.get();
        manager->initReceiver();
        bench::engine().installFileTransfer(*manager);

        test::BoardPeerConfig c;
        c.uid = uid;
        c.keyText = board->generateEncryptionKey();
        c.bindAddress = QHostAddress("127.0.0.2");
        c.port = boardPort;
        c.appPort = appPort;
        peer = std::make_unique<test::BoardPeer>(c);
        peer->start();
        test::FtpBoardConfig fc;
        fc.window = kWindow;
        ftp = new test::BoardPeerFtp(*peer, fc);
        board->setIp(QHostAddress("127.0.0.2"));
        board->setNetworkConnected(true);
    }
    ~Rig() {
        ftp_roads::uninstallFileTransfer();
        peer.reset();
        bench::engine().session().roads().sender = nullptr;
        manager.reset();
        bench::engine().auth().setUser(nullptr);
    }

    template <typename F>
    static bool spin(F done, int ms = 30000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    // One command to the board and its answer back (a read of a missing
    // file: start out, failure in), in seconds; the median of 31.
    double roundTrip() {
        std::vector<double> s;
        for (int i = 0; i < 31; ++i) {
            bool back = false;
            QElapsedTimer t;
            t.start();
            FTP probe(*board);
            probe.receive(QStringLiteral("/none%1").arg(i), [](QByteArray) {}, [&](int) { back = true; });
            spin([&] { return back; });
            s.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

Rig& rig() {
    static Rig* r = new Rig();
    return *r;
}

QByteArray payload() {
    QByteArray b(kBytes, '\0');
    QRandomGenerator rng(1);
    for (auto& c : b) c = static_cast<char>(1 + rng.bounded(255));
    return b;
}

void report(benchmark::State& state, double seconds, double rtt, bool paced) {
    const double achieved = kBytes / seconds;
    const double windowLimit = kWindow * 1024.0 / rtt;
    state.counters["MiB_per_s"] = achieved / (1024.0 * 1024.0);
    state.counters["rtt_us"] = rtt * 1e6;
    state.counters["window"] = double(kWindow);
    state.counters["ratio_vs_window_per_rtt"] = achieved / windowLimit;
    if (paced) {
        // A write's window: the first chunk at once, then one per pause.
        const double pacedLimit = kWindow * 1024.0 / (rtt + (kWindow - 1) * kFtpChunkPauseMs / 1000.0);
        state.counters["ratio_vs_paced_window"] = achieved / pacedLimit;
    }
}

void BM_FtpWrite1MiB(benchmark::State& state) {
    Rig& r = rig();
    const QByteArray data = payload();
    const double rtt = r.roundTrip();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        int done = -100;
        QElapsedTimer t;
        t.start();
        FTP ftp(*r.board);
        ftp.send(true, QStringLiteral("/bench.bin"), data, [&](int code) { done = code; });
        Rig::spin([&] { return done != -100; });
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        if (done != 0) state.SkipWithError("write failed");
        total += s;
        ++runs;
    }
    report(state, total / std::max(runs, 1), rtt, true);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_FtpWrite1MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One read of /big.bin through the program's file transfer, in seconds;
// got stays empty when it failed.
double readThroughTheProgram(Rig& r, QByteArray& got) {
    bool failed = false;
    QElapsedTimer t;
    t.start();
    {
        FTP ftp(*r.board);
        ftp.receive(QStringLiteral("/big.bin"), [&](QByteArray b) { got = b; }, [&](int) { failed = true; });
        Rig::spin([&] { return !got.isEmpty() || failed; });
    }
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_FtpRead1MiB(benchmark::State& state) {
    Rig& r = rig();
    r.ftp->board().files["/big.bin"] = payload();
    const double rtt = r.roundTrip();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QByteArray got;
        const double s = readThroughTheProgram(r, got);
        state.SetIterationTime(s);
        if (got.size() != kBytes) state.SkipWithError("read failed");
        total += s;
        ++runs;
    }
    report(state, total / std::max(runs, 1), rtt, false);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_FtpRead1MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

test::FtpBoardConfig windowOf(std::int64_t window) {
    test::FtpBoardConfig c;
    c.window = window;
    return c;
}

// The bare read: what the read's bytes cost with nothing but the sockets,
// the cipher and the board's logic. onLoop: each side waits for its
// datagram in the event loop; else in a blocking wait on its socket.
struct BareRead {
    bool onLoop = true;
    QUdpSocket app, boardSocket;
    QByteArray key;
    test::FtpBoard board;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> decipher{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
    std::int64_t nextKey = 5000;

    explicit BareRead(const QString& keyText)
        : key(test::board_frame::keyBytes(keyText)), board(key, windowOf(kWindow)) {
        app.bind(QHostAddress::AnyIPv4, 0);
        boardSocket.bind(QHostAddress("127.0.0.8"), 0);
        board.sendFrame = [this](const QByteArray& f) {
            boardSocket.writeDatagram(f, QHostAddress::LocalHost, app.localPort());
        };
        board.sendCommand = [this](std::uint8_t command, const test::FtpBoard::Json& body) {
            boardSocket.writeDatagram(test::board_frame::encode(3, command, body.dump(), key), QHostAddress::LocalHost,
                                      app.localPort());
        };
        EVP_CipherInit_ex(decipher.get(), EVP_aes_128_ecb(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.constData()), nullptr, 0);
        EVP_CIPHER_CTX_set_padding(decipher.get(), 0);
    }
    QByteArray plain(const QByteArray& frame) {
        QByteArray out(frame.size() - 3, Qt::Uninitialized);
        int n = 0;
        EVP_CipherInit_ex(decipher.get(), nullptr, nullptr, nullptr, nullptr, 0);
        EVP_CipherUpdate(decipher.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                         reinterpret_cast<const unsigned char*>(frame.constData()) + 3, int(frame.size() - 3));
        return out;
    }
    void wait(QUdpSocket& socket) {
        if (!onLoop) {
            if (!socket.hasPendingDatagrams()) socket.waitForReadyRead(2000);
            return;
        }
        QElapsedTimer t;
        t.start();
        while (!socket.hasPendingDatagrams() && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QByteArray toApp() {
        wait(app);
        return app.receiveDatagram().data();
    }
    void toBoard(const QByteArray& frame) {
        app.writeDatagram(frame, QHostAddress("127.0.0.8"), boardSocket.localPort());
        wait(boardSocket);
        board.receive(boardSocket.receiveDatagram().data());
    }
    // The whole read; its bytes, empty when it failed.
    QByteArray read(const QString& path) {
        const std::int64_t k = nextKey++;
        toBoard(Communication::prepareMessage(COMM_FTP_START(0, 0, 0, 0, k, false, path, true),
                                              QString::fromLatin1(key.toHex()), true));
        QByteArray answer = plain(toApp());
        answer.truncate(answer.lastIndexOf('}') + 1);
        const Json start = Json::parse(answer.toStdString(), nullptr, false);
        if (!start.is_object()) return {};
        const auto tag = static_cast<std::uint32_t>(start.value("tag", 0));
        const std::int64_t size = start.value("size", std::int64_t{0});
        QByteArray data(size, '\0');
        for (std::int64_t offset = 0; offset < size; offset += kWindow * 1024) {
            QByteArray request(16, '\0');
            request[1] = 3;
            request[2] = 2;
            test::ftp_board_codec::putLe32(request, 4, tag);
            test::ftp_board_codec::putLe32(request, 8, static_cast<std::uint32_t>(k));
            test::ftp_board_codec::putLe32(request, 12, static_cast<std::uint32_t>(offset));
            toBoard(request);
            for (std::int64_t i = 0; i < kWindow && offset + i * 1024 < size; ++i) {
                const QByteArray chunk = plain(toApp());
                if (chunk.size() < 13) return {};
                const std::int64_t at = test::ftp_board_codec::le32(chunk, 9);
                const qsizetype n = std::min<qsizetype>({chunk.size() - 13, 1024, qsizetype(size - at)});
                if (at < 0 || n <= 0) return {};
                std::memcpy(data.data() + at, chunk.constData() + 13, size_t(n));
            }
        }
        toBoard(Communication::prepareMessage(COMM_FTP_DONE(tag, 0, 0), QString::fromLatin1(key.toHex()), true));
        return data;
    }
};

void BM_FtpRead1MiBVsBareRead(benchmark::State& state) {
    Rig& r = rig();
    const QByteArray data = payload();
    r.ftp->board().files["/big.bin"] = data;
    BareRead bare(r.board->generateEncryptionKey());
    bare.board.files["/big.bin"] = data;
    BareRead blocking(r.board->generateEncryptionKey());
    blocking.onLoop = false;
    blocking.board.files["/big.bin"] = data;
    const double rtt = r.roundTrip();
    bench::Rounds rounds;
    for (auto _ : state) {
        QByteArray got;
        rounds.add("path", readThroughTheProgram(r, got));
        if (got != data) state.SkipWithError("read failed");
        QElapsedTimer t;
        t.start();
        const QByteArray bareGot = bare.read(QStringLiteral("/big.bin"));
        rounds.add("bare read", double(t.nsecsElapsed()) / 1e9);
        if (bareGot != data) state.SkipWithError("bare read failed");
        t.restart();
        const QByteArray blockingGot = blocking.read(QStringLiteral("/big.bin"));
        rounds.add("blocking bare read", double(t.nsecsElapsed()) / 1e9);
        if (blockingGot != data) state.SkipWithError("blocking bare read failed");
        state.SetIterationTime(rounds.median("path"));
    }
    // The old measure: the share of window x 1024 bytes per round trip.
    const double limit = kWindow * 1024.0 / rtt;
    const double achieved = kBytes / rounds.median("path");
    state.counters["path_ms"] = rounds.median("path") * 1e3;
    state.counters["bare_read_ms"] = rounds.median("bare read") * 1e3;
    state.counters["ratio_vs_window_per_rtt"] = achieved / limit;
    rounds.report(state, "file read", "path", "bare read", "time_ratio_vs_fair_floor");
    rounds.report(state, "file read", "path", "blocking bare read", "time_ratio_vs_former_floor");
    std::printf("file read: throughput / (window x 1024 per round trip) = %.3f (old measure)\n", achieved / limit);
}
BENCHMARK(BM_FtpRead1MiBVsBareRead)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("")
