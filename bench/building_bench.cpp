// The building page and the dashboard at an installer's scale (bench/
// building_world.h: 5,000 items in 300 regions on 10 floors, 20 boards),
// against a bare window with one label per text shown, in interleaved
// rounds, on the offscreen platform:
// - opening a floor of 300 regions, and the 10-floor building page, as the
//   program shows them (the plan, its floors having no pictures): time to
//   the first painted frame, heap and widgets;
// - painting the 5,000-item building page and the dashboard once more
//   (a first frame of a fresh page, and a later frame of the same page),
//   against floors that lay their labels out in tiles as the pages do, so
//   that as many texts are in view as the page draws (and, for comparison,
//   against the older floor, a list with only its first texts in view);
// - opening the dashboard from the building page, to its first frame (the
//   deletion of the page that went is timed apart), against as many texts
//   built in a window already shown (and, for comparison, in a new window
//   of their own);
// - motion reports (also on floors not shown) and their expiry;
// - the page's builds per opening (a count, not a ratio);
// - the frames painted while dimmer reports arrive at about 1,000 a second;
// - an idle home page: CPU share and event-loop wake-ups a second, against
//   an idle bare window;
// - a soak of the dashboard under the building page with the program's
//   clock moved on and the card refresh's ticks run: heap growth.
#include "gui_bench_main.h"
#include "bench_rounds.h"
#include "building_world.h"

#include "core/clock.h"
#include "services/shell_controllers.h"
#include "ui/pages/building_page.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/region_view.h"
#include "ui/context/controller_registry.h"

#include <benchmark/benchmark.h>

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace mahal;

