// The board peer's alarm panels, which the road tests and the demo talk to:
// the remotes kept, reported in order and with the whole state, forgotten
// only when every value matches; learning entered by the telegram and left
// by it or by the main board's system frame; the demo's made-up presses
// only while a panel learns.
#include "core/json.h"
#include "peers/board_logic.h"
#include "peers/board_security.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

namespace {

// The packets of the item report answering one telegram.
nlohmann::ordered_json panelTelegram(BoardLogic& board, const char* packet) {
    const auto r = board.answer(2, 1, nlohmann::ordered_json{{"packets", {nlohmann::ordered_json::parse(packet)}}});
    return r.empty() ? nlohmann::ordered_json() : r[0].body["packets"];
}

TEST(BoardPeerSecurity, KeepsReportsAndForgetsRemotes) {
    BoardLogic board;
    board.setItemState(60, nlohmann::ordered_json{{"id", 60}, {"status", 0}, {"enableDelay", 0}});
    // Another family's telegram of the same number is not a remote's.
    board.setItemState(61, nlohmann::ordered_json{{"id", 61}, {"st", 0}});
    EXPECT_EQ(panelTelegram(board, R"({"id":61,"com":15,"color":5})")[0].value("color", 0), 5);
    EXPECT_FALSE(panelTelegram(board, R"({"id":61,"com":14})")[0].contains("remotes"));
    EXPECT_EQ(dumpCompact(panelTelegram(board, R"({"id":60,"com":14})")), R"([{"id":60,"remotes":[]}])");
    panelTelegram(board, R"({"id":60,"com":13,"code":77,"name":"Car","enableKey":1,"disableKey":2})");
    panelTelegram(board, R"({"id":60,"com":13,"code":78,"name":"Gate","enableKey":3,"disableKey":4})");
    EXPECT_EQ(dumpCompact(panelTelegram(board, R"({"id":60,"com":14})")),
              R"([{"id":60,"remotes":[{"index":1,"code":77,"name":"Car","enableKey":1,"disableKey":2},)"
              R"({"index":2,"code":78,"name":"Gate","enableKey":3,"disableKey":4}]}])");
    // The whole state carries them.
    EXPECT_EQ(panelTelegram(board, R"({"id":60,"com":7})")[0]["remotes"].size(), 2u);
    // A delete with another key forgets nothing.
    panelTelegram(board, R"({"id":60,"com":15,"code":77,"enableKey":1,"disableKey":9})");
    EXPECT_EQ(panelTelegram(board, R"({"id":60,"com":14})")[0]["remotes"].size(), 2u);
    panelTelegram(board, R"({"id":60,"com":15,"code":77,"enableKey":1,"disableKey":2})");
    EXPECT_EQ(dumpCompact(panelTelegram(board, R"({"id":60,"com":14})")),
              R"([{"id":60,"remotes":[{"index":1,"code":78,"name":"Gate","enableKey":3,"disableKey":4}]}])");
}

TEST(BoardPeerSecurity, LearnsUntilToldAndTheDemoPressesMeanwhile) {
    BoardLogic board;
    auto press = [&] { return board.withSecurity([](BoardSecurity& s) { return s.demoPress(); }); };
    auto learning = [&] { return board.withSecurity([](BoardSecurity& s) { return s.learning(60); }); };
    EXPECT_FALSE(press());
    panelTelegram(board, R"({"id":60,"learn":1,"com":21,"sensor":0})");
    EXPECT_TRUE(learning());
    const auto first = press();
    const auto second = press();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->group, 1);
    EXPECT_EQ(first->command, 13);
    EXPECT_EQ(first->body["code"], second->body["code"]);
    EXPECT_NE(first->body["key"], second->body["key"]);
    panelTelegram(board, R"({"id":60,"learn":0,"com":21,"sensor":0})");
    EXPECT_FALSE(learning());
    EXPECT_FALSE(press());
    // The main board's system frame ends every panel's learning.
    panelTelegram(board, R"({"id":60,"learn":1,"com":21,"sensor":0})");
    board.answer(1, 12, nlohmann::ordered_json{{"learn", 0}, {"r", 0}, {"tick", 0}, {"user", 7}});
    EXPECT_FALSE(learning());
}

}  // namespace
