// The remote list of 100 remotes on one transmitter against a bare Qt item
// view of the same rows (an icon-mode list view whose cells are the grid's
// cells, each the remote's picture and name on a tile's rounded face of
// the tile's colour), in a viewport of the same size, in interleaved rounds:
// - "open": the list's cells set (UniversalRemoteDialog::rebuild) and its
//   first frame painted, against the bare model built, set, laid out and
//   its first frame painted (each frame showing the cells), then each
//   viewport painted whole;
// - "scroll step": the bar moved 40 px and the events run (the exposed
//   part painted), down to the end and back; "painted step": the same
//   with the viewport painted whole each time;
// and the heap each holds for its rows, and the widgets the list holds
// when opened and once scrolled to the end and back.
// CPU time of the GUI thread. Offscreen, nothing leaves the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"
#include "list_bench.h"

#include "app/engine.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/session.h"
#include "model/user.h"
#include "services/auth.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/items/universal_remote/remote_icon.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/dialog_stack.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <benchmark/benchmark.h>

#include "bench_shell.h"

#include <memory>

using namespace mahal;

namespace {

constexpr int kRemotes = 100;
constexpr int kSteps = 60;
constexpr int kStepPx = 40;
const QSize kWindow(1024, 700);

QString remoteName(int i) { return QStringLiteral("ریموت %1").arg(i + 1); }

// The bare view's cell: the tile's face (a rounded rectangle of the tile's
// colour and corner), then Qt's own picture and name.
class FaceDelegate : public QStyledItemDelegate {
public:
    FaceDelegate(int cell, QObject* parent) : QStyledItemDelegate(parent), cell_(cell) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {cell_, cell_}; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ButtonStyle& face = DialogOverlay::theme().simpleButtonStyle;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(face.background);
        p->drawRoundedRect(QRectF(option.rect), face.radius, face.radius);
        p->restore();
        QStyledItemDelegate::paint(p, option, index);
    }

private:
    int cell_;
};