namespace {

const QSize kDesk(1280, 800);

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// A plan that never comes: the page shows its grid.
class NoPlan : public BuildingBackgroundIO {
public:
    void getImage(const QString&, std::int64_t, QSize, std::function<void(QImage)>) override {}
};

// The program's own plan source: a floor without a plan image gets the
// no-plan picture at once, so a landscape window shows the floor plan with
// the regions as points (nothing is downloaded: the generated floors name no
// picture).
std::shared_ptr<BuildingBackgroundIO> programPlans() {
    return BuildingBackgroundIO::createClient(
        [](const QString&, const QString&, const QString&, const std::function<void(std::optional<QByteArray>)>& done) {
            done(std::nullopt);
        },
        QDir::tempPath());
}

// The program's window on a user (by default its floors without plans: the
// grid; with programPlans(), as the program shows them).
struct ProgramWindow {
    explicit ProgramWindow(std::shared_ptr<User> u, const QString& route = QStringLiteral("/building"),
                           std::shared_ptr<BuildingBackgroundIO> plans = std::make_shared<NoPlan>())
        : user(u) {
        BuildingPage::setBackgroundIO(std::move(plans));
        bench::engine().auth().setUser(user);
        bench::engine().auth().selectedBuildingId = 101;
        w.open(kDesk, Language::Fa, route);
        if (!w.app->controllers().isRegistered<BuildingController>())
            w.app->controllers().put(std::make_unique<BuildingController>(), "BuildingController");
        // Motion reports mark their region through it, as in the program.
        motion::setSink(bench::engine().session(), [c = w.app->controllers().find<BuildingController>()](const std::shared_ptr<Region>& r) {
            c->setMoveDetected(r);
        });
    }
    ~ProgramWindow() {
        motion::setSink(bench::engine().session(), nullptr);
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        bench::engine().auth().setUser(nullptr);
    }
    // Opens a route in place of the pages shown, and lets the pages that
    // went be deleted, as the program's event loop would (processEvents
    // alone leaves them, hidden, in the window, where every later frame and
    // grab walks them).
    void show(const QString& route) {
        open(route);
        deleteGone();
    }
    void open(const QString& route) {
        w.app->router().offAllNamed(route);
        test::DashboardWindow::settle();
    }
    static void deleteGone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Paints the window now, as the display would.
    void paint() {
        w.app->repaint();
        QApplication::processEvents();
    }
    Building& building() const { return *user->buildings[0]; }
    BuildingPage* page() const { return qobject_cast<BuildingPage*>(w.app->router().currentPage()); }
    std::shared_ptr<User> user;
    test::DashboardWindow w;
};

int shownTexts(const Building& b) {
    int n = 0;
    for (const auto& r : b.regions) {
        if (!r || r->floor_id != b.selectedFloor->id) continue;
        int items = 0;
        for (const auto& i : b.items)
            if (i && i->region_id == r->id) ++items;
        n += 1 + std::min(items, 9);
    }
    return n;
}

// The entries the page has made in its region tiles and points.
int madeEntries(const BuildingPage& page) {
    QList<RegionView*> regions = page.regionTiles();
    if (page.floorMap()) regions << page.floorMap()->points();
    int n = 0;
    for (const RegionView* r : regions) n += int(r->tiles().size());
    return n;
}

// A click on a building's card to its page painted, in the program's window
// (its floors without plan pictures: in landscape the no-plan picture as the
// plan, with the regions as points), against a bare window of one label per
// text of the floor shown.
void openBuildingPage(benchmark::State& state, int floors, const char* what) {
    bench::Rounds rounds;
    auto user = bench::generatedUser(floors);
    const int labels = shownTexts(*user->buildings[0]);
    ProgramWindow p(user, QStringLiteral("/dashboard"), programPlans());
    double widgets = 0, builds = 0, entries = 0;
    bool map = false;
    for (auto _ : state) {
        {
            p.show(QStringLiteral("/dashboard"));
            const double heap0 = bench::heapInUse();
            QElapsedTimer t;
            t.start();
            p.show(QStringLiteral("/building"));
            p.paint();
            rounds.add("page_ms", msSince(t));
            rounds.add("page_heap", bench::heapInUse() - heap0);
            widgets = bench::widgetCount(p.page());
            builds = p.page()->builds();
            entries = madeEntries(*p.page());
            map = p.page()->floorMap() != nullptr;
        }
        {
            const double heap0 = bench::heapInUse();
            QElapsedTimer t;
            t.start();
            auto bare = std::make_unique<bench::BareWindow>(kDesk, labels);
            bare->window.show();
            QApplication::processEvents();
            bare->window.repaint();
            rounds.add("bare_ms", msSince(t));
            rounds.add("bare_heap", bench::heapInUse() - heap0);
        }
        state.SetIterationTime(0.001);
    }
    state.counters["page_ms"] = rounds.median("page_ms");
    state.counters["bare_ms"] = rounds.median("bare_ms");
    state.counters["page_MB"] = rounds.median("page_heap") / 1e6;
    state.counters["bare_MB"] = rounds.median("bare_heap") / 1e6;
    state.counters["widgets"] = widgets;
    state.counters["entries"] = entries;
    state.counters["builds_per_opening"] = builds;
    std::printf("%s (%s): %d texts, %.0f widgets, %.0f entries made, %.0f builds per opening, heap %.1f MB / %.1f MB "
                "bare\n",
                what, map ? "the plan" : "the grid", labels, widgets, entries, builds,
                rounds.median("page_heap") / 1e6, rounds.median("bare_heap") / 1e6);
    rounds.report(state, (std::string(what) + ", open").c_str(), "page_ms", "bare_ms", "time_ratio");
    rounds.report(state, (std::string(what) + ", heap").c_str(), "page_heap", "bare_heap", "heap_ratio");
}

void BM_FloorOf300Regions(benchmark::State& state) { openBuildingPage(state, 1, "floor of 300 regions"); }
BENCHMARK(BM_FloorOf300Regions)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same building on 10 floors (30 regions on the floor shown).
void BM_BuildingOf10Floors(benchmark::State& state) { openBuildingPage(state, bench::kFloors, "10-floor building page"); }
BENCHMARK(BM_BuildingOf10Floors)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PaintBuildingAndDashboard(benchmark::State& state) {
    bench::Rounds rounds;
    auto user = bench::generatedUser(bench::kFloors, bench::kBoards);
    ProgramWindow p(user, QStringLiteral("/dashboard"));
    const int pageTexts = shownTexts(p.building());
    const int cardTexts = 4 * bench::kBoards;
    // The floors lay their texts out as the pages do, so that they draw as
    // many as the pages have in view: the region tiles in the page's
    // columns (a name over nine entries), the cards in the dashboard's (a
    // name and three marks each).
    const int columns = BuildingPage::regionColumns(kDesk.width());
    const int tileWidth = kDesk.width() / columns - 10;
    const bench::BareWindow::Tiles pageTiles{1 + RegionView::kMaxTiles, columns,
                                             QSize(tileWidth, int(tileWidth / 0.8))};
    const bench::BareWindow::Tiles cardTiles{4, dashboardColumns(kDesk.width()), QSize()};
    bench::BareWindow barePage(kDesk, pageTexts, pageTiles), bareCards(kDesk, cardTexts, cardTiles);
    // The older floors, a list with only the first few texts in view, for
    // comparison.
    bench::BareWindow listPage(kDesk, pageTexts), listCards(kDesk, cardTexts);
    // The shown window the floor of the opening is built in.
    QWidget host;
    host.resize(kDesk);
    for (QWidget* w : {&barePage.window, &bareCards.window, &listPage.window, &listCards.window, &host}) w->show();
    QApplication::processEvents();
    // Times one step into the rounds.
    auto timed = [&rounds](const char* what, const std::function<void()>& step) {
        QElapsedTimer t;
        t.start();
        step();
        rounds.add(what, msSince(t));
    };
    int round = 0;
    for (auto _ : state) {
        // Opening: from the building page to the dashboard's first frame;
        // then the building page that went is deleted (and the floor's
        // window).
        timed("dashboard_open_ms", [&] {
            p.open(QStringLiteral("/dashboard"));
            p.paint();
        });
        timed("page_gone_ms", [&] { ProgramWindow::deleteGone(); });
        // The floor: as many texts built in the window, already shown, as
        // the program builds its page in its window; and the same in a
        // window of its own, made and shown (for comparison). The two take
        // turns at going first.
        std::unique_ptr<bench::BareWindow> cards;
        const auto inWindow = [&] {
            timed("bare_cards_open_ms", [&] {
                cards = std::make_unique<bench::BareWindow>(kDesk, cardTexts, cardTiles);
                cards->window.setParent(&host);
                cards->window.setGeometry(host.rect());
                cards->window.show();
                QApplication::processEvents();
                host.repaint();
            });
            timed("bare_gone_ms", [&] { cards.reset(); });
        };
        const auto ownWindow = [&] {
            timed("bare_cards_window_open_ms", [&] {
                cards = std::make_unique<bench::BareWindow>(kDesk, cardTexts, cardTiles);
                cards->window.show();
                QApplication::processEvents();
                cards->window.repaint();
            });
            cards.reset();
        };
        if (++round % 2) {
            inWindow();
            ownWindow();
        } else {
            ownWindow();
            inWindow();
        }
        // Drawn whole into a picture: what a frame of the window paints,
        // without the frame throttle's pacing.
        timed("dashboard_ms", [&] { p.w.app->grab(); });
        timed("bare_cards_ms", [&] { bareCards.window.grab(); });
        timed("list_cards_ms", [&] { listCards.window.grab(); });
        p.show(QStringLiteral("/building"));
        timed("page_ms", [&] { p.w.app->grab(); });
        timed("bare_page_ms", [&] { barePage.window.grab(); });
        timed("list_page_ms", [&] { listPage.window.grab(); });
        // A later frame of the same page (a scroll, a pulsing region): the
        // item tiles paint the pictures kept after their second frame.
        QApplication::processEvents();
        timed("page_again_ms", [&] { p.w.app->grab(); });
        timed("bare_page_again_ms", [&] { barePage.window.grab(); });
        state.SetIterationTime(0.001);
    }
    state.counters["page_ms"] = rounds.median("page_ms");
    state.counters["dashboard_ms"] = rounds.median("dashboard_ms");
    state.counters["dashboard_open_ms"] = rounds.median("dashboard_open_ms");
    state.counters["bare_cards_open_ms"] = rounds.median("bare_cards_open_ms");
    rounds.report(state, "5,000-item building page, paint", "page_ms", "bare_page_ms", "page_ratio");
    rounds.report(state, "dashboard of 20 buildings, paint", "dashboard_ms", "bare_cards_ms", "dashboard_ratio");
    rounds.report(state, "  the same against a list floor", "page_ms", "list_page_ms", "page_list_ratio");
    rounds.report(state, "  a later frame of the page", "page_again_ms", "bare_page_again_ms", "page_again_ratio");
    rounds.report(state, "  the dashboard against a list floor", "dashboard_ms", "list_cards_ms", "dashboard_list_ratio");
    rounds.report(state, "dashboard of 20 buildings, open", "dashboard_open_ms", "bare_cards_open_ms",
                  "dashboard_open_ratio");
    rounds.report(state, "  the same against the floor in a new window of its own", "dashboard_open_ms",
                  "bare_cards_window_open_ms", "dashboard_open_new_window_ratio");
    std::printf("  then deleting the building page that went: %.2f ms (the floor's window: %.2f ms)\n",
                rounds.median("page_gone_ms"), rounds.median("bare_gone_ms"));
}
BENCHMARK(BM_PaintBuildingAndDashboard)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_MotionReports(benchmark::State& state) {
    bench::Rounds rounds;
    auto user = bench::generatedUser();
    ProgramWindow p(user, QStringLiteral("/dashboard"));
    p.show(QStringLiteral("/building"));
    p.paint();
    auto* controller = p.w.app->controllers().find<BuildingController>();
    const auto sensors = bench::itemsOf(p.building(), ItemTypes::PIR_SENSOR);
    bench::BareWindow bare(kDesk, shownTexts(p.building()));
    bare.window.show();
    QApplication::processEvents();
    const auto labels = bare.window.findChildren<QLabel*>();
    const int builds0 = p.page()->builds();
    constexpr int kReports = 20;
    std::size_t next = 0;
    Clock::setForTest(QDateTime::currentDateTimeUtc());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Twenty sensors across all floors, then their expiry.
        for (int i = 0; i < kReports; ++i) {
            sensors[next++ % sensors.size()]->onUpdateItem(Json{{"st", 1}});
            QApplication::processEvents();
        }
        Clock::advanceForTest(BuildingController::kMoveMs);
        controller->expireMoves();
        QApplication::processEvents();
        rounds.add("reports_ms", msSince(t));
        t.restart();
        for (int i = 0; i < kReports; ++i) {
            labels[i % labels.size()]->setText(QStringLiteral("حرکت %1").arg(i));
            QApplication::processEvents();
        }
        for (int i = 0; i < kReports; ++i) labels[i % labels.size()]->setText(QStringLiteral("وسیله"));
        QApplication::processEvents();
        rounds.add("bare_ms", msSince(t));
        state.SetIterationTime(0.001);
    }
    Clock::useSystemClock();
    const int builds = p.page()->builds() - builds0;
    // What one whole build of the page costs (what each motion report and
    // each expiry cost while they rebuilt the page).
    std::vector<double> rebuilds;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        p.page()->rebuild();
        p.paint();
        rebuilds.push_back(msSince(t));
    }
    std::sort(rebuilds.begin(), rebuilds.end());
    state.counters["page_build_ms"] = rebuilds[2];
    std::printf("one build of the page (10 floors, 30 regions shown): %.1f ms; %d reports and their expiry now: %.1f ms\n",
                rebuilds[2], kReports, rounds.median("reports_ms"));
    state.counters["builds_during_reports"] = builds;
    std::printf("motion reports: the page was built %d times for %d rounds of %d reports\n", builds,
                int(state.iterations()), kReports);
    rounds.report(state, "motion reports and their expiry", "reports_ms", "bare_ms", "ratio");
}
BENCHMARK(BM_MotionReports)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Counts the event loop's wake-ups (each time it was about to block and did).
struct WakeCounter {
    WakeCounter() {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &anchor,
                         [this] { ++wakes; });
    }
    QObject anchor;
    int wakes = 0;
};

