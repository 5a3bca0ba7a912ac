// The number wheel and the step slider, driven by keys, the mouse wheel and
// dragging, in both directions.
#include "ui/theme/theme_manager.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <set>

using namespace mahal;

namespace {

// Feeds synthetic input to two value pickers and checks that it moves them by whole steps and
// stops at the ends of their range. ShownWidget owns a widget and shows it at a fixed size, roll,
// drag and QTest send it events, and the tests then read value() or listen to valueChanged. The
// pixel positions used depend on those sizes, so a changed size needs changed points. Each test
// builds its own widgets; what they share is the application's layout direction, which the label
// test changes and must put back.
const ThemeManager& wheelTheme() { return ThemeManager::orDefault(nullptr); }

// Rolls the mouse wheel over w by delta (120 a notch; positive: away from
// the user).
void roll(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Only the angle delta is filled in. The empty pixel delta and the missing scroll phase make
    // this a plain notched mouse, not a touchpad gesture.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    // sendEvent delivers before it returns, so a test can read the new value on its next line, and
    // the event may live on the stack.
    QApplication::sendEvent(w, &e);
}

// A drag with the left button from one point to another, in steps.
void drag(QWidget* w, QPoint from, QPoint to, int steps = 10) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Multiplying before dividing keeps rounding from adding up, and the last move lands exactly
    // on the end point: from y 120 to 20 in 10 steps gives 110, 100 and so on down to 20.
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(w, from + (to - from) * i / steps);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Takes ownership of a widget without a parent and deletes it when the test's scope ends, also
// when an ASSERT returns early.
struct ShownWidget {
    explicit ShownWidget(QWidget* w, QSize size, Qt::LayoutDirection dir = Qt::LeftToRight) : widget(w) {
        widget->setLayoutDirection(dir);
        widget->resize(size);
        widget->show();
        // False when the window was not exposed before the wait ran out.
        ok = QTest::qWaitForWindowExposed(widget);
    }
    ~ShownWidget() { delete widget; }
    QWidget* widget;
    bool ok;
};

TEST(NumberWheelTest, OffersItsValuesInSteps) {
    // to() gives the last value that whole steps reach, not the limit passed in: 0 to 990 by 20
    // holds 49 steps, so 50 values ending at 980. A limit below the start leaves the start alone.
    struct {
        int from, to, step;
        int count, last;
    } cases[] = {
        {0, 980, 20, 50, 980}, {0, 990, 20, 50, 980}, {1, 10, 1, 10, 10},
        {0, 0, 1, 1, 0},       {5, 3, 1, 1, 5},       {0, 4, 0, 5, 4},  // a step of 0 is 1
    };
    for (const auto& c : cases) {
        NumberWheel w(c.from, c.to, c.step, wheelTheme());
        EXPECT_EQ(w.count(), c.count) << c.from << ".." << c.to;
        EXPECT_EQ(w.to(), c.last);
        EXPECT_EQ(w.values().size(), c.count);
        EXPECT_EQ(w.values().first(), c.from);
    }
    NumberWheel ms(0, 980, 20, wheelTheme());
    // 29 is 9 away from 20 and 11 from 40, so it shows 20; 30 lies halfway and goes up. Values
    // outside the range stop at its ends.
    struct {
        int set, shown;
    } nearest[] = {{0, 0}, {29, 20}, {30, 40}, {979, 980}, {5000, 980}, {-7, 0}};
    for (const auto& n : nearest) {
        ms.setValue(n.set);
        EXPECT_EQ(ms.value(), n.shown) << n.set;
    }
}

TEST(NumberWheelTest, KeysTurnItAStepOrFiveOrToTheEnds) {
    ShownWidget s(new NumberWheel(0, 59, 1, wheelTheme()), {100, 150});
    ASSERT_TRUE(s.ok);
    auto* w = static_cast<NumberWheel*>(s.widget);
    QSignalSpy changed(w, &NumberWheel::valueChanged);
    // The spy is already listening here, yet the six reports expected below are all from keys (11,
    // 10, 15, 10, 59, 0), so setValue itself must not emit valueChanged.
    w->setValue(10);
    struct {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Down, 11}, {Qt::Key_Up, 10},   {Qt::Key_PageDown, 15}, {Qt::Key_PageUp, 10},
                 {Qt::Key_End, 59},  {Qt::Key_Down, 59}, {Qt::Key_Home, 0},      {Qt::Key_Up, 0}};
    for (const auto& st : steps) {
        QTest::keyClick(w, st.key);
        EXPECT_EQ(w->value(), st.value) << QTest::toString(st.key);
    }
    // Only real changes are reported (the key at each end changes nothing).
    EXPECT_EQ(changed.size(), 6);
    EXPECT_EQ(changed.last().first().toInt(), 0);
}

