// The board peer's Wi-Fi module, which the road tests and the demo talk to:
// its state in a full reply and appended parts, a connect answered 0 only
// for the right password (then joined, and its state told), a disconnect
// followed by its state,
// and a free board's answer to the board search.
#include "core/json.h"
#include "peers/board_logic.h"
#include "peers/board_wifi.h"
#include "protocol/command_types.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

namespace {

std::vector<mahal::test::BoardReply> askWifi(BoardLogic& board, CommandTypes type, const char* body) {
    const auto pair = groupIDcommandID(type);
    return board.answer(static_cast<std::uint8_t>(pair[0]), static_cast<std::uint8_t>(pair[1]), Json::parse(body));
}

TEST(BoardPeerWifi, RepliesWholeOrInPartsJoinsOnlyWithTheRightPasswordAndLeaves) {
    BoardLogic board(BoardIdentity{.uid = "FREEBOARD01"});
    board.withWifi([](BoardWifi& w) {
        w.networks = {{"Home", true, -40, "right-password"}, {"Cafe", false, -70, ""}, {"Office", true, -90, "x"}};
    });
    auto r = askWifi(board, CommandTypes::COMM_SYS_WIFI_INFO, "{}");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].body["list"].size(), 3u);
    EXPECT_FALSE(r[0].body.contains("append"));
    board.withWifi([](BoardWifi& w) { w.pageSize = 2; });
    r = askWifi(board, CommandTypes::COMM_SYS_WIFI_INFO, "{}");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].body["list"].size(), 2u);
    EXPECT_EQ(r[1].body["append"], true);
    EXPECT_EQ(r[1].body["list"][0]["ssid"], "Office");

    r = askWifi(board, CommandTypes::COMM_SYS_WIFI_CONNECT, R"({"ssid":"Home","pass":"wrong","uid":"FREEBOARD01"})");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].body["r"], 0);
    r = askWifi(board, CommandTypes::COMM_SYS_WIFI_CONNECT, R"({"ssid":"Nowhere","pass":"","uid":"FREEBOARD01"})");
    EXPECT_NE(r.at(0).body["r"], 0);
    r = askWifi(board, CommandTypes::COMM_SYS_WIFI_CONNECT,
                R"({"ssid":"Home","pass":"right-password","uid":"FREEBOARD01"})");
    EXPECT_EQ(r.at(0).body["r"], 0);
    // Joined, the board tells its new state.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(commandTypeFromPair(r[1].group, r[1].command), CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE);
    EXPECT_EQ(r[1].body["connected"], true);
    EXPECT_EQ(r[1].body["ssid"], "Home");
    EXPECT_EQ(r[1].body["list"].size(), 3u);
    bool connected = false;
    board.withWifi([&](BoardWifi& w) { connected = w.connected && w.ssid == "Home"; });
    EXPECT_TRUE(connected);
    r = askWifi(board, CommandTypes::COMM_SYS_WIFI_CONNECT, R"({"ssid":"Cafe","pass":"","uid":"FREEBOARD01"})");
    EXPECT_EQ(r.at(0).body["r"], 0);  // an open network takes any password

    r = askWifi(board, CommandTypes::COMM_SYS_WIFI_DISCONNECT, R"({"uid":"FREEBOARD01"})");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].body["r"], 0);
    EXPECT_EQ(commandTypeFromPair(r[1].group, r[1].command), CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE);
    EXPECT_EQ(r[1].body["connected"], false);

    // A free board answers the search with its uid and QR code.
    r = askWifi(board, CommandTypes::COMM_SEARCH_BOARD, "{}");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].body["uid"], "FREEBOARD01");
    EXPECT_EQ(r[0].body["buildingID"], 0);
    EXPECT_FALSE(r[0].body["qrCode"].get<std::string>().empty());
    board.withWifi([](BoardWifi& w) { w.buildingId = 12; });
    EXPECT_TRUE(askWifi(board, CommandTypes::COMM_SEARCH_BOARD, "{}").empty());
}

}  // namespace
