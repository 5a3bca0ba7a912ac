// The programs list and the scene list against bare Qt item views of the
// same rows, in viewports of the same size, each in a window of the same
// size at the same place, in interleaved rounds (CPU time of the GUI
// thread; offscreen, nothing leaves the machine):
// - programs, 300: "open", the list built from the building's programs and
//   its first frame painted, against a bare list view of the same rows (the
//   name over the status line, a check for the switch) built, set and
//   painted; "scroll step", the bar moved 40 px and the events run until
//   the window painted, one step a display's frame, down to the end and
//   back ("painted step": the viewport painted whole each time, without
//   what lies beneath the list in its window); and the heap each holds for
//   its rows;
// - programs, 1,000: a board's state reply for one program (through the
//   scenario reply manager) and the list painted again, against the bare
//   view's row changed the same way and painted;
// - scenes, 200: the same "open" and "scroll step" against a bare icon-mode
//   view of the same cells (the scene's picture and name);
// - scenes, 1,000: the 3 s tick over an unchanged list, against the bare
//   comparison of the same list with a held copy of what is shown.
#include "gui_bench_main.h"
#include "bench_rounds.h"
#include "list_bench.h"

#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "protocol/command_types.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "support/fake_login.h"
#include "ui/images/images_list.h"
#include "ui/scenarios/program_common.h"
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/shell/my_app.h"
#include "ui/theme/theme_manager.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QStandardItemModel>


#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace mahal;

namespace {

constexpr int kSteps = 60;
constexpr int kStepPx = 40;
const QSize kWindow(1024, 700);

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

QString label(int i) { return QStringLiteral("برنامه شماره %1 چراغ های حیاط").arg(i); }
std::int64_t activeOf(int i) { return i % 4; }

// A building of n programs (or scenes) on a main board, logged in, and the
// program's window over it.
struct World {
    std::shared_ptr<User> user = std::make_shared<User>();
    Building* building = nullptr;
    KnxDevice* main = nullptr;
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;