// Counts the frames painted: the event-loop passes in which any widget
// painted.
struct FrameCounter : QObject {
    FrameCounter() {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                         [this] { counted = false; });
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !counted && o->isWidgetType()) {
            ++frames;
            counted = true;
        }
        return false;
    }
    int frames = 0;
    bool counted = false;
};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Runs the event loop for ms of real time.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_ReportFrames(benchmark::State& state) {
    auto user = bench::generatedUser();
    ProgramWindow p(user, QStringLiteral("/dashboard"));
    p.show(QStringLiteral("/building"));
    p.paint();
    // The dimmers of the floor shown.
    std::vector<std::shared_ptr<Item>> dimmers;
    for (const auto& d : bench::itemsOf(p.building(), ItemTypes::DIM_LIGHT))
        for (const auto& r : p.building().regions)
            if (r->id == d->region_id && r->floor_id == p.building().selectedFloor->id) dimmers.push_back(d);
    FrameCounter frames;
    double perSecond = 0;
    for (auto _ : state) {
        frames.frames = 0;
        int sent = 0;
        QTimer feed;
        feed.setInterval(1);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            dimmers[sent % dimmers.size()]->onUpdateItem(Json{{"br", sent % 100}});
            ++sent;
        });
        QElapsedTimer t;
        t.start();
        feed.start();
        runFor(1000);
        feed.stop();
        perSecond = frames.frames * 1000.0 / msSince(t);
        state.counters["reports_per_s"] = sent * 1000.0 / msSince(t);
        state.SetIterationTime(0.001);
    }
    state.counters["frames_per_s"] = perSecond;
    std::printf("reports at about 1,000/s: %.0f frames/s\n", perSecond);
}
BENCHMARK(BM_ReportFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A home of a few regions with a turning door curtain, a running fan-coil
// and a running temperature controller, idle.
std::shared_ptr<User> idleHome() {
    auto u = test::fixtureHome();
    Building& b = *u->buildings[0];
    test::addItem(b, ItemTypes::Curtain, 301, 11, QStringLiteral("در"), Json{{"type", "horizontal_door"}});
    test::addItem(b, ItemTypes::FanCoil, 302, 12, QStringLiteral("فن کویل"))->onUpdateItem(Json{{"st", 1}});
    test::addItem(b, ItemTypes::THControl, 303, 13, QStringLiteral("کنترل دما"))->onUpdateItem(Json{{"st", 1}});
    return u;
}

// Which objects' timers fire: the class, or for a QTimer its parent's class.
struct TimerCensus : QObject {
    TimerCensus() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Timer) {
            const auto* timer = qobject_cast<QTimer*>(o);
            const QObject* who = timer && o->parent() ? o->parent() : o;
            QString name = QString::fromLatin1(who->metaObject()->className());
            if (timer) name += QStringLiteral("(%1 ms)").arg(timer->interval());
            ++counts[name];
        }
        return false;
    }
    QString top() const {
        QList<std::pair<int, QString>> v;
        for (auto it = counts.begin(); it != counts.end(); ++it) v.push_back({it.value(), it.key()});
        std::sort(v.begin(), v.end(), std::greater<>());
        QStringList out;
        for (int i = 0; i < std::min<int>(5, int(v.size())); ++i) out << QStringLiteral("%1 %2").arg(v[i].second).arg(v[i].first);
        return out.join(QStringLiteral(", "));
    }
    QMap<QString, int> counts;
};

