#include "ui/shell/frame_throttle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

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
    window_->installEventFilter(this);
}

int FrameThrottle::wait() const {
    if (last_ < 0) return 0;
    const qint64 since = now_() - last_;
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
    passing_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    passing_ = false;
}

}  // namespace mahal
