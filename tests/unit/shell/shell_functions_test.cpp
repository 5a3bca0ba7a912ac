// The shell's small shared functions.
#include "core/shell_functions.h"

#include <gtest/gtest.h>

using namespace mahal;

// Checks that unique keeps the first of equal items in their order, by value or by key, and pins
// values of two numeric helpers.
TEST(ShellFunctions, UniqueKeepsFirstOccurrences) {
    EXPECT_EQ(unique(std::vector<int>{1, 2, 1, 3, 2}), (std::vector<int>{1, 2, 3}));
    struct Rec {
        int id;
        const char* name;
    };
    const std::vector<Rec> recs{{1, "a"}, {2, "b"}, {1, "c"}};
    // Ids 1, 2, 1 leave "a" and "b"; "c" repeats id 1.
    const auto out = unique(recs, [](const Rec& r) { return r.id; });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_STREQ(out[0].name, "a");
    EXPECT_STREQ(out[1].name, "b");
    EXPECT_EQ(recs.size(), 3u);
}

TEST(ShellFunctions, DecimalPointsAndFlightCurve) {
    EXPECT_DOUBLE_EQ(decimalPoints(21.5), 0.5);
    // The fraction keeps its number's sign.
    EXPECT_DOUBLE_EQ(decimalPoints(-1.25), -0.25);
    for (double t : {0.0, 0.5, 1.0}) EXPECT_DOUBLE_EQ(peakQuadraticCurve(t), 1.0);
}