// The CPU share (percent) and wake-ups a second of the event loop over ms.
std::pair<double, double> idleFor(int ms) {
    WakeCounter wakes;
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    runFor(ms);
    const double s = msSince(t) / 1000;
    return {(cpuSeconds() - cpu0) / s * 100, wakes.wakes / s};
}

void BM_IdleHomePage(benchmark::State& state) {
    constexpr int kMs = 3000;
    // The floor first, with nothing of the program made yet.
    std::pair<double, double> bare;
    {
        bench::BareWindow window(kDesk, 12);
        window.window.show();
        runFor(300);
        bare = idleFor(kMs);
    }
    ProgramWindow p(idleHome(), QStringLiteral("/dashboard"));
    p.show(QStringLiteral("/building"));
    p.paint();
    // What the opening started ends: the refresh turn (1.5 s), the fans'
    // spells (3 s) and the door's loop (5 s).
    runFor(6000);
    bench::Rounds rounds;
    TimerCensus census;
    for (auto _ : state) {
        FrameCounter frames;
        const auto [cpu, wakes] = idleFor(kMs);
        rounds.add("page_cpu", cpu);
        rounds.add("page_wakes", wakes);
        rounds.add("page_frames", frames.frames * 1000.0 / kMs);
        state.SetIterationTime(0.001);
    }
    state.counters["cpu_pct"] = rounds.median("page_cpu");
    state.counters["wakeups_per_s"] = rounds.median("page_wakes");
    state.counters["frames_per_s"] = rounds.median("page_frames");
    std::printf("idle home page: %.2f%% CPU, %.1f wake-ups/s, %.1f frames/s (a bare window alone: %.2f%% CPU, %.1f "
                "wake-ups/s)\n",
                rounds.median("page_cpu"), rounds.median("page_wakes"), rounds.median("page_frames"), bare.first,
                bare.second);
    std::printf("  timers that fired: %s\n", qPrintable(census.top()));
    for (QAbstractAnimation* a : p.w.app->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running)
            std::printf("  running: %s in %s (%s)\n", a->metaObject()->className(),
                        a->parent() ? a->parent()->metaObject()->className() : "-",
                        a->parent() ? qPrintable(a->parent()->objectName()) : "");
    std::fflush(stdout);
}
BENCHMARK(BM_IdleHomePage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// MAHAL_SOAK_MINUTES (default 30) of the program's time with the dashboard
// under the building page: every 2 s the clock moves on, the timers that are
// running fire, and the heap is read each simulated minute.
void BM_DashboardSoak(benchmark::State& state) {
    const int minutes = qEnvironmentVariableIntValue("MAHAL_SOAK_MINUTES") > 0
                            ? qEnvironmentVariableIntValue("MAHAL_SOAK_MINUTES")
                            : 30;
    ProgramWindow p(bench::generatedUser(bench::kFloors, bench::kBoards), QStringLiteral("/dashboard"));
    auto* dashboard = qobject_cast<DashboardPage*>(p.w.app->router().currentPage());
    UserDashboard* cards = dashboard ? dashboard->cards() : nullptr;
    p.w.app->router().toNamed(QStringLiteral("/building"));
    test::DashboardWindow::settle();
    Clock::setForTest(QDateTime::currentDateTimeUtc());
    // The heap over the soak, a minute at a time; `tick` is one 2 s step.
    auto soak = [&](const std::function<void()>& tick) {
        double first = 0;
        for (int minute = 0; minute < minutes; ++minute) {
            for (int i = 0; i < 30; ++i) {
                Clock::advanceForTest(UserDashboard::kRefreshMs);
                tick();
                QApplication::processEvents();
            }
            if (minute == 0) first = bench::heapInUse();
        }
        return (bench::heapInUse() - first) / std::max(1, minutes - 1) / 1e3;
    };
    double hidden = 0, shown = 0, ticks = 0;
    for (auto _ : state) {
        // Under the building page: what the 2 s timer does while it runs.
        hidden = soak([&] {
            if (cards && cards->refreshTimer().isActive()) {
                cards->refreshCards();
                ++ticks;
            }
        });
        // The dashboard shown: its refresh every 2 s.
        p.w.app->router().back();
        test::DashboardWindow::settle();
        shown = soak([&] {
            if (cards) cards->refreshCards();
        });
        state.SetIterationTime(0.001);
    }
    Clock::useSystemClock();
    state.counters["hidden_heap_kB_per_min"] = hidden;
    state.counters["shown_heap_kB_per_min"] = shown;
    state.counters["hidden_refreshes"] = ticks;
    std::printf("soak of %d minutes: under the building page %.0f card refreshes, heap %+.1f kB a minute; "
                "dashboard shown, heap %+.1f kB a minute\n",
                minutes, ticks, hidden, shown);
    std::fflush(stdout);
}
BENCHMARK(BM_DashboardSoak)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
