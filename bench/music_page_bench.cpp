// A player's report (its full state, then a second's progress) reaching the
// music page whose server tabs hold 2,000 cards, against the same reports
// reaching the page with empty lists, in interleaved rounds: a report
// redraws what shows the player, never the lists. Each library tab stands in
// as the songs tab's list: its scroll body and card flow of song cards (the
// stand-in picture). Offscreen; the board's reports are handed to
// the model as if they had arrived, nothing is sent anywhere.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "support/fake_login.h"
#include "support/music_page_world.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_paging.h"
#include "ui/music/server_tabs.h"
#include "ui/theme/page_builders.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace mahal;

namespace {

constexpr int kCards = 2000;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A tab's list of cards: the library's scroll body and column, and a card
// flow of that many song cards, as the songs tab holds them once paged.
QWidget* cardList(int cards, QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* root = page::column(tab, 0, QMargins());
    QScrollArea* scroll = nullptr;
    QWidget* body = libraryScrollBody(root, tab, &scroll, QStringLiteral("serverLibrary"));
    auto* col = page::column(body, 10, QMargins(0, 10, 0, 10));
    QVBoxLayout* section = libraryColumn(col, body);
    auto* flow = new MusicCardFlow(body);
    section->addWidget(flow);
    col->addStretch(1);
    for (int i = 0; i < cards; ++i)
        flow->addCard([i] {
            return new MusicFirstCardWidget({.id = i,
                                             .title = QStringLiteral("آهنگ %1").arg(i),
                                             .subTitle = QStringLiteral("Artist %1").arg(i),
                                             .onPressed = [](std::int64_t) {},
                                             .windowWidth = 1024});
        });
    return tab;
}

struct World : test::MusicPageWorld {
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
    MusicPlayerPage* page = nullptr;
    std::int64_t step = 0;

    explicit World(int cards) {
        logInPlayers();
        MyApp::Options o;
        o.engine = bench::engine().parts();
        o.login = &login;
        app = std::make_unique<MyApp>(o);
        app->resize(1024, 700);
        app->show();
        app->context().openers.music.serverTab = [cards](MusicPlayerPageController&, int, QWidget* parent) {
            return cardList(cards, parent);
        };
        page = openPage(*app);
        // Every tab's list made.
        for (int t = 0; t < 5; ++t) musicPageController(app->controllers())->changeTab(t);
        musicPageController(app->controllers())->changeTab(0);
        app->context().openers.music.serverTab = {};
        settleWindow();
    }
    ~World() {
        app.reset();
        closeWorld();
    }
    void reports() {
        ++step;
        frame(CommandTypes::COMM_AUDIO_GET_INFO,
              R"({"source": 1, "name": "Song )" + std::to_string(step % 7) +
                  R"(", "playState": 2, "id": 3, "volume": {"input": 0, "master": 31, "bass": 8, "treble": 8,
                  "ch1": 100, "ch2": 100, "ch3": 100, "ch4": 100}, "port": 1})");
        frame(CommandTypes::COMM_AUDIO_PROGRESS,
              R"({"source": 1, "position": )" + std::to_string(step % 1000) + R"(, "id": 3, "port": 1})");
        QApplication::processEvents();
    }
};

void BM_ReportOnAFullPageVsAnEmptyOne(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    bench::Rounds rounds;
    for (auto _ : state) {
        for (int cards : {kCards, 0}) {
            World w(cards);
            w.reports();  // the play bar made
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 20; ++i) w.reports();
            rounds.add(cards ? "full lists" : "empty lists", secondsSince(t0));
        }
    }
    state.counters["full_ms"] = rounds.median("full lists") * 1e3;
    state.counters["empty_ms"] = rounds.median("empty lists") * 1e3;
    rounds.report(state, "music page report", "full lists", "empty lists", "report_ratio");
}
BENCHMARK(BM_ReportOnAFullPageVsAnEmptyOne)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
