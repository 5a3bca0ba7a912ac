// What the event loop and the memory bear when a source answers far beyond
// anything real, against the same work with a normal answer in the same run:
// - the IR brand database answering a brand list of 200,000 brands (a real
//   database: a few hundred) and the brand choice opened on it;
// - a program file on the main board holding 100,000 conditions (a real
//   program: a few dozen), read as a board read takes it and opened in the
//   program view;
// - a scene whose name runs to 3,000 characters, being edited: the building
//   page in recording, and the name dialog of its done button.
// Each case runs on the event loop as the program does; a 1 ms timer notes
// the longest time the loop went without turning, and the process's peak
// resident memory is noted from a reset before the case. Offscreen, on
// loopback only (run inside unshare --net).
#include "gui_bench_main.h"

#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "services/http_client.h"
#include "support/account_settings.h"
#include "support/fake_login.h"
#include "support/state_guards.h"
#include "ui/building_page_support.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"
#include "ui/pages/building_page.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using namespace mahal;

namespace {

const QSize kWindow(1024, 700);

// The kernel's peak resident set of this process, in MB (VmHWM), and its
// reset to the present resident set.
double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}
double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Figures {
    double longestWaitMs = 0;
    double memoryMb = 0;  // the peak above the resident set before the case
    double wallMs = 0;
};

// Runs work on the event loop (posted, as a reply's arrival is) and turns
// the loop until done says so, noting the longest wait between two turns.
Figures onTheLoop(const std::function<void()>& work, const std::function<bool()>& done) {
    QApplication::processEvents();
    resetPeak();
    const double before = residentMb();
    Figures f;
    QElapsedTimer since, wall;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        f.longestWaitMs = std::max(f.longestWaitMs, double(since.nsecsElapsed()) / 1e6);
        since.restart();
    });
    since.start();
    wall.start();
    tick.start();
    QTimer::singleShot(0, work);
    if (!QTest::qWaitFor(done, 600000)) std::printf("  (the case did not end within 600 s)\n");
    // What the answer leaves to paint and lay out is part of it.
    for (int i = 0; i < 20; ++i) QTest::qWait(5);
    tick.stop();
    f.longestWaitMs = std::max(f.longestWaitMs, double(since.nsecsElapsed()) / 1e6);
    f.wallMs = double(wall.nsecsElapsed()) / 1e6 - 100;
    f.memoryMb = peakMb() - before;
    return f;
}

void report(benchmark::State& state, const char* what, const Figures& hostile, const Figures& normal) {
    std::printf("%s: longest loop wait %.1f ms (normal %.1f ms), memory %+.1f MB (normal %+.1f MB), "
                "time %.0f ms (normal %.0f ms)\n",
                what, hostile.longestWaitMs, normal.longestWaitMs, hostile.memoryMb, normal.memoryMb, hostile.wallMs,
                normal.wallMs);
#ifdef MAHAL_BENCH_LIGHT_FLAGS
    std::printf("  (a test build, compiled at -O1: not a figure; time from a build without MAHAL_TEST_BUILD)\n");
#endif
    std::fflush(stdout);
    state.counters["hostile_wait_ms"] = hostile.longestWaitMs;
    state.counters["normal_wait_ms"] = normal.longestWaitMs;
    state.counters["hostile_mb"] = hostile.memoryMb;
    state.counters["normal_mb"] = normal.memoryMb;
}

std::shared_ptr<User> benchUser() {
    auto u = test::fixtureHome();
    u->role = QStringLiteral("user");
    return u;
}

// The program's window, shown at size in language.
std::unique_ptr<MyApp> shownApp(test::FakeLogin& login, Language language, QSize size = kWindow) {
    MyApp::Options o;
    o.engine = bench::engine().parts();
    o.login = &login;
    auto app = std::make_unique<MyApp>(o);
    app->applyLanguage(language);
    app->resize(size);
    app->show();
    QApplication::processEvents();
    return app;
}

// ---- the brand list ----