void BM_RemoteListVsBareItemView(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    const int n = int(state.range(0));
    auto user = std::make_shared<User>();
    user->id = 12;
    user->buildings.push_back(std::make_unique<Building>(QStringLiteral("خانه"), 101));
    Building& b = *user->buildings[0];
    b.isAdmin = true;
    {
        Item generic;
        generic.id = 301;
        generic.building_id = b.id;
        generic.region_id = 11;
        generic.storedName = QStringLiteral("فرستنده");
        b.items.push_back(bench::engine().families().make(ItemTypes::UniversalIRRemote, generic));
    }
    bench::engine().auth().setUser(user);
    for (int i = 0; i < n; ++i) {
        auto r = std::make_shared<URRemote>(&bench::engine().session(), b.id, 301, remoteName(i), 11);
        r->viewType = 1 + i % 19;
        b.remotes->remotes.push_back(r);
    }
    QWidget window;
    window.resize(kWindow);
    window.show();
    auto* list = openDialog<UniversalRemoteDialog>(&window, bench::shell(), b);
    QApplication::processEvents();
    auto* scroll = list->findChild<QScrollArea*>(QStringLiteral("remotesScroll"));
    // The grid paints the rows (over the frame beneath it, opaque): a step
    // has painted when it has.
    bench::PaintCounter listPaints(list->grid());

    // The bare view: the same cells, pictures and names.
    const int width = list->grid()->width();
    const int columns = remoteListColumns(width);
    const int cell = (width - 2 * RemoteGrid::kGap - (columns - 1) * RemoteGrid::kGap) / columns;
    const int side = ThemeManager::metrics.dialogButtonIcon * 2;
    QListView bare;
    bare.setViewMode(QListView::IconMode);
    bare.setMovement(QListView::Static);
    bare.setResizeMode(QListView::Adjust);
    bare.setUniformItemSizes(true);
    bare.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bare.setGridSize(QSize(cell + RemoteGrid::kGap, cell + RemoteGrid::kGap));
    bare.setIconSize(QSize(side, side));
    bare.setItemDelegate(new FaceDelegate(cell, &bare));
    bare.resize(scroll->size());
    bare.show();
    bench::PaintCounter barePaints(bare.viewport());
    std::unique_ptr<QStandardItemModel> bareModel;
    const auto buildBare = [&] {
        auto m = std::make_unique<QStandardItemModel>();
        for (int i = 0; i < n; ++i)
            m->appendRow(new QStandardItem(QIcon(imagePixmap(RemoteIcon(1 + i % 19).image(), QSize(side, side))),
                                           remoteName(i)));
        bare.setModel(m.get());
        // Laid out now: its first frame shows the cells, as the list's does.
        bare.doItemsLayout();
        bareModel = std::move(m);
    };
    buildBare();
    QApplication::processEvents();

    bench::Rounds rounds;
    double listHeap = 0, bareHeap = 0;
    int widgets = 0, widgetsScrolled = 0;
    for (auto _ : state) {
        {
            // The tiles before go first, outside the time.
            list->grid()->setTiles({});
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double heap0 = bench::heapBytes();
            const int listOpened = listPaints.paints;
            const double t0 = bench::threadCpuSeconds();
            list->rebuild();
            QApplication::processEvents();
            bench::untilPainted(listPaints, listOpened);
            (void)scroll->viewport()->grab();
            rounds.add("remote list open", bench::threadCpuSeconds() - t0);
            listHeap = bench::heapBytes() - heap0;
            widgets = int(scroll->findChildren<QWidget*>().size());
        }
        {
            bare.setModel(nullptr);
            bareModel.reset();
            QApplication::processEvents();
            const double heap0 = bench::heapBytes();
            const int bareOpened = barePaints.paints;
            const double t0 = bench::threadCpuSeconds();
            buildBare();
            QApplication::processEvents();
            bench::untilPainted(barePaints, bareOpened);
            (void)bare.viewport()->grab();
            rounds.add("bare view open", bench::threadCpuSeconds() - t0);
            bareHeap = bench::heapBytes() - heap0;
        }
        const int listBefore = listPaints.paints, bareBefore = barePaints.paints;
        rounds.add("remote list step", bench::scrollSteps(scroll, listPaints, kSteps, kStepPx));
        rounds.add("bare view step", bench::scrollSteps(&bare, barePaints, kSteps, kStepPx));
        rounds.add("remote list painted step", bench::grabSteps(scroll, kSteps, kStepPx));
        rounds.add("bare view painted step", bench::grabSteps(&bare, kSteps, kStepPx));
        widgetsScrolled = int(scroll->findChildren<QWidget*>().size());
        if (listPaints.paints - listBefore < kSteps || barePaints.paints - bareBefore < kSteps)
            state.SkipWithError("a scroll step painted nothing");
    }
    DialogStack::of(&window)->close(list);
    QApplication::processEvents();
    bench::engine().auth().setUser(nullptr);
    state.counters["open_ms"] = rounds.median("remote list open") * 1e3;
    state.counters["bare_open_ms"] = rounds.median("bare view open") * 1e3;
    state.counters["step_us"] = rounds.median("remote list step") * 1e6;
    state.counters["bare_step_us"] = rounds.median("bare view step") * 1e6;
    state.counters["heap_kb"] = listHeap / 1024;
    state.counters["bare_heap_kb"] = bareHeap / 1024;
    state.counters["heap_ratio"] = bareHeap > 0 ? listHeap / bareHeap : 0;
    state.counters["widgets"] = widgets;
    state.counters["widgets_scrolled"] = widgetsScrolled;
    rounds.report(state, "remote list", "remote list open", "bare view open", "open_ratio");
    rounds.report(state, "remote list", "remote list step", "bare view step", "step_ratio");
    rounds.report(state, "remote list", "remote list painted step", "bare view painted step", "painted_step_ratio");
}
BENCHMARK(BM_RemoteListVsBareItemView)->Arg(kRemotes)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
