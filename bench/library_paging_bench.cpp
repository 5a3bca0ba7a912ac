// The songs tab's list paged through 3,000 songs, against a bare Qt item
// view taking the same rows, in interleaved rounds:
// - the list: the tab's scroll body and column, its card flow and paging,
//   the first page of 24 shown (open), then 124 more, each added as the
//   tab adds a page that came (ServerMusicsTab::songCard: a song card per
//   record, with the program's settings and the song's cover address);
// - the floor: a QListView in a grid of the cards' size over a
//   QStandardItemModel, each page's 24 rows (title over artist, the
//   stand-in picture) appended and shown, the cover of each row it shows
//   asked once, by the request a card sends for its own;
// - on both, with all 3,000 in, scroll steps of 120 down the list, each
//   drawn, and what the list holds: widgets, and heap in use.
// Offscreen, 1024x700. The covers are asked of a loopback port nothing
// listens on (the benchmark runs in a namespace of its own): each request
// fails and the stand-in picture shows, on both sides.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "core/l10n/localization.h"
#include "services/api_manager.h"
#include "services/http_client.h"
#include "ui/images/images_list.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_paging.h"
#include "ui/music/server_tabs.h"
#include "ui/theme/page_builders.h"
#include "ui/widgets/music_picture.h"
#include "ui/widgets/network_image.h"

#include <QApplication>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <set>

using namespace mahal;

