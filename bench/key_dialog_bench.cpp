// The remote's key dialog of a remote of 40 rows of key groups: the time from
// making the dialog to its first paint, against a bare widget tree of the
// same buttons (a scroll area with one row of plain buttons per key-group
// row) in a window of the same size, in interleaved rounds; and the dialog
// of a remote without rows, which is the frame's own cost; and the same
// buttons in a dialog frame, the floor with the frame's cost in it. Offscreen,
// nothing leaves the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "app/engine.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/items/family_registry.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/context/shell_context.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "bench_shell.h"

#include <chrono>
#include <memory>

using namespace mahal;

namespace {

constexpr int kRows = 40;
const QSize kWindow(1024, 700);

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Rows of every kind in turn, as many groups in a row as fit its 12 units.
std::shared_ptr<URRemote> remoteOfRows(int rows) {
    auto r = std::make_shared<URRemote>(&bench::engine().session(), 0, 1, QStringLiteral("ریموت"));
    int kind = 0;
    for (int i = 0; i < rows; ++i) {
        URRow row;
        std::int64_t used = 0;
        while (true) {
            const auto k = URLayouts(kind % kLayoutKindCount);
            if (used + layoutFlex(k) > kRowUnits) break;
            row.layouts.push_back(URLayout::fromType(k));
            used += layoutFlex(k);
            ++kind;
        }
        if (row.layouts.empty()) {
            row.layouts.push_back(URLayout::fromType(URLayouts(kind % kLayoutKindCount)));
            ++kind;
        }
        r->rows.push_back(std::move(row));
    }
    return r;
}

// One row of plain buttons per key-group row.
QWidget* plainButtonRows(const std::vector<int>& buttonsPerRow) {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    for (int n : buttonsPerRow) {
        auto* line = new QHBoxLayout();
        for (int b = 0; b < n; ++b) line->addWidget(new QPushButton(QStringLiteral("1"), body));
        col->addLayout(line);
    }
    return body;
}

// The same plain buttons in a dialog frame of the key dialog's size: what
// any dialog of these buttons costs (the frame grabs and blurs the window
// behind it once), the floor the key dialog is weighed against as well.
class FramedButtons : public BaseDialogStructure {
public:
    FramedButtons(const std::vector<int>& buttonsPerRow, std::size_t rows)
        : BaseDialogStructure({.title = QStringLiteral("ریموت"),
                               .portraitSize = [rows](QSize w) { return IRRemoteDialog::sizeFor(w, rows); },
                               .landscapeSize = [rows](QSize w) { return IRRemoteDialog::sizeFor(w, rows); }}) {
        auto* outer = new QVBoxLayout(content());
        auto* scroll = new QScrollArea(content());
        scroll->setWidgetResizable(true);
        scroll->setWidget(plainButtonRows(buttonsPerRow));
        outer->addWidget(scroll);
    }
};

void BM_KeyDialogVsBareButtons(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    QWidget window;
    window.resize(kWindow);
    window.show();
    Building building(QStringLiteral("bench"), 1);
    Item generic;
    generic.id = 1;
    auto item = std::dynamic_pointer_cast<UniversalRemote>(
        bench::engine().families().make(ItemTypes::UniversalIRRemote, generic));
    const auto remote = remoteOfRows(int(state.range(0)));
    // The buttons each row's groups draw, for the bare tree.
    std::vector<int> buttonsPerRow;
    {
        for (URRow& row : remote->rows) {
            int n = 0;
            for (URLayout& l : row.layouts) {
                std::unique_ptr<URLayoutView> v(getWidget(l, nullptr));
                n += int(v->buttons().size());
            }
            buttonsPerRow.push_back(n);
        }
    }
    bench::Rounds rounds;
    for (auto _ : state) {
        {
            const auto t0 = std::chrono::steady_clock::now();
            auto* d = openDialog<IRRemoteDialog>(&window, bench::shell(), item.get(), remote, building);
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("key dialog", secondsSince(t0));
            DialogStack::of(&window)->close(d);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            auto* scroll = new QScrollArea(&window);
            scroll->setWidgetResizable(true);
            scroll->setWidget(plainButtonRows(buttonsPerRow));
            scroll->setGeometry(362, 0, 300, 700);
            scroll->show();
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("bare buttons", secondsSince(t0));
            delete scroll;
            QApplication::processEvents();
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            auto* d = openDialog<FramedButtons>(&window, buttonsPerRow, remote->rows.size());
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("framed buttons", secondsSince(t0));
            DialogStack::of(&window)->close(d);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    state.counters["key_dialog_ms"] = rounds.median("key dialog") * 1e3;
    state.counters["bare_ms"] = rounds.median("bare buttons") * 1e3;
    state.counters["framed_ms"] = rounds.median("framed buttons") * 1e3;
    rounds.report(state, "key dialog", "key dialog", "bare buttons", "open_ratio");
    rounds.report(state, "key dialog", "key dialog", "framed buttons", "framed_ratio");
}
// 40 rows, and none: the frame alone (its blurred backdrop, title and bars).
BENCHMARK(BM_KeyDialogVsBareButtons)->Arg(kRows)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
