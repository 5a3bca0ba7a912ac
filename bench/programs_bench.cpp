// The programs dialog and the scene list over 1,000 entries. The programs: one step is a
// board's state reply for one program (through the scenario reply manager)
// and the list painted again, against a bare list view of the same labels
// with one label changed and painted, in a window of the same size, in
// interleaved rounds. Offscreen, nothing leaves the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"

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
#include "ui/scenarios/scenario_dialog.h"
#include "ui/scenarios/smart_scenario_dialog.h"
#include "ui/shell/my_app.h"

#include <QApplication>
#include <QListView>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace mahal;

namespace {

constexpr int kPrograms = 1000;
constexpr int kSteps = 40;
const QSize kWindow(1024, 700);

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

QString label(int i) { return QStringLiteral("برنامه شماره %1 چراغ های حیاط").arg(i); }

void BM_ProgramsStateRepliesVsBareList(benchmark::State& state) {
    auto user = std::make_shared<User>();
    user->id = 12;
    auto home = std::make_unique<Building>(QStringLiteral("Home"), 5);
    auto board = std::make_unique<KnxDevice>(4353, 7, QStringLiteral("M7"));
    board->building = home.get();
    home->device_id = 7;
    KnxDevice* main = board.get();
    home->devices.push_back(std::move(board));
    Building* building = home.get();
    for (int i = 0; i < kPrograms; ++i) {
        auto s = std::make_shared<SmartScenario>();
        s->id = QString::number(1765000000 + i);
        s->name = label(i);
        s->active = i % 4;
        building->smartScenarios.push_back(s);
    }
    user->buildings.push_back(std::move(home));
    bench::engine().auth().setUser(user);
    ScenarioManagement& scenarios = bench::engine().services().scenarioManagement;

    test::FakeLogin login;
    MyApp::Options o;
    o.engine = bench::engine().parts();
    o.login = &login;
    MyApp app(o);
    app.applyLanguage(Language::Fa);
    app.resize(kWindow);
    app.show();
    auto* dialog = openDialog<SmartScenarioDialog>(&app, app.context(), *building);
    QApplication::processEvents();

    QStringList labels;
    for (int i = 0; i < kPrograms; ++i) labels << label(i);
    QStringListModel bareModel(labels);
    QListView bare;
    bare.setModel(&bareModel);
    bare.resize(450, kWindow.height());
    bare.show();
    QApplication::processEvents();

    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kSteps; ++i) {
                const int row = i % 8;  // rows that show
                scenarios.handleCommand(*main, CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE,
                                        Json{{"r", 1}, {"id", 1765000000 + row}, {"active", (round + i) % 4}});
                QApplication::processEvents();
                (void)dialog->list()->viewport()->grab();
            }
            rounds.add("programs step", secondsSince(t0) / kSteps);
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kSteps; ++i) {
                const int row = i % 8;
                bareModel.setData(bareModel.index(row), label(row + (round + i) % 4));
                QApplication::processEvents();
                (void)bare.viewport()->grab();
            }
            rounds.add("bare list step", secondsSince(t0) / kSteps);
        }
        ++round;
    }
    state.counters["programs_step_ms"] = rounds.median("programs step") * 1e3;
    state.counters["bare_step_ms"] = rounds.median("bare list step") * 1e3;
    rounds.report(state, "programs", "programs step", "bare list step", "state_step_ratio");
    app.dialogs().closeAll();
    QApplication::processEvents();
    bench::engine().auth().setUser(nullptr);
}
BENCHMARK(BM_ProgramsStateRepliesVsBareList)->Iterations(7)->Unit(benchmark::kMillisecond);

// The scene list's 3 s tick over an unchanged list of 1,000 scenes (the
// building looked up, its list compared with the one shown, nothing
// rebuilt), against the bare comparison of the same list with a held copy
// of what is shown (each entry's record and name), in interleaved rounds.
void BM_SceneListTickVsBareComparison(benchmark::State& state) {
    constexpr int kScenes = 1000;
    constexpr int kTicks = 2000;
    auto user = std::make_shared<User>();
    user->id = 12;
    auto home = std::make_unique<Building>(QStringLiteral("Home"), 5);
    Building* building = home.get();
    for (int i = 0; i < kScenes; ++i) {
        auto s = std::make_shared<Scenario>();
        s->id = QString::number(100000 + i);
        s->name = QStringLiteral("سناریو شماره %1").arg(i);
        building->scenarios.push_back(s);
    }
    user->buildings.push_back(std::move(home));
    bench::engine().auth().setUser(user);

    test::FakeLogin login;
    MyApp::Options o;
    o.engine = bench::engine().parts();
    o.login = &login;
    MyApp app(o);
    app.applyLanguage(Language::Fa);
    app.resize(kWindow);
    app.show();
    auto* dialog = openDialog<ScenarioDialog>(&app, app.context(), *building);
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
    app.dialogs().closeAll();
    QApplication::processEvents();
    bench::engine().auth().setUser(nullptr);
}
BENCHMARK(BM_SceneListTickVsBareComparison)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