TEST(NumberWheelTest, TheMouseWheelTurnsItANotchAStep) {
    ShownWidget s(new NumberWheel(0, 980, 20, wheelTheme()), {100, 150});
    auto* w = static_cast<NumberWheel*>(s.widget);
    roll(w, -120);  // towards the user: the next value
    EXPECT_EQ(w->value(), 20);
    // Two notches in one event count as two steps: 20 + 2 * 20 = 60.
    roll(w, -240);
    EXPECT_EQ(w->value(), 60);
    roll(w, 120);
    EXPECT_EQ(w->value(), 40);
    roll(w, -60);  // half a notch of a fine wheel does nothing yet
    EXPECT_EQ(w->value(), 40);
    // The wheel has to keep the first half: -60 and -60 make one notch, so 40 becomes 60.
    roll(w, -60);
    EXPECT_EQ(w->value(), 60);
    roll(w, 120 * 10);
    EXPECT_EQ(w->value(), 0);
}

TEST(NumberWheelTest, DraggingAndClickingTheRowsAboveAndBelow) {
    // Rows are stacked vertically, so the same gestures must give the same values in both layout
    // directions.
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        ShownWidget s(new NumberWheel(0, 23, 1, wheelTheme()), {100, 150}, dir);
        auto* w = static_cast<NumberWheel*>(s.widget);
        // Three rows fill the height of 150: above is y 0 to 49, the middle 50 to 99, below 100 to
        // 149. The points used next rely on this, hence the ASSERT.
        ASSERT_EQ(w->rowHeight(), 50);
        w->setValue(5);
        // Upwards by two rows brings the next two values to the middle.
        drag(w, {50, 120}, {50, 20});
        EXPECT_EQ(w->value(), 7);
        drag(w, {50, 20}, {50, 70});
        EXPECT_EQ(w->value(), 6);
        // Far past the end stops there.
        drag(w, {50, 140}, {50, -2000}, 40);
        EXPECT_EQ(w->value(), 23);
        QTest::mouseClick(w, Qt::LeftButton, {}, {50, 10});  // the row above
        EXPECT_EQ(w->value(), 22);
        QTest::mouseClick(w, Qt::LeftButton, {}, {50, 140});  // the row below
        EXPECT_EQ(w->value(), 23);
        QTest::mouseClick(w, Qt::LeftButton, {}, {50, 75});  // the middle: no change
        EXPECT_EQ(w->value(), 23);
    }
}

TEST(NumberWheelTest, RowsShrinkToFitALowWheel) {
    ShownWidget s(new NumberWheel(0, 9, 1, wheelTheme()), {100, 90});
    auto* w = static_cast<NumberWheel*>(s.widget);
    EXPECT_EQ(w->rowHeight(), 30);
    w->setValue(4);
    // With rows of 30 pixels, y 80 falls in the bottom one (60 to 89), which holds the next value.
    QTest::mouseClick(w, Qt::LeftButton, {}, {50, 80});
    EXPECT_EQ(w->value(), 5);
}

