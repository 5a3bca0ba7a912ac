// The remote list's grid of 500 remotes on one transmitter: the time from
// building the grid's tiles (each remote's icon, name and actions) to their
// first paint, against a bare grid of as many plain buttons (a scroll area
// with a grid layout of four columns) of the same size, in interleaved
// rounds. Offscreen, nothing leaves the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "ui/building_page_support.h"

#include "app/engine.h"
#include "core/l10n/localization.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/session.h"
#include "support/model_support.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/context/shell_context.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include "bench_shell.h"

#include <chrono>
#include <memory>

using namespace mahal;

namespace {

constexpr int kRemotes = 500;
const QSize kWindow(1024, 700);

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RemoteListVsBareButtons(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    auto user = test::fixtureHome();
    test::LoggedIn login(user);
    Building& b = *user->buildings[0];
    test::addItem(b, ItemTypes::UniversalIRRemote, 301, 11, QStringLiteral("فرستنده"));
    for (int i = 0; i < int(state.range(0)); ++i) {
        auto r = std::make_shared<URRemote>(&bench::engine().session(), b.id, 301, QStringLiteral("ریموت %1").arg(i + 1), 11);
        r->viewType = 1 + i % 19;
        b.remotes->remotes.push_back(r);
    }
    QWidget window;
    window.resize(kWindow);
    window.show();
    auto* list = openDialog<UniversalRemoteDialog>(&window, bench::shell(), b);
    QApplication::processEvents();
    const QSize area = list->grid()->parentWidget()->size();  // the scroll area's viewport
    bench::Rounds rounds;
    for (auto _ : state) {
        {
            // The tiles before go first, outside the time (the bare grid is
            // deleted outside it too).
            list->grid()->setTiles({});
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const auto t0 = std::chrono::steady_clock::now();
            list->rebuild();
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("remote list", secondsSince(t0));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            auto* scroll = new QScrollArea(&window);
            scroll->setWidgetResizable(true);
            auto* body = new QWidget();
            auto* grid = new QGridLayout(body);
            for (int i = 0; i < int(state.range(0)); ++i) {
                auto* button = new QPushButton(QStringLiteral("ریموت %1").arg(i + 1), body);
                button->setMinimumHeight(area.width() / 4);
                grid->addWidget(button, i / 4, i % 4);
            }
            scroll->setWidget(body);
            scroll->setGeometry(QRect(QPoint(60, 110), area));
            scroll->show();
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("bare buttons", secondsSince(t0));
            delete scroll;
            QApplication::processEvents();
        }
    }
    DialogStack::of(&window)->close(list);
    QApplication::processEvents();
    state.counters["list_ms"] = rounds.median("remote list") * 1e3;
    state.counters["bare_ms"] = rounds.median("bare buttons") * 1e3;
    rounds.report(state, "remote list", "remote list", "bare buttons", "build_ratio");
}
BENCHMARK(BM_RemoteListVsBareButtons)->Arg(kRemotes)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
