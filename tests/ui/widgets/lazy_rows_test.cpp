// The rows a long list keeps near its view: the band of a grid's cells that
// comes within a margin of the view, the rows made for the near band and
// dropped beyond the kept one (but for a pinned one), each made once while
// it stays kept, and a row dropped alone made again from its data as it is
// then.
#include "ui/widgets/lazy_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mahal;

namespace {

TEST(GridBand, TheCellsNearTheViewInWholeGridRows) {
    struct Case {
        const char* what;
        int count, columns, top, pitch, cell, viewTop, viewHeight, margin;
        RowBand band;
    };
    // Cells 100 high, 10 apart, from 10: grid row r spans [10 + 110 r, 110 + 110 r).
    const Case cases[] = {
        {"the top of the grid", 40, 4, 10, 110, 100, 0, 300, 0, {0, 11}},
        {"the top, a screen around it", 40, 4, 10, 110, 100, 0, 300, 300, {0, 23}},
        {"a view ending in a gap takes no row below it", 40, 4, 10, 110, 100, 0, 230, 0, {0, 7}},
        {"a view starting in a gap takes no row above it", 40, 4, 10, 110, 100, 115, 100, 0, {4, 7}},
        {"a row's last pixel is still in", 40, 4, 10, 110, 100, 109, 1, 0, {0, 3}},
        {"the middle", 40, 4, 10, 110, 100, 440, 220, 0, {16, 23}},
        {"the end: the last, short grid row", 38, 4, 10, 110, 100, 900, 300, 0, {32, 37}},
        {"beyond the end", 38, 4, 10, 110, 100, 5000, 300, 0, {}},
        {"above the start", 38, 4, 10, 110, 100, -900, 300, 0, {}},
        {"no cells", 0, 4, 10, 110, 100, 0, 300, 300, {}},
        {"no columns", 10, 0, 10, 110, 100, 0, 300, 0, {}},
        {"no pitch", 10, 2, 10, 0, 100, 0, 300, 0, {}},
        {"one column", 10, 1, 0, 50, 50, 100, 100, 0, {2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridBand(c.count, c.columns, c.top, c.pitch, c.cell, c.viewTop, c.viewHeight, c.margin), c.band)
            << c.what;
}

// A row "made" from the data as it is when made; drops are recorded.
struct Made {
    std::vector<std::string> data;
    std::vector<int> makes, drops;
    LazyRows<std::string> rows{[this](int r) {
                                   makes.push_back(r);
                                   return data[std::size_t(r)];
                               },
                               [this](int r, std::string&) { drops.push_back(r); }};
    explicit Made(int n) {
        for (int i = 0; i < n; ++i) data.push_back("row " + std::to_string(i));
        rows.reset(n);
    }
    std::vector<int> madeRows() const {
        std::vector<int> out;
        for (const auto& [r, m] : rows.made()) out.push_back(r);
        return out;
    }
};

TEST(LazyRows, MakesTheNearRowsOnceAndDropsThoseBeyondTheKeptBand) {
    Made m(100);
    m.rows.cover({0, 9}, {0, 19});
    EXPECT_EQ(m.madeRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A little further: the rows still kept stay, only the new ones are made.
    m.makes.clear();
    m.rows.cover({5, 14}, {0, 24});
    EXPECT_EQ(m.makes, (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_TRUE(m.drops.empty());
    // Far on: the rows beyond the kept band go.
    m.rows.cover({50, 59}, {40, 69});
    EXPECT_EQ(m.madeRows(), (std::vector<int>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
    EXPECT_EQ(m.drops.size(), 15u);
    // Back: made again.
    m.makes.clear();
    m.rows.cover({0, 4}, {0, 9});
    EXPECT_EQ(m.makes, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m.madeRows(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(LazyRows, BandsBeyondTheCountAreCutAndAnEmptyBandDropsAll) {
    Made m(10);
    m.rows.cover({-5, 3}, {-10, 8});
    EXPECT_EQ(m.madeRows(), (std::vector<int>{0, 1, 2, 3}));
    m.rows.cover({8, 40}, {5, 80});
    EXPECT_EQ(m.madeRows(), (std::vector<int>{8, 9}));
    m.rows.cover({}, {});
    EXPECT_TRUE(m.rows.made().empty());
    EXPECT_EQ(m.rows.at(10), nullptr) << "beyond the count";
    EXPECT_EQ(m.rows.at(-1), nullptr);
}

TEST(LazyRows, ADroppedRowIsMadeFromItsDataAsItIsThen) {
    Made m(20);
    m.rows.cover({0, 4}, {0, 9});
    // The data of a made row and of one not made change.
    m.data[2] = "row 2, changed";
    m.data[15] = "row 15, changed";
    EXPECT_EQ(*m.rows.find(2), "row 2") << "made before the change";
    m.rows.drop(2);
    m.rows.drop(15);  // not made: nothing to drop
    EXPECT_EQ(m.drops, (std::vector<int>{2}));
    EXPECT_EQ(m.rows.find(2), nullptr);
    EXPECT_EQ(*m.rows.at(2), "row 2, changed") << "made again when asked";
    EXPECT_EQ(m.rows.find(15), nullptr);
    m.rows.cover({13, 17}, {10, 19});
    EXPECT_EQ(*m.rows.find(15), "row 15, changed") << "made later, from the data then";
}

TEST(LazyRows, AtMakesARowOutsideTheBandAndAResetDropsEverything) {
    Made m(30);
    m.rows.cover({0, 4}, {0, 9});
    ASSERT_NE(m.rows.at(25), nullptr) << "a row painted beyond the band is made";
    EXPECT_TRUE(m.rows.isMade(25));
    m.rows.cover({0, 4}, {0, 9});
    EXPECT_FALSE(m.rows.isMade(25)) << "and dropped with the next cover";
    m.drops.clear();
    m.rows.reset(3);
    EXPECT_EQ(m.drops, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(m.rows.made().empty());
    EXPECT_EQ(m.rows.count(), 3);
    m.rows.reset(-4);
    EXPECT_EQ(m.rows.count(), 0);
}

TEST(LazyRows, APinnedRowIsKeptFarFromTheViewUntilItIsNoLongerPinned) {
    int pinned = 3;
    std::vector<int> drops;
    LazyRows<int> rows([](int r) { return r; }, [&](int r, int&) { drops.push_back(r); },
                       [&](int r, const int&) { return r == pinned; });
    rows.reset(100);
    rows.cover({0, 9}, {0, 19});
    rows.cover({60, 69}, {50, 79});
    EXPECT_TRUE(rows.isMade(3)) << "the keyboard is in it";
    EXPECT_EQ(drops.size(), 9u);
    pinned = -1;
    rows.cover({60, 69}, {50, 79});
    EXPECT_FALSE(rows.isMade(3));
    rows.reset(0);
    EXPECT_EQ(drops.size(), 20u) << "a reset drops pinned rows too";
}

TEST(LazyRows, WhatIsMadeIsDroppedWhenTheRowsGo) {
    std::vector<int> drops;
    {
        LazyRows<int> rows([](int r) { return r * 2; }, [&](int r, int&) { drops.push_back(r); });
        rows.reset(5);
        rows.cover({1, 2}, {0, 4});
    }
    EXPECT_EQ(drops, (std::vector<int>{1, 2}));
}

}  // namespace
