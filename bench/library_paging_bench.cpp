// A page of 24 song cards appended to a library list that already holds
// 2,000 (the list's flow, its paging told the page has come, the layout
// done), and a scroll step over the list drawn, against the same cards added
// to a bare flow layout (the layout example's: a row break when the next
// card does not fit) in a bare scroll area and the same step, in
// interleaved rounds. Offscreen; the cards show the program's stand-in
// picture, nothing is fetched.
#include "gui_bench_main.h"
#include "bench_rounds.h"

#include "core/l10n/localization.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_paging.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace mahal;

namespace {

constexpr int kHeld = 2000;
constexpr int kPage = 24;
constexpr int kWindowWidth = 1024;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The floor: Qt's flow layout example, nothing more.
class BareFlow : public QLayout {
public:
    explicit BareFlow(QWidget* parent) : QLayout(parent) { setSpacing(10); setContentsMargins(0, 0, 0, 0); }
    ~BareFlow() override {
        while (QLayoutItem* i = takeAt(0)) delete i;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return doLayout(QRect(0, 0, w, 0), true); }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        doLayout(r, false);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override {
        QSize s;
        for (QLayoutItem* i : items_) s = s.expandedTo(i->minimumSize());
        return s;
    }

private:
    int doLayout(const QRect& r, bool testOnly) const {
        int x = r.x(), y = r.y(), line = 0;
        for (QLayoutItem* item : items_) {
            const QSize s = item->sizeHint();
            int next = x + s.width() + spacing();
            if (next - spacing() > r.right() && line > 0) {
                x = r.x();
                y += line + spacing();
                next = x + s.width() + spacing();
                line = 0;
            }
            if (!testOnly) item->setGeometry(QRect(QPoint(x, y), s));
            x = next;
            line = std::max(line, s.height());
        }
        return y + line - r.y();
    }
    QList<QLayoutItem*> items_;
};

MusicFirstCardWidget* card(int i) {
    return new MusicFirstCardWidget({.id = i,
                                     .title = QStringLiteral("باران شب %1").arg(i),
                                     .subTitle = QStringLiteral("Blue Band %1").arg(i % 40),
                                     .onPressed = [](std::int64_t) {},
                                     .onLongPress = [] {},
                                     .windowWidth = kWindowWidth});
}

// A scroll area in a window, and the body its list is laid in.
struct Window {
    QWidget top;
    QScrollArea* scroll;
    QWidget* body;
    Window() {
        top.resize(kWindowWidth, 700);
        auto* col = new QVBoxLayout(&top);
        col->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(&top);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        body = new QWidget(scroll);
        scroll->setWidget(body);
        col->addWidget(scroll);
        top.show();
    }
    void step(int by) {
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(bar->value() + by > bar->maximum() - 700 ? 0 : bar->value() + by);
        scroll->viewport()->repaint();
    }
};

// The library's list: the flow with its paging, as the tabs hold it.
struct Library : Window {
    MusicCardFlow* flow;
    MusicPaging* paging;
    int made = 0;
    Library() {
        auto* col = new QVBoxLayout(body);
        flow = new MusicCardFlow(body);
        col->addWidget(flow);
        col->addStretch(1);
        // The list never ends and never needs a page here: its paging only
        // looks, as after every page.
        paging = new MusicPaging(scroll, {.ended = [] { return false; }, .loadNext = [](std::uint64_t) {}}, &top);
        for (; made < kHeld; ++made) flow->addCard(card(made));
        QApplication::processEvents();
    }
    void page() {
        for (int i = 0; i < kPage; ++i) flow->addCard(card(made++));
        paging->finished(paging->generation());
        QApplication::processEvents();
    }
};

struct Bare : Window {
    BareFlow* flow;
    QWidget* holder;
    int made = 0;
    Bare() {
        auto* col = new QVBoxLayout(body);
        holder = new QWidget(body);
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        holder->setSizePolicy(p);
        flow = new BareFlow(holder);
        col->addWidget(holder);
        col->addStretch(1);
        for (; made < kHeld; ++made) {
            QWidget* c = card(made);
            c->setParent(holder);
            flow->addWidget(c);
        }
        QApplication::processEvents();
    }
    void page() {
        for (int i = 0; i < kPage; ++i) {
            QWidget* c = card(made++);
            c->setParent(holder);
            flow->addWidget(c);
            c->show();
        }
        QApplication::processEvents();
    }
};

void BM_APageAndAScrollStepOverALongList(benchmark::State& state) {
    AppLocalizations::setCurrent(Language::Fa);
    bench::Rounds rounds;
    Library library;
    Bare bare;
    for (auto _ : state) {
        // Each timing starts with nothing of the other window's left to do.
        QApplication::processEvents();
        auto t0 = std::chrono::steady_clock::now();
        library.page();
        rounds.add("library page", secondsSince(t0));
        QApplication::processEvents();
        t0 = std::chrono::steady_clock::now();
        bare.page();
        rounds.add("bare page", secondsSince(t0));
        QApplication::processEvents();
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) library.step(120);
        rounds.add("library scroll", secondsSince(t0));
        QApplication::processEvents();
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) bare.step(120);
        rounds.add("bare scroll", secondsSince(t0));
    }
    state.counters["page_ms"] = rounds.median("library page") * 1e3;
    state.counters["bare_page_ms"] = rounds.median("bare page") * 1e3;
    rounds.report(state, "library page", "library page", "bare page", "page_ratio");
    rounds.report(state, "library scroll", "library scroll", "bare scroll", "scroll_ratio");
}
BENCHMARK(BM_APageAndAScrollStepOverALongList)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
