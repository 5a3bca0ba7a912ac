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

TEST(FrameThrottle, AsksWithinAFrameArePaintedTogetherAtItsEndAndLaterOnesAtOnce) {
    qint64 now = 1000;
    QWidget window;
    window.resize(200, 100);
    auto* view = new PaintCounter(&window);
    view->resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    auto* throttle = new FrameThrottle(&window, [&now] { return now; });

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

}  // namespace
