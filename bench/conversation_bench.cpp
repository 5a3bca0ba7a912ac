// The ticket conversation page with 3,000 messages, one of them a 2 MB
// word: the time from making the page to its first paint, the time of one
// scroll step (the list moved and painted) from its newest end, and one
// from its oldest end once the whole list has been scrolled through (the
// top reached, again while the top makes more), each against a bare list
// view of the same texts in a window of the same size, in interleaved
// rounds. Offscreen, nothing leaves the machine.
#include "gui_bench_main.h"
#include "bench_rounds.h"
#include "core/l10n/localization.h"
#include "services/ticket_conversation.h"
#include "support/fake_login.h"
#include "ui/pages/ticket_conversation_page.h"
#include "ui/widgets/row_list.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace mahal;

namespace {

constexpr int kMessages = 3000;
constexpr int kScrollSteps = 20;
const QSize kWindow(1024, 700);

const QStringList& texts() {
    static const QStringList list = [] {
        QStringList out;
        out << QString(2 * 1024 * 1024, u'x');
        for (int i = 1; i < kMessages; ++i)
            out << QStringLiteral("پیام شماره %1 درباره چراغ آشپزخانه، www.example.net").arg(i);
        return out;
    }();
    return list;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Moves the bar by a third of a page and paints what shows, kScrollSteps
// times, up from the bottom or down from the top; the mean time of a step.
double scrollSteps(QScrollBar* bar, QWidget* painted, bool fromTop = false) {
    bar->setValue(fromTop ? bar->minimum() : bar->maximum());
    QApplication::processEvents();
    const int step = std::max(1, bar->pageStep() / 3) * (fromTop ? 1 : -1);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kScrollSteps; ++i) {
        bar->setValue(bar->value() + step);
        QApplication::processEvents();
        (void)painted->grab();
    }
    return secondsSince(t0) / kScrollSteps;
}

// Takes the bar to its top until the top stays the top (a list that makes
// older rows as its top is reached grows until all are made).
void scrollThrough(QScrollBar* bar) {
    for (int i = 0; i < kMessages; ++i) {
        bar->setValue(bar->minimum());
        QApplication::processEvents();
        QApplication::processEvents();
        if (bar->value() == bar->minimum()) {
            const int range = bar->maximum();
            QApplication::processEvents();
            if (bar->maximum() == range && bar->value() == bar->minimum()) return;
        }
    }
}

void BM_ConversationPageVsBareList(benchmark::State& state) {
    test::FakeLogin login;
    MyApp::Options o;
    o.engine = bench::engine().parts();
    o.login = &login;
    MyApp app(o);
    app.applyLanguage(Language::Fa);
    app.resize(kWindow);
    app.show();
    Engine& engine = bench::engine();
    bench::Rounds rounds;
    for (auto _ : state) {
        {
            TicketConversationPageController controller(engine.auth(), engine.mainService(), engine.messages());
            const QDateTime when = QDateTime::currentDateTime();
            // Newest first: the 2 MB word is the newest message.
            for (int i = 0; i < kMessages; ++i)
                controller.addPageOfConversation(texts()[i], when, i % 2 == 0, QStringLiteral("پشتیبانی"), false,
                                                 i == kMessages - 1);
            const auto t0 = std::chrono::steady_clock::now();
            auto* page = new TicketConversationPage(app.context(), &controller);
            app.router().push(TicketConversationPage::kName, page);
            QApplication::processEvents();
            (void)app.grab();
            rounds.add("page first paint", secondsSince(t0));
            QScrollBar* bar = page->messageList()->verticalScrollBar();
            rounds.add("page scroll step", scrollSteps(bar, page->messageList()->viewport()));
            scrollThrough(bar);
            rounds.add("page scroll step, scrolled through", scrollSteps(bar, page->messageList()->viewport(), true));
            app.router().back();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        {
            const auto t0 = std::chrono::steady_clock::now();
            QStringListModel model(texts());
            QListView view;
            view.setWordWrap(true);
            view.setModel(&model);
            view.resize(kWindow);
            view.show();
            QApplication::processEvents();
            (void)view.grab();
            rounds.add("bare list first paint", secondsSince(t0));
            rounds.add("bare list scroll step", scrollSteps(view.verticalScrollBar(), view.viewport()));
            rounds.add("bare list scroll step from the top",
                       scrollSteps(view.verticalScrollBar(), view.viewport(), true));
        }
    }
    state.counters["page_first_paint_ms"] = rounds.median("page first paint") * 1e3;
    state.counters["bare_first_paint_ms"] = rounds.median("bare list first paint") * 1e3;
    state.counters["page_step_ms"] = rounds.median("page scroll step") * 1e3;
    state.counters["bare_step_ms"] = rounds.median("bare list scroll step") * 1e3;
    rounds.report(state, "conversation", "page first paint", "bare list first paint", "first_paint_ratio");
    rounds.report(state, "conversation", "page scroll step", "bare list scroll step", "scroll_step_ratio");
    rounds.report(state, "conversation", "page scroll step, scrolled through", "bare list scroll step from the top",
                  "scrolled_through_step_ratio");
}

BENCHMARK(BM_ConversationPageVsBareList)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
