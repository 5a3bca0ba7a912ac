/*
 * Pins the table that ties each command type to its group and command pair, its wire name and its
 * enum value. Hand-picked pairs are looked up first, including ones that must end in COMM_NULL. A
 * walk over the full table then checks that every row can be found again by pair and by name.
 * Inserting, removing or reordering a type shifts the enum values and shows up here.
 */
#include "protocol/command_types.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

using namespace mahal;

// index is the numeric value of the enum, which does not follow the command number: in group 4,
// command 12 has 80, command 20 has 81 and command 13 has 82.
struct PairCase {
    int group, command;
    const char* name;  // expected wire name
    int index;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << "[" << c.group << ", " << c.command << "] -> " << c.name;
}

class HeaderPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(HeaderPairs, LooksUpTheTypeByItsPair) {
    const auto& c = GetParam();
    const CommandTypes t = commandTypeFromPair(c.group, c.command);
    EXPECT_STREQ(commandTypeName(t), c.name);
    EXPECT_EQ(static_cast<int>(t), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderPairs,
    ::testing::Values(PairCase{4, 20, "COMM_AUDIO_BT_WPS_SET", 81},
                      PairCase{4, 12, "COMM_AUDIO_BT_MODIFY_DEVICE", 80},
                      PairCase{4, 13, "COMM_AUDIO_BT_REMOVE_DEVICE", 82},
                      PairCase{1, 26, "COMM_SYS_GET_GSM_INFO", 25},
                      PairCase{1, 40, "COMM_SYS_SET_RESCUE_CONFIG", 39},
                      PairCase{1, 24, "COMM_SYS_PING", 24},
                      PairCase{2, 1, "COMM_BR_SEND_TELEGRAM", 40},
                      PairCase{3, 16, "COMM_FTP_UPDATE_PROGRESS", 68},
                      PairCase{4, 25, "COMM_AUDIO_BT_CONFIG_RESPONSE", 92},
                      PairCase{5, 7, "COMM_MQTT_SET_USER", 99},
                      PairCase{6, 3, "COMM_SEARCH_BOARD", 100},
                      PairCase{6, 4, "COMM_TP_REGISTER", 101},
                      PairCase{7, 1, "COMM_TP_FIND", 102},
                      // pairs that belong to no type
                      PairCase{7, 2, "COMM_NULL", 0}, PairCase{1, 25, "COMM_NULL", 0},
                      PairCase{4, 21, "COMM_NULL", 0}, PairCase{8, 1, "COMM_NULL", 0},
                      PairCase{255, 255, "COMM_NULL", 0}, PairCase{0, 0, "COMM_NULL", 0}),
    // e.g. "G4C20_COMM_AUDIO_BT_WPS_SET", "G7C2_COMM_NULL"
    [](const ::testing::TestParamInfo<PairCase>& info) {
        // GoogleTest needs unique names made of letters, digits and underscores. COMM_NULL occurs
        // in several rows, so the pair in front keeps those names apart.
        return "G" + std::to_string(info.param.group) + "C" + std::to_string(info.param.command) +
               "_" + info.param.name;
    });

// Rows must stand in enum order without gaps, because the running index is compared with each type
// before it is raised. After the last type, 102, the index stands at 103. The set refuses a pair
// it already holds, so two types sharing a pair fail at the second one.
TEST(CommandTypeTable, HasEveryTypeOnceWithDistinctPairs) {
    std::set<std::pair<int, int>> pairs;
    int index = 0;
    for (const auto& row : commandTypeTable()) {
        EXPECT_EQ(static_cast<int>(row.type), index++);
        EXPECT_TRUE(pairs.insert({row.group, row.command}).second) << row.name;
        EXPECT_EQ(commandTypeFromPair(row.group, row.command), row.type) << row.name;
        EXPECT_EQ(commandTypeFromName(row.name), row.type);
    }
    EXPECT_EQ(index, 103);
    EXPECT_EQ(groupIDcommandID(CommandTypes::COMM_NULL), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(toString(CommandTypes::COMM_SYS_PING), QStringLiteral("CommandTypes.COMM_SYS_PING"));
}