TEST(StepSliderTest, DivisionsAreTheOnlyPlacesItStops) {
    struct {
        double min, max;
        int divisions;
        double step;
    } cases[] = {{-20, 20, 20, 2}, {0, 100, 100, 1}, {0, 12, 12, 1}, {0, 10, 5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        ShownWidget s(new StepSlider(c.min, c.max, c.divisions, wheelTheme()), {600, 56});
        auto* sl = static_cast<StepSlider*>(s.widget);
        EXPECT_DOUBLE_EQ(sl->divisionSize(), c.step);
        // Starting at the maximum makes the press at the left end a real change. From the minimum,
        // that first division could go unreported.
        sl->setValue(c.max);
        // The set drops repeats and sorts, so its ends are the lowest and highest values reported.
        std::set<double> seen;
        QObject::connect(sl, &StepSlider::valueChanged, [&](double v) { seen.insert(v); });
        // 300 moves over 599 pixels are about 2 pixels each, while 100 divisions lie at most 6
        // pixels apart, so no division is jumped over.
        drag(sl, {0, 40}, {599, 40}, 300);
        ASSERT_FALSE(seen.empty());
        EXPECT_DOUBLE_EQ(*seen.begin(), c.min);
        EXPECT_DOUBLE_EQ(*seen.rbegin(), c.max);
        for (double v : seen) {
            // The number of divisions from the minimum, which must be whole: for -18 in the first
            // case, (-18 + 20) / 2 = 1.
            const double k = (v - c.min) / c.step;
            EXPECT_DOUBLE_EQ(k, std::round(k)) << v << " is between divisions";
        }
        // A drag across the whole track stops at every division on the way.
        EXPECT_EQ(int(seen.size()), c.divisions + 1);
    }
}

TEST(StepSliderTest, KeysAndTheWheelMoveADivision) {
    ShownWidget s(new StepSlider(-20, 20, 20, wheelTheme()), {400, 56});
    auto* sl = static_cast<StepSlider*>(s.widget);
    sl->setValue(5);  // between two divisions
    // The 5 must not be rounded up to 6 beforehand, or this key would give 8.
    QTest::keyClick(sl, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(sl->value(), 6);
    QTest::keyClick(sl, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(sl->value(), 4);
    QTest::keyClick(sl, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(sl->value(), 6);
    QTest::keyClick(sl, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(sl->value(), 4);
    QTest::keyClick(sl, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(sl->value(), 14);
    // A page is five divisions, here 10, so 14 would become 24 and stops at 20.
    QTest::keyClick(sl, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(sl->value(), 20);
    QTest::keyClick(sl, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(sl->value(), -20);
    QTest::keyClick(sl, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(sl->value(), -20);
    // Rolling away from the user raises the slider, whereas it takes the number wheel back to
    // earlier values.
    roll(sl, 120);
    EXPECT_DOUBLE_EQ(sl->value(), -18);
    roll(sl, -240);
    EXPECT_DOUBLE_EQ(sl->value(), -20);
    QTest::keyClick(sl, Qt::Key_End);
    EXPECT_DOUBLE_EQ(sl->value(), 20);
    // Continuous: a step of 1.
    ShownWidget c(new StepSlider(0, 0.5, 0, wheelTheme()), {400, 56});
    auto* cont = static_cast<StepSlider*>(c.widget);
    EXPECT_DOUBLE_EQ(cont->divisionSize(), 0);
    // The step of 1 is longer than the whole range, so the value stops at the maximum.
    QTest::keyClick(cont, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(cont->value(), 0.5);
}

TEST(StepSliderTest, RightToLeftItRunsFromTheRight) {
    ShownWidget s(new StepSlider(0, 10, 10, wheelTheme()), {400, 56}, Qt::RightToLeft);
    auto* sl = static_cast<StepSlider*>(s.widget);
    EXPECT_GT(sl->xFor(0), sl->xFor(10));
    EXPECT_GT(sl->xFor(4), sl->xFor(6));
    QTest::mouseClick(sl, Qt::LeftButton, {}, {399, 40});
    EXPECT_DOUBLE_EQ(sl->value(), 0);
    QTest::mouseClick(sl, Qt::LeftButton, {}, {0, 40});
    EXPECT_DOUBLE_EQ(sl->value(), 10);
    // x 200 is the middle of the 400 pixels, so the thumb goes from 10 at the left edge to 5.
    drag(sl, {0, 40}, {200, 40});
    EXPECT_DOUBLE_EQ(sl->value(), 5);
    // The arrows move the thumb the way they point: Left is up here.
    QTest::keyClick(sl, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(sl->value(), 6);
    QTest::keyClick(sl, Qt::Key_Right);
    QTest::keyClick(sl, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(sl->value(), 4);
    // Left to right, the other way round.
    sl->setLayoutDirection(Qt::LeftToRight);
    EXPECT_LT(sl->xFor(0), sl->xFor(10));
    QTest::keyClick(sl, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(sl->value(), 3);
    QTest::mouseClick(sl, Qt::LeftButton, {}, {399, 40});
    EXPECT_DOUBLE_EQ(sl->value(), 10);
}

TEST(StepSliderTest, ANegativeLabelKeepsItsSignFirstInARightToLeftApplication) {
    QImage shots[2];
    int i = 0;
    for (const Qt::LayoutDirection app : {Qt::LeftToRight, Qt::RightToLeft}) {
        // This setting is global to the process, so it is set before the slider is built and put
        // back after the loop for the tests that follow.
        QApplication::setLayoutDirection(app);
        StepSlider sl(-20, 20, 20, wheelTheme());
        sl.setLayoutDirection(Qt::LeftToRight);  // as the slider picker lays it out
        sl.resize(300, 56);
        sl.setValue(-6);
        sl.setLabel(QStringLiteral("-6"));
        // grab paints the widget without showing it, so the two pictures can be compared pixel by
        // pixel.
        shots[i++] = sl.grab().toImage();
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(shots[0], shots[1]) << "the label reads 6- right to left";
}

TEST(StepSliderTest, AValueOutsideTheRangeShowsAtItsEnd) {
    StepSlider sl(0, 100, 100, wheelTheme());
    sl.setValue(140);
    EXPECT_DOUBLE_EQ(sl.value(), 100);
    sl.setValue(-3);
    EXPECT_DOUBLE_EQ(sl.value(), 0);
    // The maximum is raised to the minimum, which leaves an empty range and so a division size of
    // 0.
    StepSlider upsideDown(10, 5, 5, wheelTheme());  // a maximum below the minimum
    EXPECT_DOUBLE_EQ(upsideDown.maximum(), 10);
    EXPECT_DOUBLE_EQ(upsideDown.divisionSize(), 0);
}

}  // namespace
