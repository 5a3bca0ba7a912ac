// The remote's key dialog of a remote of 40 rows of key groups: the time from
// making the dialog to its first paint, against a bare widget tree of the
// same buttons (a scroll area with one row of plain buttons per key-group
// row) in a window of the same size, in interleaved rounds; and the dialog
// of a remote without rows, which is the frame's own cost; and the same
// buttons in a dialog frame, the floor with the frame's cost in it. And the
// frame alone (BM_DialogFrameVsBareFrame): a frame of the key dialog's size
// with nothing in it, against a bare frame of plain Qt widgets that draws
// what the frame draws. Offscreen, nothing leaves the machine.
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
#include "ui/theme/theme_manager.h"
#include "ui/widgets/blur.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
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

// A frame with nothing in it: the frame's own cost, at the key dialog's size
// for a remote without rows.
class EmptyFrame : public BaseDialogStructure {
public:
    EmptyFrame()
        : BaseDialogStructure({.title = QStringLiteral("ریموت"),
                               .portraitSize = [](QSize w) { return IRRemoteDialog::sizeFor(w, 0); },
                               .landscapeSize = [](QSize w) { return IRRemoteDialog::sizeFor(w, 0); }}) {}
};

// The bare frame: what a dialog's frame must draw, in plain Qt. Over the
// whole window, the window as it was, blurred once (by the frame's own blur,
// whose picture the screens show) under the barrier colour; on it an opaque
// rounded surface with its outline; in that a header of a flat close button
// and the title, and an empty content box.
class BareFrame : public QWidget {
public:
    BareFrame(QWidget* window, const QString& title) : QWidget(window) {
        const ThemeManager& t = DialogOverlay::theme();
        // The blur is the frame's own (its picture is what every dialog
        // shows), made here on this thread.
        backdrop_ = pixmapOfBlurred(
            blurredPicture(window->grab().toImage(), ThemeManager::metrics.dialogBlur, t.dialogBarrier));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(window->rect());
        auto* surface = new Surface(this);
        surface->setGeometry(BaseDialogStructure::frameRect(
            {.portraitSize = [](QSize w) { return IRRemoteDialog::sizeFor(w, 0); },
             .landscapeSize = [](QSize w) { return IRRemoteDialog::sizeFor(w, 0); }},
            window->size()));
        const auto& m = ThemeManager::metrics;
        auto* col = new QVBoxLayout(surface);
        col->setSpacing(0);
        col->setContentsMargins(m.dialogBorder, m.dialogBorder, m.dialogBorder, m.dialogBorder);
        auto* header = new QHBoxLayout();
        auto* close = new QPushButton(surface);
        close->setFlat(true);
        close->setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
        header->addWidget(close);
        auto* label = new QLabel(title, surface);
        QFont f = label->font();
        f.setPixelSize(m.dialogTitlePx);
        label->setFont(f);
        label->setMargin(m.dialogTitleMargin);
        header->addWidget(label, 1);
        col->addLayout(header);
        col->addWidget(new QWidget(surface), 1);
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(rect(), backdrop_); }

private:
    class Surface : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            const ThemeManager& t = DialogOverlay::theme();
            const auto& m = ThemeManager::metrics;
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal half = m.dialogBorder / 2.0;
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m.dialogRadius, m.dialogRadius);
            p.fillPath(shape, t.dialogSurface);
            p.setPen(QPen(t.dialogBorder, m.dialogBorder));
            p.drawPath(shape);
        }
    };
    QPixmap backdrop_;
};

void BM_DialogFrameVsBareFrame(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    QWidget window;
    window.resize(kWindow);
    window.show();
    QApplication::processEvents();
    bench::Rounds rounds;
    for (auto _ : state) {
        {
            const auto t0 = std::chrono::steady_clock::now();
            auto* d = openDialog<EmptyFrame>(&window);
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("frame", secondsSince(t0));
            DialogStack::of(&window)->close(d);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            auto* bare = new BareFrame(&window, QStringLiteral("ریموت"));
            QApplication::processEvents();
            (void)window.grab();
            rounds.add("bare frame", secondsSince(t0));
            delete bare;
            QApplication::processEvents();
        }
    }
    state.counters["frame_ms"] = rounds.median("frame") * 1e3;
    state.counters["bare_frame_ms"] = rounds.median("bare frame") * 1e3;
    rounds.report(state, "dialog frame", "frame", "bare frame", "frame_ratio");
}
BENCHMARK(BM_DialogFrameVsBareFrame)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
