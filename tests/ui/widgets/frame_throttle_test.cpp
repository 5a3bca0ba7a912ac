// The frame throttle: frames asked for within one display interval of the
// last are painted together once it is over (on a time source the test
// moves).
#include "ui/shell/frame_throttle.h"

#include "support/paint_counter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace mahal;

namespace {

using test::PaintCounter;

// A shown window with a view that counts its paints, throttled on a time
// source the test moves.
class FrameThrottleTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        view = new PaintCounter(&window);
        view->resize(100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        throttle = new FrameThrottle(&window, [this] { return now; });
    }
    qint64 now = 1000;
    QWidget window;
    PaintCounter* view = nullptr;
    FrameThrottle* throttle = nullptr;
};

TEST_F(FrameThrottleTest, AsksWithinAFrameArePaintedTogetherAtItsEndAndLaterOnesAtOnce) {
    const int before = view->paints;
    view->update();
    QApplication::processEvents();
    EXPECT_EQ(view->paints, before + 1) << "the first frame goes at once";
    // Five reports within the same 16 ms: nothing painted yet.
    for (int i = 0; i < 5; ++i) {
        now += 2;
        view->update();
        QApplication::processEvents();
    }
    EXPECT_EQ(view->paints, before + 1);
    EXPECT_GE(throttle->held(), 1);
    EXPECT_TRUE(throttle->dueTimer().isActive());
    // The timer going off early (a busy machine) paints nothing before time.
    throttle->paintHeld();
    QApplication::processEvents();
    EXPECT_EQ(view->paints, before + 1);
    // Their frame, once the interval is up: one paint for all five.
    now += FrameThrottle::kFrameMs;
    throttle->paintHeld();
    QApplication::processEvents();
    EXPECT_EQ(view->paints, before + 2);
    EXPECT_FALSE(throttle->dueTimer().isActive());
    // A report a whole interval later is painted at once.
    now += FrameThrottle::kFrameMs;
    view->update();
    QApplication::processEvents();
    EXPECT_EQ(view->paints, before + 3);
    EXPECT_EQ(throttle->frames(), 3);
}

// Work that waits for the screen runs once the next frame is painted (a
// frame held for its interval included), or after a while when none comes.
TEST_F(FrameThrottleTest, WorkAfterTheNextFrameRunsOnceItIsPaintedOrWhenNoneComes) {

    std::vector<int> ranAfterPaints;
    const auto work = [&] { ranAfterPaints.push_back(view->paints); };
    const int before = view->paints;
    throttle->afterNextFrame(work);
    view->update();
    // The frame, then (the loop's next pass) the work.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(ranAfterPaints.size(), 1u);
    EXPECT_EQ(ranAfterPaints[0], before + 1) << "after the frame, not before it";

    // A frame held for the rest of the interval: the work waits for it.
    now += 2;
    throttle->afterNextFrame(work);
    view->update();
    QApplication::processEvents();
    EXPECT_EQ(ranAfterPaints.size(), 1u);
    now += FrameThrottle::kFrameMs;
    throttle->paintHeld();
    QApplication::processEvents();
    ASSERT_EQ(ranAfterPaints.size(), 2u);
    EXPECT_EQ(ranAfterPaints[1], before + 2);

    // No frame asked for (a hidden window): it runs all the same, soon.
    throttle->afterNextFrame(work);
    QTest::qWait(FrameThrottle::kAfterFrameMaxMs / 2);
    EXPECT_EQ(ranAfterPaints.size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranAfterPaints.size() == 3u; }, 5000));
    EXPECT_EQ(ranAfterPaints[2], before + 2);
}

}  // namespace
