/*
 * Filters one window's UpdateRequest events: a timely one passes, an early one is swallowed, and a
 * single-shot timer sends a replacement when the interval is over. Both ways to a frame record its
 * time, count it and queue the work waiting for it.
 */
#include "ui/shell/frame_throttle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace mahal {

namespace {
qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
}  // namespace

FrameThrottle::FrameThrottle(QWidget* window, TimeSource now)
    : QObject(window), window_(window), now_(now ? std::move(now) : TimeSource(monotonicMs)) {
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    connect(&due_, &QTimer::timeout, this, &FrameThrottle::paintHeld);
    afterFrameLimit_.setSingleShot(true);
    connect(&afterFrameLimit_, &QTimer::timeout, this, &FrameThrottle::runAfterFrame);
    window_->installEventFilter(this);
}

void FrameThrottle::afterNextFrame(std::function<void()> f) {
    if (!f) return;
    afterFrame_.push_back(std::move(f));
    // Later calls do not push the limit back; it counts from the first function queued.
    if (!afterFrameLimit_.isActive()) afterFrameLimit_.start(kAfterFrameMaxMs);
}

void FrameThrottle::framePassing() {
    // Queued while the frame is painted: run as soon as it is.
    if (!afterFrame_.empty()) QMetaObject::invokeMethod(this, &FrameThrottle::runAfterFrame, Qt::QueuedConnection);
}

void FrameThrottle::runAfterFrame() {
    afterFrameLimit_.stop();
    // Emptied before the functions run, so one that calls afterNextFrame() again waits for a
    // further frame.
    const std::vector<std::function<void()>> due = std::exchange(afterFrame_, {});
    for (const auto& f : due) f();
}

int FrameThrottle::wait() const {
    if (last_ < 0) return 0;
    const qint64 since = now_() - last_;
    // With the last frame at 100 ms, a request at 106 waits 10 ms and one at 116 passes at once.
    return since >= kFrameMs ? 0 : int(kFrameMs - since);
}

bool FrameThrottle::eventFilter(QObject* o, QEvent* e) {
    if (o != window_ || e->type() != QEvent::UpdateRequest || passing_) return QObject::eventFilter(o, e);
    if (const int ms = wait()) {
        // Too soon: the dirty parts stay marked and are painted at the due time.
        ++held_;
        if (!due_.isActive()) due_.start(ms);
        return true;
    }
    due_.stop();
    last_ = now_();
    ++frames_;
    framePassing();
    return false;
}

void FrameThrottle::paintHeld() {
    if (const int ms = wait()) {
        due_.start(ms);
        return;
    }
    due_.stop();
    last_ = now_();
    ++frames_;
    framePassing();
    // The event sent below also goes through eventFilter(); as last_ has just been set, it would
    // be held again without this flag.
    passing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    passing_ = false;
}

}  // namespace mahal
