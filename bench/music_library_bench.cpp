// The music page's own songs and the player's card, in interleaved rounds:
// - a scan of 2,000 tagged MP3 files in nested folders shown in the Songs
//   tab of the page (the grid takes the songs in batches), against reading
//   the same files' tags with TagLib alone;
// - a card listing of 5,000 entries arriving in 50 pages, sorted and shown
//   in the card view, against reading the same entries, one sort of them
//   and a bare list view of their names in a grid.
// Offscreen; the board's replies are handed to the model as if they had
// arrived, nothing is sent anywhere.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "core/json.h"
#include "core/storage_manager.h"
#include "peers/lame_mp3.h"
#include "services/managers/service_file_explorer.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_sd_controller.h"
#include "support/fake_login.h"
#include "support/music_page_world.h"
#include "support/temp_store.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_device_view.h"
#include "ui/music/music_sd_view.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace mahal;

namespace {

constexpr int kFiles = 2000;
constexpr int kEntries = 5000;
constexpr int kPages = 50;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// 2,000 small tagged MP3 files, 40 to a folder, two levels deep.
QStringList makeTree(const QString& root) {
    const QByteArray mp3 = test::makeMp3(0.1);
    QStringList out;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = QStringLiteral("%1/%2/%3/song %4.mp3").arg(root).arg(i / 400).arg(i / 40).arg(i);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(mp3);
        f.close();
        TagLib::MPEG::File file(path.toLocal8Bit().constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        tag->setTitle(TagLib::String(("Song " + std::to_string(i)).c_str()));
        tag->setArtist(TagLib::String(("Artist " + std::to_string(i % 97)).c_str()));
        file.save();
        out << path;
    }
    return out;
}

struct World : test::MusicPageWorld {
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
    MusicPlayerPage* page = nullptr;

    World() {
        logInPlayers();
        board->setNetworkConnected(true);
        MyApp::Options o;
        o.engine = bench::engine().parts();
        o.login = &login;
        app = std::make_unique<MyApp>(o);
        app->resize(1024, 700);
        app->show();
        page = openPage(*app);
    }
    ~World() {
        app.reset();
        closeWorld();
    }
    MusicPlayerPageController& controller() { return *musicPageController(app->controllers()); }
};

void BM_ScanShownVsTagLibAlone(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    QStandardPaths::setTestModeEnabled(true);
    test::TempStore store{bench::engine().store()};
    QTemporaryDir dir;
    const QStringList files = makeTree(dir.path());
    store.store().writeString(QStringLiteral("deviceFolders"),
                              QString::fromStdString("[\"" + dir.path().toStdString() + "\"]"));
    World w;
    w.controller().changeUsingStorage(UsingStorage::local);
    QApplication::processEvents();
    MusicDeviceController* library = musicDeviceController(w.controller());
    while (library->scanning()) QApplication::processEvents();
    bench::Rounds rounds;
    std::size_t found = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        library->getAllMusics();
        // The window waits in its event loop as it does in use (a loop that
        // spun here would hold a processor the scan's thread may share).
        while (library->scanning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        rounds.add("scan shown", secondsSince(t0));
        found = library->songs().size();

        t0 = std::chrono::steady_clock::now();
        std::size_t titled = 0;
        for (const QString& path : files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            for (const Id3TagSet& set : readId3Tags(f.readAll(), Id3Limits::fromSettings(bench::engine().settings()))) titled += set.title ? 1 : 0;
        }
        benchmark::DoNotOptimize(titled);
        rounds.add("TagLib alone", secondsSince(t0));
    }
    state.counters["songs"] = double(found);
    state.counters["scan_ms"] = rounds.median("scan shown") * 1e3;
    state.counters["taglib_ms"] = rounds.median("TagLib alone") * 1e3;
    rounds.report(state, "local scan", "scan shown", "TagLib alone", "scan_ratio");
}
BENCHMARK(BM_ScanShownVsTagLibAlone)->Iterations(7)->Unit(benchmark::kMillisecond);

// The listing's pages, as the board sends them: files and folders mixed.
std::vector<Json> listingPages() {
    std::vector<Json> pages;
    const int per = kEntries / kPages;
    for (int p = 0; p < kPages; ++p) {
        Json list = Json::array();
        for (int i = 0; i < per; ++i) {
            const int n = (p * per + i) * 7919 % kEntries;
            if (n % 10 == 0)
                list.push_back(Json{{"name", "Folder " + std::to_string(n)}, {"folder", 1}, {"index", 0}});
            else
                list.push_back(Json{{"name", "track " + std::to_string(n) + ".mp3"}, {"size", 4000}, {"index", 0}});
        }
        pages.push_back(Json{{"path", "/1:/Music"}, {"append", p == 0 ? 0 : 1}, {"done", p + 1 == kPages ? 1 : 0},
                             {"list", list}});
    }
    return pages;
}

void BM_CardListingShownVsBareSortAndGrid(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    World w;
    w.controller().changeUsingStorage(UsingStorage::sd);
    QApplication::processEvents();
    const std::vector<Json> pages = listingPages();
    // The same records, for the bare sort.
    std::vector<Song> records;
    for (const Json& page : pages)
        for (const Json& e : page["list"]) {
            Song s = Song::fromJson(e);
            s.prepareSong();
            records.push_back(s);
        }
    QListView bare;
    bare.setViewMode(QListView::IconMode);
    bare.setWrapping(true);
    bare.setUniformItemSizes(true);
    bare.setGridSize(QSize(160, 200));
    bare.resize(1024, 600);
    QStringListModel names;
    bare.setModel(&names);
    bare.show();
    bench::Rounds rounds;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const Json& page : pages) ServiceFileExplorer::scanPath(page, *w.living);
        QApplication::processEvents();
        rounds.add("listing shown", secondsSince(t0));
        if (w.living->sdFiles.size() != std::size_t(kEntries)) state.SkipWithError("the listing is not whole");

        // The bare path reads the same entries, sorts them once and shows
        // their names.
        t0 = std::chrono::steady_clock::now();
        std::vector<Song> sorted;
        sorted.reserve(records.size());
        for (const Json& page : pages)
            for (const Json& e : page["list"]) {
                Song s = Song::fromJson(e);
                s.prepareSong();
                sorted.push_back(std::move(s));
            }
        std::stable_sort(sorted.begin(), sorted.end(), [](const Song& a, const Song& b) {
            const bool af = a.fileType == FileType::folder_sd, bf = b.fileType == FileType::folder_sd;
            if (af != bf) return af;
            if (a.index != b.index) return a.index < b.index;
            return a.name < b.name;
        });
        QStringList list;
        list.reserve(int(sorted.size()));
        for (const Song& s : sorted) list << s.name;
        names.setStringList(list);
        bare.repaint();
        QApplication::processEvents();
        rounds.add("bare sort and grid", secondsSince(t0));
    }
    state.counters["listing_ms"] = rounds.median("listing shown") * 1e3;
    state.counters["bare_ms"] = rounds.median("bare sort and grid") * 1e3;
    rounds.report(state, "card listing", "listing shown", "bare sort and grid", "listing_ratio");
}
BENCHMARK(BM_CardListingShownVsBareSortAndGrid)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