    World(int programs, int scenes) {
        user->id = 12;
        auto home = std::make_unique<Building>(QStringLiteral("Home"), 5);
        auto board = std::make_unique<KnxDevice>(4353, 7, QStringLiteral("M7"));
        board->building = home.get();
        home->device_id = 7;
        main = board.get();
        home->devices.push_back(std::move(board));
        building = home.get();
        for (int i = 0; i < programs; ++i) {
            auto s = std::make_shared<SmartScenario>();
            s->id = QString::number(1765000000 + i);
            s->name = label(i);
            s->active = activeOf(i);
            building->smartScenarios.push_back(s);
        }
        for (int i = 0; i < scenes; ++i) {
            auto s = std::make_shared<Scenario>();
            s->id = QString::number(100000 + i);
            s->name = QStringLiteral("سناریو شماره %1").arg(i);
            building->scenarios.push_back(s);
        }
        user->buildings.push_back(std::move(home));
        bench::engine().auth().setUser(user);
        MyApp::Options o;
        o.engine = bench::engine().parts();
        o.login = &login;
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(Language::Fa);
        app->resize(kWindow);
        app->show();
    }
    ~World() {
        app->dialogs().closeAll();
        QApplication::processEvents();
        app.reset();
        bench::engine().auth().setUser(nullptr);
    }
};

// The bare rows of the programs list: the name over the status line, and a
// check for the switch.
class BarePrograms : public QAbstractListModel {
public:
    explicit BarePrograms(int n) {
        for (int i = 0; i < n; ++i) rows_.push_back({label(i), activeOf(i)});
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto& r = rows_[std::size_t(index.row())];
        if (role == Qt::DisplayRole) return r.first + QLatin1Char('\n') + programStatusLine(r.second);
        if (role == Qt::CheckStateRole) return r.second != SmartScenario::kOff ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable; }
    void setActive(int row, std::int64_t active) {
        rows_[std::size_t(row)].second = active;
        Q_EMIT dataChanged(index(row), index(row));
    }

private:
    std::vector<std::pair<QString, std::int64_t>> rows_;
};

// The bare view in a window of the program's window's size (opaque, as the
// frame beneath the list is), where the list is in that window, with the
// list's frame (none).
void bareLike(QWidget& window, QListView& bare, const QListView& list) {
    window.resize(list.window()->size());
    bare.setParent(&window);
    bare.setFrameShape(list.frameShape());
    bare.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    bare.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bare.setVerticalScrollBarPolicy(list.verticalScrollBarPolicy());
    bare.setFont(list.font());
    bare.setGeometry(QRect(list.mapTo(list.window(), QPoint()), list.size()));
    window.show();
}

void BM_ProgramsOpenAndScrollVsBareView(benchmark::State& state) {
    const int n = int(state.range(0));
    World w(n, 0);
    auto* dialog = openDialog<SmartScenarioDialog>(w.app.get(), w.app->context(), *w.building);
    QApplication::processEvents();
    QListView* list = dialog->list();
    bench::PaintCounter listPaints(list->viewport());
    QWidget bareWindow;
    QListView bare;
    bareLike(bareWindow, bare, *list);
    bench::PaintCounter barePaints(bare.viewport());
    std::unique_ptr<BarePrograms> bareModel;

    bench::Rounds rounds;
    for (auto _ : state) {
        {
            dialog->model()->reset({});
            QApplication::processEvents();
            bench::aFrame();  // the emptied list painted on its window's next frame
            const double heap0 = bench::heapBytes();
            const double t0 = bench::threadCpuSeconds();
            dialog->rebuild();
            QApplication::processEvents();
            (void)list->viewport()->grab();
            rounds.add("programs open", bench::threadCpuSeconds() - t0);
            rounds.add("programs heap", bench::heapBytes() - heap0);
        }
        {
            bare.setModel(nullptr);
            bareModel.reset();
            QApplication::processEvents();
            bench::aFrame();  // as the list waits
            const double heap0 = bench::heapBytes();
            const double t0 = bench::threadCpuSeconds();
            bareModel = std::make_unique<BarePrograms>(n);
            bare.setModel(bareModel.get());
            QApplication::processEvents();
            (void)bare.viewport()->grab();
            rounds.add("bare view open", bench::threadCpuSeconds() - t0);
            rounds.add("bare view heap", bench::heapBytes() - heap0);
        }
        const int listBefore = listPaints.paints, bareBefore = barePaints.paints;
        rounds.add("programs step", bench::frameSteps(list, listPaints, kSteps, kStepPx));
        rounds.add("bare view step", bench::frameSteps(&bare, barePaints, kSteps, kStepPx));
        rounds.add("programs painted step", bench::grabSteps(list, kSteps, kStepPx));
        rounds.add("bare view painted step", bench::grabSteps(&bare, kSteps, kStepPx));
        if (listPaints.paints - listBefore < kSteps || barePaints.paints - bareBefore < kSteps)
            state.SkipWithError("a scroll step painted nothing");
    }
    state.counters["open_ms"] = rounds.median("programs open") * 1e3;
    state.counters["bare_open_ms"] = rounds.median("bare view open") * 1e3;
    state.counters["step_us"] = rounds.median("programs step") * 1e6;
    state.counters["bare_step_us"] = rounds.median("bare view step") * 1e6;
    // The heap of the median round: the process's other threads allocate
    // and free meanwhile, by some KB either way.
    const double listHeap = rounds.median("programs heap"), bareHeap = rounds.median("bare view heap");
    state.counters["heap_kb"] = listHeap / 1024;
    state.counters["bare_heap_kb"] = bareHeap / 1024;
    state.counters["heap_ratio"] = bareHeap > 0 ? listHeap / bareHeap : 0;
    rounds.report(state, "programs", "programs open", "bare view open", "open_ratio");
    rounds.report(state, "programs", "programs step", "bare view step", "step_ratio");
    rounds.report(state, "programs", "programs painted step", "bare view painted step", "painted_step_ratio");
}
BENCHMARK(BM_ProgramsOpenAndScrollVsBareView)->Arg(300)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_ProgramsStateRepliesVsBareView(benchmark::State& state) {
    const int n = int(state.range(0));
    constexpr int kReplies = 40;
    World w(n, 0);
    ScenarioManagement& scenarios = bench::engine().services().scenarioManagement;
    auto* dialog = openDialog<SmartScenarioDialog>(w.app.get(), w.app->context(), *w.building);
    QApplication::processEvents();
    QListView* list = dialog->list();
    BarePrograms bareModel(n);
    QWidget bareWindow;
    QListView bare;
    bare.setModel(&bareModel);
    bareLike(bareWindow, bare, *list);
    QApplication::processEvents();

    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        {
            const double t0 = bench::threadCpuSeconds();
            for (int i = 0; i < kReplies; ++i) {
                const int row = i % 8;  // rows that show
                scenarios.handleCommand(*w.main, CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE,
                                        Json{{"r", 1}, {"id", 1765000000 + row}, {"active", (round + i) % 4}});
                QApplication::processEvents();
                (void)list->viewport()->grab();
            }
            rounds.add("programs reply", (bench::threadCpuSeconds() - t0) / kReplies);
        }
        {
            const double t0 = bench::threadCpuSeconds();
            for (int i = 0; i < kReplies; ++i) {
                bareModel.setActive(i % 8, (round + i) % 4);
                QApplication::processEvents();
                (void)bare.viewport()->grab();
            }
            rounds.add("bare view reply", (bench::threadCpuSeconds() - t0) / kReplies);
        }
        ++round;
    }
    state.counters["reply_ms"] = rounds.median("programs reply") * 1e3;
    state.counters["bare_reply_ms"] = rounds.median("bare view reply") * 1e3;
    rounds.report(state, "programs", "programs reply", "bare view reply", "reply_ratio");
}
BENCHMARK(BM_ProgramsStateRepliesVsBareView)->Arg(1000)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_SceneListOpenAndScrollVsBareView(benchmark::State& state) {
    const int n = int(state.range(0));
    World w(0, n);
    auto* dialog = openDialog<ScenarioDialog>(w.app.get(), w.app->context(), *w.building);
    QApplication::processEvents();
    QListView* grid = dialog->grid();
    bench::PaintCounter listPaints(grid->viewport());
    // The bare view: the same cells, picture and name.
    const QSize cell = grid->gridSize();
    const int side = std::max(8, cell.width() - 3 * ThemeManager::metrics.gap);
    QWidget bareWindow;
    QListView bare;
    bare.setViewMode(QListView::IconMode);
    bare.setMovement(QListView::Static);
    bare.setResizeMode(QListView::Adjust);
    bare.setUniformItemSizes(true);
    bare.setGridSize(cell);
    bare.setIconSize(QSize(side, side));
    bareLike(bareWindow, bare, *grid);
    bench::PaintCounter barePaints(bare.viewport());
    std::unique_ptr<QStandardItemModel> bareModel;

    bench::Rounds rounds;
    for (auto _ : state) {
        {
            dialog->model()->reset({});
            QApplication::processEvents();
            bench::aFrame();  // the emptied list painted on its window's next frame
            const double heap0 = bench::heapBytes();
            const double t0 = bench::threadCpuSeconds();
            dialog->rebuildIfChanged();
            QApplication::processEvents();
            (void)grid->viewport()->grab();
            rounds.add("scenes open", bench::threadCpuSeconds() - t0);
            rounds.add("scenes heap", bench::heapBytes() - heap0);
        }
        {
            bare.setModel(nullptr);
            bareModel.reset();
            QApplication::processEvents();
            bench::aFrame();  // as the list waits
            const double heap0 = bench::heapBytes();
            const double t0 = bench::threadCpuSeconds();
            auto m = std::make_unique<QStandardItemModel>();
            const QIcon icon(imagePixmap(ImagesList::Scenario, QSize(side, side)));
            for (const auto& s : w.building->scenarios) m->appendRow(new QStandardItem(icon, s->name));
            bare.setModel(m.get());
            bareModel = std::move(m);
            QApplication::processEvents();
            (void)bare.viewport()->grab();
            rounds.add("bare view open", bench::threadCpuSeconds() - t0);
            rounds.add("bare view heap", bench::heapBytes() - heap0);
        }
        const int listBefore = listPaints.paints, bareBefore = barePaints.paints;
        rounds.add("scenes step", bench::frameSteps(grid, listPaints, kSteps, kStepPx));
        rounds.add("bare view step", bench::frameSteps(&bare, barePaints, kSteps, kStepPx));
        rounds.add("scenes painted step", bench::grabSteps(grid, kSteps, kStepPx));
        rounds.add("bare view painted step", bench::grabSteps(&bare, kSteps, kStepPx));
        if (listPaints.paints - listBefore < kSteps || barePaints.paints - bareBefore < kSteps)
            state.SkipWithError("a scroll step painted nothing");
    }
    state.counters["open_ms"] = rounds.median("scenes open") * 1e3;
    state.counters["bare_open_ms"] = rounds.median("bare view open") * 1e3;
    state.counters["step_us"] = rounds.median("scenes step") * 1e6;
    state.counters["bare_step_us"] = rounds.median("bare view step") * 1e6;
    // The heap of the median round: the process's other threads allocate
    // and free meanwhile, by some KB either way.
    const double listHeap = rounds.median("scenes heap"), bareHeap = rounds.median("bare view heap");
    state.counters["heap_kb"] = listHeap / 1024;
    state.counters["bare_heap_kb"] = bareHeap / 1024;
    state.counters["heap_ratio"] = bareHeap > 0 ? listHeap / bareHeap : 0;
    rounds.report(state, "scenes", "scenes open", "bare view open", "open_ratio");
    rounds.report(state, "scenes", "scenes step", "bare view step", "step_ratio");
    rounds.report(state, "scenes", "scenes painted step", "bare view painted step", "painted_step_ratio");
}
BENCHMARK(BM_SceneListOpenAndScrollVsBareView)->Arg(200)->Iterations(9)->Unit(benchmark::kMillisecond);

