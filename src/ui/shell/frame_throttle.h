#pragma once
// Holds a window's repaints to the display's rate: reports that arrive a
// millisecond apart each ask for a frame, and drawing every one of them
// would paint hundreds of frames a second. A frame asked for sooner than
// kFrameMs after the last is held, and whatever was asked for meanwhile is
// painted together once that time is up. The display's time is the
// monotonic clock, not the program's (which tests stop): a test gives a
// time source of its own.
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace mahal {

class FrameThrottle : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;  // about 60 frames a second
    using TimeSource = std::function<qint64()>;  // milliseconds, never going back

    explicit FrameThrottle(QWidget* window, TimeSource now = {});

    // Frames painted, and asks for a frame that were held for a later one.
    int frames() const { return frames_; }
    int held() const { return held_; }
    // The due time's tick: paints what was held once the interval is over.
    void paintHeld();
    QTimer& dueTimer() { return due_; }
    // Runs f once the window's next frame is painted (work that can wait
    // for the screen to be drawn first), or after kAfterFrameMaxMs when no
    // frame comes (a window that paints nothing, hidden).
    void afterNextFrame(std::function<void()> f);
    static constexpr int kAfterFrameMaxMs = 100;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Milliseconds until a frame may be painted; 0: now.
    int wait() const;
    // A frame is going to be painted now.
    void framePassing();
    void runAfterFrame();

    QWidget* window_;
    TimeSource now_;
    qint64 last_ = -1;  // when the last frame was painted
    QTimer due_;
    bool passing_ = false;
    int frames_ = 0;
    int held_ = 0;
    std::vector<std::function<void()>> afterFrame_;
    QTimer afterFrameLimit_;
};

}  // namespace mahal
