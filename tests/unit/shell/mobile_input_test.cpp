// The number field's rules applied to whole edits (pastes and edits in the
// middle); keystroke tables are in the page tests.
#include "services/mobile_input.h"

#include <gtest/gtest.h>

using namespace mahal;

// Feeds whole edits to applyMobileInputRule, giving the field's length before the edit and its
// full text after it, then checks isMobile, which accepts a bare "09" as well as longer numbers
// that start with it.
TEST(MobileInputRules, ByLengthBeforeTheChange) {
    struct {
        int before;
        const char* text;
        const char* expected;
    } cases[] = {
        {0, "1", ""},          {0, "0", "0"},         {0, "09", "0"},       {0, "x0", ""},
        {1, "08", "0"},        {1, "09", "09"},       {1, "", ""},          {1, "091", "090"},
        {1, "90", "0"},        {2, "091", "091"},     {2, "0912345678901", "09123456789"},
        {4, "012", ""},        {3, "09a1", "09"},     {11, "091234567890", "09123456789"},
        {5, "۰۹۱۲۳۴", "091234"},  {0, "٠", "0"},
    };
    // The earlier length changes the outcome: "09" becomes "0" from length 0 but stays "09" from
    // length 1. Persian digits come out as ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(applyMobileInputRule(c.before, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.before << " " << c.text;
}

TEST(MobileInputRules, IsMobile) {
    EXPECT_TRUE(isMobile(QStringLiteral("09")));
    EXPECT_TRUE(isMobile(QStringLiteral("0912")));
    EXPECT_FALSE(isMobile(QStringLiteral("0")));
    EXPECT_FALSE(isMobile(QStringLiteral("9123")));
}