// The scene list's 3 s tick over an unchanged list of 1,000 scenes (the
// building looked up, its list compared with the one shown, nothing
// rebuilt), against the bare comparison of the same list with a held copy
// of what is shown (each entry's record and name), in interleaved rounds.
void BM_SceneListTickVsBareComparison(benchmark::State& state) {
    constexpr int kScenes = 1000;
    constexpr int kTicks = 2000;
    World w(0, kScenes);
    Building* building = w.building;
    auto* dialog = openDialog<ScenarioDialog>(w.app.get(), w.app->context(), *building);
    QApplication::processEvents();

    std::vector<std::pair<std::shared_ptr<Scenario>, QString>> shown;
    for (const auto& s : building->scenarios) shown.emplace_back(s, s->name);
    const auto bareSame = [&] {
        const auto& list = building->scenarios;
        if (list.size() != shown.size()) return false;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] != shown[i].first || list[i]->name != shown[i].second) return false;
        return true;
    };

    bench::Rounds rounds;
    int rebuilt = 0, differ = 0;
    for (auto _ : state) {
        {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kTicks; ++i) rebuilt += dialog->rebuildIfChanged() ? 1 : 0;
            rounds.add("scene tick", secondsSince(t0) / kTicks);
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kTicks; ++i) differ += bareSame() ? 0 : 1;
            rounds.add("bare comparison", secondsSince(t0) / kTicks);
        }
    }
    benchmark::DoNotOptimize(differ);
    if (rebuilt != 0) state.SkipWithError("the unchanged list was rebuilt");
    state.counters["scene_tick_us"] = rounds.median("scene tick") * 1e6;
    state.counters["bare_compare_us"] = rounds.median("bare comparison") * 1e6;
    rounds.report(state, "scene list", "scene tick", "bare comparison", "tick_ratio");
}
BENCHMARK(BM_SceneListTickVsBareComparison)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
