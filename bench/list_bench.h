#pragma once
// What the list benchmarks measure on both sides alike: the thread's CPU
// time (a shared machine's load adds less to it than to the clock), the
// heap a list holds (malloc's bytes in use, before and after), the paints
// a viewport got (a step that painted nothing measured nothing), and a
// scroll step: the bar moved and the events run until the window painted,
// as a wheel turn does (back to back, or one a display's frame, as wheel
// turns come); or the bar moved and the viewport alone painted.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <cstddef>

namespace mahal::bench {

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double heapBytes() { return double(mallinfo2().uordblks); }

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(o, e);
    }
};

// Runs the events until the viewport painted (a window may paint on its
// next frame's timer: the wait costs no CPU time), at most 200 ms.
inline void untilPainted(const PaintCounter& counter, int before) {
    QDeadlineTimer deadline(200);
    while (counter.paints == before && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A display's frame: wheel turns and a flick's steps come no faster.
constexpr int kFrameMs = 16;

// Runs the events for a display's frame (a window that holds a paint for
// its next frame paints it meanwhile), idle. A timer of its own: a single
// shot's would be deleted later, in a later measure of the heap.
inline void aFrame() {
    QEventLoop frame;
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    QObject::connect(&due, &QTimer::timeout, &frame, &QEventLoop::quit);
    due.start(kFrameMs);
    frame.exec();
}

// steps scroll steps of px, down to the end and back up, each followed by
// painted(); the CPU seconds per step. The list at the top is painted
// before the time starts.
template <typename Painted>
double steppedScroll(QAbstractScrollArea* area, int steps, int px, Painted painted) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    aFrame();
    int dir = 1;
    const double t0 = threadCpuSeconds();
    for (int i = 0; i < steps; ++i) {
        if (bar->value() + dir * px > bar->maximum() || bar->value() + dir * px < 0) dir = -dir;
        painted([&] { bar->setValue(bar->value() + dir * px); });
    }
    return (threadCpuSeconds() - t0) / steps;
}

// The steps, each painted in its window.
inline double scrollSteps(QAbstractScrollArea* area, const PaintCounter& counter, int steps, int px) {
    return steppedScroll(area, steps, px, [&](const auto& step) {
        const int before = counter.paints;
        step();
        QApplication::processEvents();
        untilPainted(counter, before);
    });
}

// The steps, each painted in its window, one a frame: each starts a frame
// after the last one painted, the events run meanwhile (a window that holds
// a paint for its next frame paints it then, in the time). The wait costs
// no CPU time, but it leaves the caches as a wheel turn finds them: a list
// whose window paints on its next frame's timer waits that long after
// every step anyway, so steps run back to back would find the caches warm
// for a view painted at once and cold for it.
inline double frameSteps(QAbstractScrollArea* area, const PaintCounter& counter, int steps, int px) {
    return steppedScroll(area, steps, px, [&](const auto& step) {
        aFrame();
        const int before = counter.paints;
        step();
        QApplication::processEvents();
        untilPainted(counter, before);
    });
}

// The same steps, each followed by the viewport painted whole into a
// picture: the list's own painting, without what lies beneath it in its
// window.
inline double grabSteps(QAbstractScrollArea* area, int steps, int px) {
    return steppedScroll(area, steps, px, [&](const auto& step) {
        step();
        (void)area->viewport()->grab();
    });
}

}  // namespace mahal::bench
