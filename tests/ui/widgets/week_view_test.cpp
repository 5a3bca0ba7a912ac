// The week view: which days a mask selects, Saturday first and at the right
// end of a row, toggling by mouse presses on an editable view, and the
// read-only view that still reports.
#include "ui/theme/theme_manager.h"
#include "ui/widgets/week_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <vector>

using namespace mahal;

namespace {

// Checks the view's two ways of naming days against each other: a mask with one bit for each day,
// and positions 0 to 6 counted from Saturday. Expected selections are built with days(), and
// press() clicks the real day buttons, so a change travels through the widget to its mask and its
// callback. The views that are clicked or measured are first shown at a fixed size, since the
// buttons need their layout.
const ThemeManager& weekTheme() { return ThemeManager::orDefault(nullptr); }

void press(WeekView& v, int position) {
    QAbstractButton* b = v.dayButton(position);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Takes positions, not mask bits: days({0, 1}) is Saturday and Sunday, which as a mask is 0x41.
std::array<bool, 7> days(std::initializer_list<int> on) {
    std::array<bool, 7> d{};
    for (int p : on) d[p] = true;
    return d;
}

TEST(WeekViewTest, TheMaskSelectsItsDaysSaturdayFirst) {
    // Positions: 0 Saturday (0x40), 1 Sunday (0x01) ... 6 Friday (0x20).
    struct {
        // Position 0 is bit 6, and a position p from 1 to 6 is bit p - 1. So 0x10, bit 4, selects
        // position 5.
        int mask;
        std::array<bool, 7> selected;
    } cases[] = {
        {0x00, days({})},
        {0x40, days({0})},
        {0x01, days({1})},
        {0x41, days({0, 1})},
        {0x02, days({2})},
        {0x04, days({3})},
        {0x08, days({4})},
        {0x10, days({5})},
        {0x20, days({6})},
        {0x7F, days({0, 1, 2, 3, 4, 5, 6})},
        {0x80 | 0x01, days({1})},  // bits above 6 are ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeekView::daysOf(c.mask), c.selected) << std::hex << c.mask;
        WeekView v(Qt::Horizontal, false, c.mask, weekTheme());
        EXPECT_EQ(v.days(), c.selected) << std::hex << c.mask;
        for (int p = 0; p < 7; ++p) EXPECT_EQ(v.dayButton(p)->property("selected").toBool(), c.selected[p]);
    }
    const QString labels[] = {"ش", "ی", "د", "س", "چ", "پ", "ج"};
    WeekView v(Qt::Horizontal, true, 0, weekTheme());
    for (int p = 0; p < 7; ++p) EXPECT_EQ(v.dayButton(p)->text(), labels[p]);
}

TEST(WeekViewTest, PressesToggleTheDaysOfAnEditableView) {
    struct Case {
        int mask;
        std::vector<int> presses;  // view positions
        // For 0x7F with presses on 3 and 4, the bits 0x04 and 0x08 go out and 0x73 is left.
        // Pressing the same day twice brings the first mask back.
        int after;
    } cases[] = {
        {0x00, {0}, 0x40},          {0x00, {0, 0}, 0x00},        {0x00, {1}, 0x01},
        {0x00, {6}, 0x20},          {0x41, {0}, 0x01},           {0x7F, {3, 4}, 0x73},
        {0x00, {0, 1, 2, 3, 4, 5, 6}, 0x7F},                     {0x10, {5}, 0x00},
    };
    for (const auto& c : cases) {
        std::vector<int> reported;
        WeekView v(Qt::Horizontal, true, c.mask, weekTheme(), [&](int m) { reported.push_back(m); });
        v.resize(350, 40);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        for (int p : c.presses) press(v, p);
        EXPECT_EQ(v.mask(), c.after) << std::hex << c.mask;
        EXPECT_EQ(v.days(), WeekView::daysOf(c.after));
        // One report for each press, even when a later press undoes an earlier one. It is an
        // ASSERT because back() on an empty vector is undefined.
        ASSERT_EQ(reported.size(), c.presses.size());
        EXPECT_EQ(reported.back(), c.after);  // the mask after the change
    }
}

TEST(WeekViewTest, AReadOnlyViewChangesNothingButStillReports) {
    std::vector<int> reported;
    WeekView v(Qt::Vertical, false, 0x41, weekTheme(), [&](int m) { reported.push_back(m); });
    v.resize(40, 350);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Position 2 is off in 0x41 and position 0 is on, so neither switching on nor switching off
    // gets through; each press reports the unchanged mask.
    press(v, 2);
    press(v, 0);
    EXPECT_EQ(v.mask(), 0x41);
    EXPECT_EQ(reported, (std::vector<int>{0x41, 0x41}));
    // A column: Saturday at the top, each day its share of the height.
    EXPECT_LT(v.dayButton(0)->geometry().top(), v.dayButton(6)->geometry().top());
    // 350 / 7 is 50, so a day may fall up to 4 pixels short of its even share.
    EXPECT_GE(v.dayButton(3)->height(), 350 / 7 - 2 - 2);
    // The owner's change is shown.
    v.setMask(0x7F);
    // Being read-only stops presses, not setMask().
    EXPECT_EQ(v.days(), WeekView::daysOf(0x7F));
}

TEST(WeekViewTest, SaturdayStandsAtTheRightEndOfARowInEveryLanguage) {
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget host;
        host.setLayoutDirection(dir);
        auto* v = new WeekView(Qt::Horizontal, true, 0, weekTheme(), {}, &host);
        v->resize(350, 40);
        host.resize(350, 40);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Position 0 must lie further right under both directions, so the row may not simply
        // follow the host's layout direction.
        EXPECT_GT(v->dayButton(0)->geometry().left(), v->dayButton(6)->geometry().left());
        EXPECT_GE(v->dayButton(0)->width(), 350 / 7 - 2 - 2);
    }
}

}  // namespace