void BM_HostileBrandListVsNormal(benchmark::State& state) {
    test::SettingsGuard settings{bench::engine().settings()};
    QTemporaryDir certDir;
    test::AccountServer server(certDir.path().toStdString());
    server.account.mobile = "09123456789";
    if (!server.start()) {
        state.SkipWithError("the account-server peer did not start");
        return;
    }
    HttpClient::manager().clearConnectionCache();
    test::useAccountServer(settings, server);
    auto user = benchUser();
    user->mobile = QString::fromStdString(server.account.mobile);
    user->token = QString::fromStdString(test::AccountServer::sealToken(server.account.token, server.account.mobile));
    bench::engine().auth().setUser(user);
    bench::engine().auth().mobile = user->mobile;
    test::FakeLogin login;
    const auto window = shownApp(login, Language::En);
    MyApp& app = *window;
    const auto brands = [](int n) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 1; i <= n; ++i)
            list.push_back({{"id", i}, {"name", "Brand " + std::to_string(i)}, {"device_id", 1}});
        return list;
    };
    const nlohmann::ordered_json hostileList = brands(200000), normalList = brands(300);
    const auto open = [&](const nlohmann::ordered_json& list) {
        server.irBrands = list;
        IRRemoteBrandSelectorDialog* dialog = nullptr;
        const Figures f = onTheLoop(
            [&] { dialog = openDialog<IRRemoteBrandSelectorDialog>(&app, app.context(), 1, [](const Json&) {}); },
            [&] { return dialog && !dialog->loading(); });
        app.dialogs().closeAll();
        for (int i = 0; i < 10; ++i) QTest::qWait(5);
        return f;
    };
    Figures hostile, normal;
    for (auto _ : state) {
        normal = open(normalList);
        hostile = open(hostileList);
    }
    report(state, "brand list of 200,000 against 300", hostile, normal);
    bench::engine().auth().setUser(nullptr);
    server.stop();
}
BENCHMARK(BM_HostileBrandListVsNormal)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the program file ----

void BM_HostileProgramFileVsNormal(benchmark::State& state) {
    auto user = benchUser();
    bench::engine().auth().setUser(user);
    Building& home = *user->buildings[0];
    test::FakeLogin login;
    const auto window = shownApp(login, Language::Fa);
    MyApp& app = *window;
    const auto file = [](int conditions) {
        Json j = {{"id", "1765000000"}, {"name", "حیاط"}, {"index", 0}, {"delay", 0}};
        j["triggers"] = Json::array({SmartScenarioCondition::make(1)->toJson()});
        j["conditions"] = Json::array();
        for (int i = 0; i < conditions; ++i) j["conditions"].push_back(SmartScenarioCondition::make(1)->toJson());
        j["thenList"] = Json::array();
        return QByteArray::fromStdString(dumpCompact(j));
    };
    const QByteArray hostileFile = file(100000), normalFile = file(10);
    const auto open = [&](const QByteArray& bytes) {
        bool shown = false;
        const Figures f = onTheLoop(
            [&] {
                // What a board read does with the file, then the view.
                auto program = std::make_shared<SmartScenario>();
                program->id = QStringLiteral("1765000000");
                const auto json = parseJson(cleanSceneFileText(bytes));
                if (json && json->is_object()) program->fillFromJson(*json, false);
                openDialog<SmartScenarioViewDialog>(&app, app.context(), program, home);
                shown = true;
            },
            [&] { return shown; });
        app.dialogs().closeAll();
        for (int i = 0; i < 10; ++i) QTest::qWait(5);
        return f;
    };
    Figures hostile, normal;
    for (auto _ : state) {
        normal = open(normalFile);
        hostile = open(hostileFile);
    }
    report(state, "program file of 100,000 conditions against 10", hostile, normal);
    bench::engine().auth().setUser(nullptr);
}
BENCHMARK(BM_HostileProgramFileVsNormal)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the scene name ----

void BM_LongSceneNameEditedVsNormal(benchmark::State& state) {
    test::FakeLogin login;
    const auto edit = [&](const QString& name) {
        auto user = benchUser();
        Building& home = *user->buildings[0];
        home.scenarioMode = true;
        home.recordingScenario->name = name;
        bench::engine().auth().setUser(user);
        bench::engine().auth().selectedBuildingId = home.id;
        const auto window = shownApp(login, Language::Fa, QSize(480, 800));
        MyApp& app = *window;
        bool asked = false;
        const Figures f = onTheLoop(
            [&] {
                app.router().offAllNamed(QStringLiteral("/building"));
                QTimer::singleShot(0, [&] {
                    auto* page = qobject_cast<BuildingPage*>(app.router().currentPage());
                    if (page && page->doneButton()) page->doneButton()->click();
                    asked = true;
                });
            },
            [&] { return asked && qobject_cast<RenameDialog*>(app.dialogs().top()); });
        app.dialogs().closeAll();
        for (int i = 0; i < 10; ++i) QTest::qWait(5);
        bench::engine().auth().setUser(nullptr);
        return f;
    };
    QString longName;
    while (longName.size() < 3000) longName += QStringLiteral("سناریو شب ");
    longName.truncate(3000);
    Figures hostile, normal;
    for (auto _ : state) {
        normal = edit(QStringLiteral("سناریو شب"));
        hostile = edit(longName);
    }
    report(state, "scene name of 3,000 characters edited against 9", hostile, normal);
}
BENCHMARK(BM_LongSceneNameEditedVsNormal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
