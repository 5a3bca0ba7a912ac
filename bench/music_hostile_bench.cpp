// What a hostile source costs the event loop and the memory, against a
// normal one, in the same run: the longest wait of a 1 ms timer on the
// event loop while the work runs, and the growth of the process's peak
// resident memory (set back before each case).
//
// The music library: a page of 24 songs from the account-server peer,
// against the same page answered with 58,000 songs (15.6 MB, under the
// account limit, past the music one: given up as it comes in) and with 600
// (under the music reply limit: parsed, 24 taken; the peer's own copies of
// the reply as it sends it are counted). This computer's songs: a scan of
// 20 tagged songs against a scan of four hostile ones: a compressed title
// that inflates to 512 MB, a compressed picture that inflates to 512 MB,
// the same picture declaring 100 bytes (inflated here up to the picture
// limit), and a 2 GB song (sparse).
#include "core_bench_main.h"

#include "core/settings.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "peers/lame_mp3.h"
#include "services/auth.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_manager.h"
#include "support/account_settings.h"
#include "support/id3_bytes.h"
#include "support/state_guards.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>

using namespace mahal;

namespace {

double statusMb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

struct Cost {
    double longestWaitMs = 0;
    double peakGrowthMb = 0;
    double seconds = 0;
};

// Runs work (which starts something on the event loop) until done() says
// it has ended, timing the loop with a 1 ms timer.
Cost measure(const std::function<void()>& work, const std::function<bool()>& done) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const double base = statusMb("VmHWM:");
    Cost c;
    QElapsedTimer since, total;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        c.longestWaitMs = std::max(c.longestWaitMs, since.nsecsElapsed() / 1e6);
        since.restart();
    });
    total.start();
    since.start();
    tick.start();
    work();
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    c.longestWaitMs = std::max(c.longestWaitMs, since.nsecsElapsed() / 1e6);
    c.seconds = total.nsecsElapsed() / 1e9;
    c.peakGrowthMb = statusMb("VmHWM:") - base;
    return c;
}

void report(benchmark::State& state, const char* what, const char* name, const Cost& c) {
    std::printf("%s, %s: longest loop wait %.1f ms, peak memory +%.1f MB, %.2f s\n", what, name, c.longestWaitMs,
                c.peakGrowthMb, c.seconds);
    std::fflush(stdout);
    state.counters[std::string(name) + "_wait_ms"] = c.longestWaitMs;
    state.counters[std::string(name) + "_mb"] = c.peakGrowthMb;
}

void BM_LibraryPageHostileVsNormal(benchmark::State& state) {
    Engine& engine = bench::engine();
    test::TempStore store{engine.store()};
    QTemporaryDir certs;
    test::AccountServer server(certs.path().toStdString());
    server.musicSongCount = 600;
    if (!server.start()) {
        state.SkipWithError("the account server peer did not start");
        return;
    }
    test::SettingsGuard settings{engine.settings()};
    test::useAccountServer(settings, server);
    settings.set("music.mediaHost", server.hostSetting().toStdString());
    auto user = std::make_shared<User>();
    user->mobile = QString::fromStdString(server.account.mobile);
    user->token = QString::fromStdString(test::AccountServer::sealToken(server.account.token, server.account.mobile));
    engine.auth().setUser(user);
    (void)server.musicCatalogue();  // generated before the first case

    // The hostile replies are made before they are timed, so that the peer's
    // own work is not counted (its copy of the reply as it sends it is).
    const auto servedReply = [&](int served) {
        test::MusicCatalogue catalogue = server.musicCatalogue();
        catalogue.servedPage = served;
        return catalogue.answer("songs/getSongs", nlohmann::ordered_json{{"type", "top"}})->dump();
    };
    const std::string under600 = servedReply(600), over58000 = servedReply(58000);
    const auto page = [&](const std::string* reply) {
        server.clearReplies();
        if (reply) server.setReply("/api/musicManager/songs/getSongs", 200, *reply);
        std::optional<std::size_t> got;
        PaginateModel<Song> list;
        const Cost c = measure(
            [&] {
                MusicManager::getSongs(engine.accountClient(), MusicSortType::top, {.searchModel = &list},
                                       [&](std::vector<Song> s) { got = s.size(); });
            },
            [&] { return got.has_value(); });
        return std::pair{c, got.value_or(0)};
    };
    std::printf("replies: 600 songs %.1f MB, 58,000 songs %.1f MB\n", under600.size() / 1048576.0,
                over58000.size() / 1048576.0);
    for (auto _ : state) {
        page(nullptr);  // the connection and its TLS handshake, made once
        const auto [normal, normalSongs] = page(nullptr);
        const auto [under, underSongs] = page(&under600);
        const auto [hostile, hostileSongs] = page(&over58000);
        std::printf("songs taken: normal %zu, 600 served %zu, 58,000 served %zu\n", normalSongs, underSongs,
                    hostileSongs);
        report(state, "music page", "normal_24", normal);
        report(state, "music page", "served_600", under);
        report(state, "music page", "served_58000", hostile);
    }
    engine.auth().resetForTest();
    server.stop();
}

