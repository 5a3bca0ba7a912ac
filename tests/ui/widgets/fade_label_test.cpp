// The one-line label's scrolling form: a cut text runs towards its start
// edge on the clock, both edges fading, and comes round again after its gap;
// a text that fits, or a hidden label, runs no timer.
#include "core/clock.h"
#include "support/state_guards.h"
#include "ui/widgets/fade_label.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <cstdlib>

using namespace mahal;

namespace {

// Columns of the label's picture holding a pixel plainly off its background.
std::vector<int> inkColumns(FadeLabel& label) {
    const QImage shot = label.grab().toImage();
    std::vector<int> cols;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (std::abs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(0, 0))) > 24) {
                cols.push_back(x);
                break;
            }
    return cols;
}

struct ScrollCase {
    const char* text;
    bool rtl;
};

}  // namespace

TEST(FadeLabelScrolling, ACutTextRunsTowardsItsStartOnTheClockAndComesRound) {
    ClockGuard clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    for (const ScrollCase& c :
         {ScrollCase{"A very long song name that runs on past the end of its line", false},
          ScrollCase{"آهنگی با نامی بسیار بلند که از انتهای خط خود بیرون می زند", true}}) {
        SCOPED_TRACE(c.text);
        FadeLabel label(QString::fromUtf8(c.text));
        label.setAutoFillBackground(true);
        label.setScrolling(true);
        label.resize(260, 30);
        label.show();
        ASSERT_TRUE(label.fades());
        EXPECT_TRUE(label.scrollTimer().isActive());
        EXPECT_TRUE(label.toolTip().isEmpty()) << "it shows itself whole in time";
        EXPECT_EQ(label.scrollOffset(), 0);
        // Both edges fade while it runs: the outermost columns stay clear.
        const auto still = inkColumns(label);
        ASSERT_FALSE(still.empty());
        EXPECT_GT(still.front(), 1);
        EXPECT_LT(still.back(), label.width() - 2);

        // A second later it has run 40 pixels towards its start edge: what
        // was past the end comes into the box.
        const QImage before = label.grab().toImage();
        Clock::advanceForTest(1000);
        EXPECT_EQ(label.scrollOffset(), FadeLabel::kScrollPxPerSecond);
        const QImage after = label.grab().toImage();
        EXPECT_NE(after, before);
        // Between the fading edges the picture is the one before, moved
        // by the run towards the text's start (left for Latin, right for
        // Persian).
        const int run = FadeLabel::kScrollPxPerSecond;
        int same = 0, all = 0;
        for (int x = FadeLabel::kFadePx + run; x < label.width() - FadeLabel::kFadePx - run; ++x)
            for (int y = 0; y < after.height(); ++y, ++all)
                if (after.pixel(x, y) == before.pixel(c.rtl ? x - run : x + run, y)) ++same;
        ASSERT_GT(all, 0);
        EXPECT_EQ(same, all);

        // One text and one gap later it stands where it started.
        const int period = label.fontMetrics().horizontalAdvance(label.text()) + FadeLabel::kScrollGapPx;
        Clock::advanceForTest(qint64(period) * 1000 / FadeLabel::kScrollPxPerSecond - 1000);
        EXPECT_EQ(label.scrollOffset(), 0);
        EXPECT_EQ(label.grab().toImage(), before);

        // Hidden, no timer; shown again, it runs on.
        label.hide();
        EXPECT_FALSE(label.scrollTimer().isActive());
        label.show();
        EXPECT_TRUE(label.scrollTimer().isActive());
    }
}

TEST(FadeLabelScrolling, ATextThatFitsStandsStillAndTheFadingFormNeverRuns) {
    ClockGuard clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    FadeLabel fits(QStringLiteral("Short"));
    fits.setScrolling(true);
    fits.resize(300, 30);
    fits.show();
    EXPECT_FALSE(fits.fades());
    EXPECT_FALSE(fits.scrollTimer().isActive());
    Clock::advanceForTest(5000);
    EXPECT_EQ(fits.scrollOffset(), 0);

    // Grown into a long text, it starts to run from its start.
    fits.setText(QStringLiteral("A much longer name than the short one, long enough to be cut by its box"));
    EXPECT_TRUE(fits.scrollTimer().isActive());
    EXPECT_EQ(fits.scrollOffset(), 0);
    const QImage first = fits.grab().toImage();
    Clock::advanceForTest(500);
    EXPECT_EQ(fits.scrollOffset(), FadeLabel::kScrollPxPerSecond / 2);
    EXPECT_NE(fits.grab().toImage(), first);

    FadeLabel fading(QStringLiteral("A much longer name than the short one, long enough to be cut by its box"));
    fading.resize(120, 30);
    fading.show();
    ASSERT_TRUE(fading.fades());
    EXPECT_FALSE(fading.scrollTimer().isActive());
    Clock::advanceForTest(3000);
    EXPECT_EQ(fading.scrollOffset(), 0);
    EXPECT_EQ(fading.toolTip(), fading.text());
}
