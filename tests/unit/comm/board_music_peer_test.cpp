// The board peer's music players, which the road tests and the demo talk
// to: the full report per output, the reports of the play commands, the
// levels kept from SET_OPTIONS, and PROGRESS then NEXT as a song plays out.
#include "core/json.h"
#include "peers/board_logic.h"
#include "peers/board_music.h"
#include "protocol/command_types.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

namespace {

// Puts commands to a BoardLogic in memory and checks its answers and the player state it keeps.
// ask turns a command type into its group and command bytes and passes on the parsed JSON body;
// typeOf maps an answer back to its type. Each test has its own board, so the order of its calls
// matters: what PLAY, SET_OPTIONS and PLAY_MODE store for a port is what GET_INFO later reports.
// Frames the board sends unasked come from musicTick instead.
std::vector<BoardReply> ask(BoardLogic& board, CommandTypes type, const char* body) {
    const auto pair = groupIDcommandID(type);
    return board.answer(static_cast<std::uint8_t>(pair[0]), static_cast<std::uint8_t>(pair[1]), Json::parse(body));
}

CommandTypes typeOf(const BoardReply& r) { return commandTypeFromPair(r.group, r.command); }

TEST(BoardPeerMusic, KeepsEachOutputApartAndReportsIt) {
    BoardLogic board;
    auto r = ask(board, CommandTypes::COMM_AUDIO_PLAY, R"({"source": 1, "name": "a%20b", "path": "/1:/a.mp3", "port": 2})");
    ASSERT_EQ(r.size(), 1U);
    EXPECT_EQ(typeOf(r[0]), CommandTypes::COMM_AUDIO_PLAY);
    ask(board, CommandTypes::COMM_AUDIO_SET_OPTIONS, R"({"master": 40, "ch2": 7, "port": 2})");
    ask(board, CommandTypes::COMM_AUDIO_PLAY_MODE, R"({"playMode": 0, "shuffle": 1, "port": 2})");
    r = ask(board, CommandTypes::COMM_AUDIO_GET_INFO, R"({"port": 2})");
    ASSERT_EQ(r.size(), 1U);
    EXPECT_EQ(r[0].body["playState"], 2);
    EXPECT_EQ(r[0].body["path"], "/1:/a.mp3");
    EXPECT_EQ(r[0].body["shuffle"], 1);
    EXPECT_EQ(r[0].body["volume"]["master"], 40);
    EXPECT_EQ(r[0].body["volume"]["ch2"], 7);
    EXPECT_EQ(r[0].body["port"], 2);
    // Port 1 has had no command yet, so it reports play state 0 and a master level of 31,
    // untouched by the 40 set on port 2. A playing output reports 2 and a paused one 1.
    r = ask(board, CommandTypes::COMM_AUDIO_GET_INFO, R"({"port": 1})");
    EXPECT_EQ(r.at(0).body["playState"], 0);
    EXPECT_EQ(r.at(0).body["volume"]["master"], 31);
    ask(board, CommandTypes::COMM_AUDIO_PAUSE, R"({"port": 2})");
    EXPECT_EQ(board.music().output(2).playState, 1);
    ask(board, CommandTypes::COMM_AUDIO_RESUME, R"({"id": 0, "port": 2})");
    EXPECT_EQ(board.music().output(2).playState, 2);
}

TEST(BoardPeerMusic, PlaysOutWithProgressThenAsksNext) {
    BoardLogic board;
    const auto play = ask(board, CommandTypes::COMM_AUDIO_PLAY, R"({"source": 2, "path": "/m/x.mp3", "key": 4242})");
    EXPECT_EQ(play.at(0).body["key"], 4242);
    EXPECT_GT(play.at(0).body["buff"].get<int>(), 0);
    std::vector<CommandTypes> frames;
    // Three ticks yield four frames, because the end of the song adds a NEXT behind the last
    // PROGRESS.
    for (int i = 0; i < 3; ++i)
        for (const BoardReply& r : board.musicTick(400)) frames.push_back(typeOf(r));
    EXPECT_EQ(frames, (std::vector<CommandTypes>{CommandTypes::COMM_AUDIO_PROGRESS, CommandTypes::COMM_AUDIO_PROGRESS,
                                                 CommandTypes::COMM_AUDIO_PROGRESS, CommandTypes::COMM_AUDIO_NEXT}));
    EXPECT_TRUE(board.musicTick().empty());  // stopped until the next play
}

}  // namespace