// A version 2.4 tag of one compressed frame and a plain artist; the frame
// declares its inflated length (at most the 28 bits a synchsafe length
// holds), or a made-up one.
QByteArray packedTag(const char* id, const QByteArray& body, std::optional<quint32> declared = std::nullopt) {
    const quint32 length = declared.value_or(quint32(std::min<qsizetype>(body.size(), 0x0fffffff)));
    return test::id3Tag(4, test::id3Packed(4, id, body, length) +
                               test::id3Frame(4, "TPE1", test::id3Text("Artist")));
}

void BM_LocalScanHostileVsNormal(benchmark::State& state) {
    test::TempStore store{bench::engine().store()};
    QTemporaryDir normal, hostile;
    const QByteArray mp3 = test::makeMp3(0.3);
    for (int i = 0; i < 20; ++i) {
        const QString path = normal.filePath(QStringLiteral("song %1.mp3").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(mp3);
        f.close();
        TagLib::MPEG::File file(path.toLocal8Bit().constData());
        file.ID3v2Tag(true)->setTitle(TagLib::String(("Song " + std::to_string(i)).c_str()));
        file.ID3v2Tag()->setArtist("Artist");
        file.save();
    }
    {
        const QByteArray huge(512 << 20, 'a');
        QFile title(hostile.filePath(QStringLiteral("title.mp3")));
        title.open(QIODevice::WriteOnly);
        title.write(packedTag("TIT2", test::id3Text(huge)) + mp3);
        QFile picture(hostile.filePath(QStringLiteral("picture.mp3")));
        picture.open(QIODevice::WriteOnly);
        picture.write(packedTag("APIC", test::id3Picture(huge)) + mp3);
        QFile lying(hostile.filePath(QStringLiteral("lying.mp3")));
        lying.open(QIODevice::WriteOnly);
        lying.write(packedTag("APIC", test::id3Picture(huge), 100) + mp3);
    }
    {
        QFile big(hostile.filePath(QStringLiteral("big.mp3")));
        big.open(QIODevice::WriteOnly);
        big.write(packedTag("TIT2", test::id3Text("Big")));
        big.resize(2LL << 30);
    }
    const auto scan = [&](const QString& folder) {
        store.store().writeString(QStringLiteral("deviceFolders"), QStringLiteral("[\"%1\"]").arg(folder));
        std::unique_ptr<MusicDeviceController> c;
        std::size_t songs = 0;
        const Cost cost = measure([&] { c = std::make_unique<MusicDeviceController>(nullptr); },
                                  [&] { return c && !c->scanning(); });
        songs = c->songs().size();
        return std::pair{cost, songs};
    };
    for (auto _ : state) {
        scan(normal.path());  // the scan thread's first memory, taken once
        const auto [n, normalSongs] = scan(normal.path());
        const auto [h, hostileSongs] = scan(hostile.path());
        std::printf("songs found: normal %zu, hostile %zu\n", normalSongs, hostileSongs);
        report(state, "local scan", "normal_20", n);
        report(state, "local scan", "hostile_4", h);
    }
}

BENCHMARK(BM_LibraryPageHostileVsNormal)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalScanHostileVsNormal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_CORE_BENCHMARK_MAIN("mahal.*.debug=false")