namespace {

constexpr int kSongs = 3000;
constexpr int kPage = 24;
constexpr int kPages = kSongs / kPage;
constexpr int kSteps = 40;
constexpr int kWindowWidth = 1024;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double heapMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

QString title(int i) { return QStringLiteral("باران شب %1").arg(i); }
QString artist(int i) { return QStringLiteral("Blue Band %1").arg(i % 40); }
QString cover(int i) { return QStringLiteral("http://127.0.0.1:9/covers/%1.jpg").arg(i); }

Song song(int i) {
    Song s;
    s.id = i;
    s.name = title(i);
    s.artist = artist(i);
    s.fileType = FileType::mp3_server;
    s.cover = cover(i);
    return s;
}

// The songs tab's card of song i (ServerMusicsTab::songCard).
QWidget* songCard(const Song& s) {
    return new MusicFirstCardWidget({.id = s.id,
                                     .image = s.getImage(),
                                     .settings = &bench::engine().settings(),
                                     .title = s.name,
                                     .subTitle = s.artist,
                                     .onPressed = [](std::int64_t) {},
                                     .onLongPress = [] {},
                                     .windowWidth = kWindowWidth});
}

// A window of the tab's size.
struct Window {
    QWidget top;
    Window() { top.resize(kWindowWidth, 700); }
    void show() {
        top.show();
        QApplication::processEvents();
    }
};

// The tab's list: its scroll body, column, flow and paging, as the tab holds them.
struct Library : Window {
    QScrollArea* scroll = nullptr;
    MusicCardFlow* flow = nullptr;
    MusicPaging* paging = nullptr;
    int made = 0;
    Library() {
        auto* root = page::column(&top, 0, QMargins());
        QWidget* body = libraryScrollBody(root, &top, &scroll, QStringLiteral("serverLibrary"));
        auto* col = page::column(body, 10, QMargins(0, 10, 0, 10));
        QVBoxLayout* section = libraryColumn(col, body);
        flow = new MusicCardFlow(body);
        section->addWidget(flow);
        col->addStretch(1);
        // The pages are handed in by page(), as replies that came.
        paging = new MusicPaging(scroll, {.ended = [this] { return made >= kSongs; }, .loadNext = [](std::uint64_t) {}},
                                 &top);
    }
    void page() {
        for (int i = 0; i < kPage; ++i) flow->addCard([s = song(made++)] { return songCard(s); });
        paging->finished(paging->generation());
        QApplication::processEvents();
    }
    QScrollBar* bar() const { return scroll->verticalScrollBar(); }
    void step() {
        bar()->setValue(bar()->value() + 120);
        scroll->viewport()->repaint();
    }
};

struct Bare : Window {
    QListView* view = nullptr;
    QStandardItemModel model;
    QIcon picture;
    std::set<int> asked;
    int made = 0;
    Bare() {
        auto* root = new QVBoxLayout(&top);
        root->setContentsMargins(0, 0, 0, 0);
        view = new QListView(&top);
        view->setViewMode(QListView::IconMode);
        view->setFlow(QListView::LeftToRight);
        view->setWrapping(true);
        view->setResizeMode(QListView::Adjust);
        view->setUniformItemSizes(true);
        view->setMovement(QListView::Static);
        const QSize card = MusicFirstCardWidget({.windowWidth = kWindowWidth}).sizeHint();
        view->setGridSize(card + QSize(10, 10));
        view->setIconSize(QSize(card.width() - 10, card.width() - 10));
        view->setModel(&model);
        root->addWidget(view);
        picture = QIcon(imagePixmap(musicAssetImage(MusicPicture{}.asset), QSize(160, 160)));
    }
    void page() {
        for (int i = 0; i < kPage; ++i) {
            const Song s = song(made++);
            auto* item = new QStandardItem(picture, s.name + QLatin1Char('\n') + s.artist);
            item->setData(s.cover, Qt::UserRole);
            item->setEditable(false);
            model.appendRow(item);
        }
        QApplication::processEvents();
        askShownCovers();
    }
    // The rows in sight ask their covers, once each.
    void askShownCovers() {
        const QModelIndex first = view->indexAt(QPoint(5, 5));
        for (int row = first.isValid() ? first.row() : 0; row < model.rowCount(); ++row) {
            if (view->visualRect(model.index(row, 0)).top() > view->viewport()->height()) break;
            if (!asked.insert(row).second) continue;
            // The request a picture of the program sends: its authorities,
            // time-out and reply limit.
            const Settings& settings = bench::engine().settings();
            QNetworkRequest request(QUrl(model.item(row)->data(Qt::UserRole).toString(), QUrl::StrictMode));
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            request.setSslConfiguration(HttpClient::sslConfiguration(settings));
            request.setTransferTimeout(kRequestTimeoutMs.get(settings));
            QNetworkReply* reply = NetworkImageIO::network().get(request);
            HttpClient::capReply(reply, kReplyLimitBytes.get(settings), QStringLiteral("picture"));
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        }
    }
    QScrollBar* bar() const { return view->verticalScrollBar(); }
    void step() {
        bar()->setValue(bar()->value() + 120);
        askShownCovers();
        view->viewport()->repaint();
    }
};

// One side's round: open (the window and its first page), the other pages,
// the steps, what it holds.
template <class List>
void round(bench::Rounds& rounds, const std::string& side) {
    QApplication::processEvents();
    const double heap0 = heapMb();
    const auto widgets0 = QApplication::allWidgets().size();
    auto t0 = std::chrono::steady_clock::now();
    auto list = std::make_unique<List>();
    list->show();
    list->page();
    rounds.add(side + " open", secondsSince(t0));
    std::vector<double> pages;
    const auto all0 = std::chrono::steady_clock::now();
    for (int p = 1; p < kPages; ++p) {
        t0 = std::chrono::steady_clock::now();
        list->page();
        pages.push_back(secondsSince(t0));
    }
    rounds.add(side + " pages", secondsSince(all0));
    rounds.add(side + " first pages", (pages[0] + pages[1] + pages[2]) / 3);
    rounds.add(side + " last pages", (pages[pages.size() - 1] + pages[pages.size() - 2] + pages[pages.size() - 3]) / 3);
    // Down the list from a third of the way.
    list->bar()->setValue(list->bar()->maximum() / 3);
    QApplication::processEvents();
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) list->step();
    rounds.add(side + " step", secondsSince(t0) / kSteps);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rounds.add(side + " widgets", double(QApplication::allWidgets().size() - widgets0));
    rounds.add(side + " heap", heapMb() - heap0);
    list.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_TheSongsListPagedTo3000VsABareItemView(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    QStandardPaths::setTestModeEnabled(true);  // the pictures' cache
    bench::Rounds rounds;
    bool libraryFirst = true;
    for (auto _ : state) {
        // Each side in turn goes first (and meets what a first use costs).
        if (libraryFirst) round<Library>(rounds, "library");
        round<Bare>(rounds, "bare");
        if (!libraryFirst) round<Library>(rounds, "library");
        libraryFirst = !libraryFirst;
    }
    for (const char* what : {"open", "pages", "first pages", "last pages", "step"}) {
        state.counters[std::string("library ") + what + " ms"] = rounds.median(std::string("library ") + what) * 1e3;
        state.counters[std::string("bare ") + what + " ms"] = rounds.median(std::string("bare ") + what) * 1e3;
    }
    for (const char* what : {"widgets", "heap"}) {
        state.counters[std::string("library ") + what] = rounds.median(std::string("library ") + what);
        state.counters[std::string("bare ") + what] = rounds.median(std::string("bare ") + what);
    }
    rounds.report(state, "open (window and first page)", "library open", "bare open", "open_ratio");
    rounds.report(state, "125 pages", "library pages", "bare pages", "pages_ratio");
    rounds.report(state, "a page, at first", "library first pages", "bare first pages", "first_page_ratio");
    rounds.report(state, "a page, at 3,000", "library last pages", "bare last pages", "last_page_ratio");
    rounds.report(state, "a scroll step at 3,000", "library step", "bare step", "step_ratio");
    rounds.report(state, "heap held at 3,000 (MB)", "library heap", "bare heap", "heap_ratio");
    rounds.report(state, "widgets at 3,000", "library widgets", "bare widgets", "widget_ratio");
}
BENCHMARK(BM_TheSongsListPagedTo3000VsABareItemView)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
