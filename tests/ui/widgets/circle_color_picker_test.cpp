// The colour ring: the hue of a point (clockwise from the right), where a
// colour starts the thumbs, dragging the ring and the lightness bar with the
// mouse, the arrow keys, and that every colour it reports is saturated.
#include "ui/theme/theme_manager.h"
#include "ui/widgets/circle_color_picker.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <vector>

using namespace mahal;

namespace {

const ThemeManager& pickerTheme() { return ThemeManager::orDefault(nullptr); }

struct Shown {
    explicit Shown(const QColor& initial) : picker(initial, pickerTheme(), [this](const QColor& c) { reported.push_back(c); }) {
        picker.resize(300, 370);
        picker.show();
        ok = QTest::qWaitForWindowExposed(&picker);
    }
    void drag(QPointF from, QPointF to, int steps = 8) {
        QTest::mousePress(&picker, Qt::LeftButton, {}, from.toPoint());
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(&picker, (from + (to - from) * i / steps).toPoint());
            if (i == 1) scaleWhileDragged = picker.thumbScale();
        }
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, to.toPoint());
    }
    // A point on the ring at a hue (degrees, clockwise from the right).
    QPointF onRing(double deg) const {
        const double t = deg * M_PI / 180.0, r = picker.thumbTrackRadius();
        return picker.ringCentre() + QPointF(r * std::cos(t), r * std::sin(t));
    }
    CircleColorPicker picker;
    std::vector<QColor> reported;
    double scaleWhileDragged = 0;
    bool ok = false;
};

TEST(CircleColorPickerTest, AnglesGiveHuesClockwiseFromTheRight) {
    const QPointF c(150, 150);
    struct {
        QPointF at;
        double hue;
    } cases[] = {
        {{250, 150}, 0},     // right: red
        {{150, 250}, 90},    // below
        {{50, 150}, 180},    // left
        {{150, 50}, 270},    // above
        {{250, 250}, 45},    {{50, 50}, 225},
        {{250, 149.9}, 359.94},  // just above the right: almost a full turn
    };
    for (const auto& k : cases) EXPECT_NEAR(CircleColorPicker::hueAt(k.at, c), k.hue, 0.01) << k.at.x() << "," << k.at.y();
}

TEST(CircleColorPickerTest, AColourStartsAtItsHueAndLightness) {
    struct {
        QRgb colour;
        double hue, lightness;
    } cases[] = {
        {0xFF0000FF, 240, 0.5},  {0xFFFF0000, 0, 0.5},     {0xFF00FF00, 120, 0.5},
        {0xFFFFFFFF, 0, 1.0},    {0xFF000000, 0, 0.0},     {0xFF808080, 0, 0.502},  // a grey: hue 0
        {0xFF800000, 0, 0.251},  {0xFFFFFF80, 60, 0.751},  // saturation ignored
    };
    for (const auto& k : cases) {
        const QColor c = QColor::fromRgba(k.colour);
        EXPECT_NEAR(CircleColorPicker::initialHue(c), k.hue, 0.5) << std::hex << k.colour;
        EXPECT_NEAR(CircleColorPicker::initialLightness(c), k.lightness, 0.005) << std::hex << k.colour;
    }
    // Pure blue: the hue thumb at the upper left of the ring, the lightness
    // thumb in the middle of the bar.
    Shown s(QColor::fromRgba(0xFF0000FF));
    ASSERT_TRUE(s.ok);
    const QPointF thumb = s.picker.hueThumbCentre(), centre = s.picker.ringCentre();
    EXPECT_LT(thumb.x(), centre.x());
    EXPECT_LT(thumb.y(), centre.y());
    EXPECT_NEAR(s.picker.lightnessThumbCentre().x(), s.picker.lightnessBox().center().x(), 0.5);
    EXPECT_TRUE(s.reported.empty());  // nothing moved yet
}

TEST(CircleColorPickerTest, DraggingTheRingTurnsTheHue) {
    Shown s(QColor::fromRgba(0xFF808080));  // grey: starts at hue 0
    ASSERT_TRUE(s.ok);
    s.drag(s.onRing(10), s.onRing(90));
    EXPECT_NEAR(s.picker.hue(), 90, 1.0);
    EXPECT_DOUBLE_EQ(s.scaleWhileDragged, 0.9);
    EXPECT_DOUBLE_EQ(s.picker.thumbScale(), 1.0);
    ASSERT_FALSE(s.reported.empty());
    for (const QColor& c : s.reported) {
        EXPECT_NEAR(c.hslSaturationF(), 1.0, 0.01);  // fully saturated as soon as anything moves
        EXPECT_EQ(c.alpha(), 255);
    }
    EXPECT_NEAR(s.reported.back().hslHueF() * 360, 90, 1.5);
    // On to straight above: 270.
    s.drag(s.onRing(180), s.onRing(270));
    EXPECT_NEAR(s.picker.hue(), 270, 1.0);
    // The thumb follows on the middle of the ring.
    const QPointF t = s.picker.hueThumbCentre() - s.picker.ringCentre();
    EXPECT_NEAR(std::hypot(t.x(), t.y()), s.picker.thumbTrackRadius(), 0.5);
}

TEST(CircleColorPickerTest, TheLightnessBarIsClampedAtItsEnds) {
    Shown s(QColor::fromRgba(0xFFFF0000));
    ASSERT_TRUE(s.ok);
    const QRectF bar = s.picker.lightnessBox();
    const QPointF mid = bar.center();
    s.drag(mid, QPointF(bar.right() + 80, mid.y()));
    EXPECT_DOUBLE_EQ(s.picker.lightness(), 1.0);
    EXPECT_EQ(s.reported.back().rgba(), QColor(Qt::white).rgba());
    EXPECT_NEAR(s.picker.hue(), 0, 1e-9);  // the ring did not move
    s.drag(mid, QPointF(bar.left() - 80, mid.y()));
    EXPECT_DOUBLE_EQ(s.picker.lightness(), 0.0);
    EXPECT_EQ(s.reported.back().rgba(), QColor(Qt::black).rgba());
    s.drag(QPointF(bar.left() + bar.width() / 4, mid.y()), QPointF(bar.left() + bar.width() / 4, mid.y()), 1);
    EXPECT_NEAR(s.picker.lightness(), 0.25, 0.01);
}

TEST(CircleColorPickerTest, ArrowKeysTurnTheHueAndMoveTheLightness) {
    Shown s(QColor::fromRgba(0xFFFF0000));
    ASSERT_TRUE(s.ok);
    s.picker.setFocus();
    QTest::keyClick(&s.picker, Qt::Key_Right);
    EXPECT_NEAR(s.picker.hue(), 5, 1e-9);
    QTest::keyClick(&s.picker, Qt::Key_Left);
    QTest::keyClick(&s.picker, Qt::Key_Left);
    EXPECT_NEAR(s.picker.hue(), 355, 1e-9);  // round past red
    QTest::keyClick(&s.picker, Qt::Key_Up);
    EXPECT_NEAR(s.picker.lightness(), 0.55, 1e-4);
    QTest::keyClick(&s.picker, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(s.picker.lightness(), 1.0);  // clamped
    QTest::keyClick(&s.picker, Qt::Key_Down);
    EXPECT_NEAR(s.picker.lightness(), 0.95, 1e-4);
    EXPECT_EQ(s.reported.size(), 6u);
    EXPECT_EQ(s.reported.back(), s.picker.color());
}

}  // namespace
