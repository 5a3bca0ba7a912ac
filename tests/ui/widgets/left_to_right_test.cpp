// Codes, file names and clock times keep their own left-to-right run inside
// a right-to-left line: the order their characters stand in on screen, as
// Qt lays them out, with and without the run.
#include "core/l10n/left_to_right_run.h"
#include "core/l10n/localization.h"
#include "support/visual_order.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mahal;
using test::visualOrder;

namespace {

QString reversed(QString s) {
    std::reverse(s.begin(), s.end());
    return s;
}

TEST(LeftToRightRun, ACodeAndAFileNameReadInTheirOwnOrderInsideAPersianLine) {
    const QString code = QStringLiteral("*141#");
    // Bare, a right-to-left line moves the star to the code's far end.
    EXPECT_EQ(visualOrder(code, Qt::RightToLeft), QStringLiteral("141#*"));
    EXPECT_EQ(visualOrder(leftToRightRun(code), Qt::RightToLeft), code);
    EXPECT_EQ(leftToRightRun(code), leftToRight(code)) << "nothing to mark in a code";
    const QString sentence = QStringLiteral("کد ") + leftToRightRun(code) + QStringLiteral(" را بفرستید");
    EXPECT_TRUE(visualOrder(sentence, Qt::RightToLeft).contains(code)) << visualOrder(sentence, Qt::RightToLeft).toStdString();

    const QString word = QStringLiteral("صدا");
    const QString file = word + QStringLiteral(" 3.mp3");
    // Bare: "mp3.3 صدا" as a reader sees it.
    EXPECT_EQ(visualOrder(file, Qt::RightToLeft), QStringLiteral("mp3.3 ") + reversed(word));
    // In its run: the word, then " 3.mp3", left to right.
    const QString inRun = reversed(word) + QStringLiteral(" 3.mp3");
    EXPECT_EQ(visualOrder(leftToRightRun(file), Qt::RightToLeft), inRun);
    EXPECT_EQ(visualOrder(leftToRightRun(file), Qt::LeftToRight), inRun);
    // A run alone is not enough: the digits would join the word's run.
    EXPECT_NE(visualOrder(leftToRight(file), Qt::RightToLeft), inRun);
    const QString line = QStringLiteral("فایل ") + leftToRightRun(file) + QStringLiteral(" حذف شد");
    EXPECT_TRUE(visualOrder(line, Qt::RightToLeft).contains(inRun));
}

TEST(LeftToRightRun, AClockTimeReadsHourFirstInBothDirections) {
    const struct {
        long long hours, minutes;
        const char* reads;
    } cases[] = {{18, 30, "18 : 30"}, {8, 5, "8 : 05"}, {0, 0, "0 : 00"}};
    for (const auto& c : cases) {
        const QString time = clockText(c.hours, c.minutes);
        // The logical text holds the hour first, inside its run.
        EXPECT_EQ(time, leftToRight(QString::fromLatin1(c.reads)));
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            EXPECT_EQ(visualOrder(time, direction), QString::fromLatin1(c.reads));
            const QString persian = QStringLiteral("از ") + time + QStringLiteral(" تا");
            EXPECT_TRUE(visualOrder(persian, direction).contains(QString::fromLatin1(c.reads)));
        }
    }
    // What a minute-first text did in a left-to-right line.
    EXPECT_EQ(visualOrder(QStringLiteral("30 : 18"), Qt::LeftToRight), QStringLiteral("30 : 18"));
}

}  // namespace
