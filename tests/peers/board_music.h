#pragma once
// The board peer's music players: per output, what plays, its state, play
// mode, volume and synchronised players. It answers the audio commands with
// the reports a board sends (a PROGRESS request with where the song is, a
// download with its progress 0, 50 and 100), sends PROGRESS while a song
// plays and asks NEXT at a song's end.

#include "peers/board_logic.h"

#include <map>

namespace mahal::test {

class BoardMusic {
public:
    using Json = nlohmann::ordered_json;
    // The chunks a local song is pulled by a request, as the play's answer
    // says ("buff").
    static constexpr std::int64_t kSongWindow = 8;

    struct Output {
        std::int64_t playingId = 0;
        std::int64_t source = 1;
        std::string name, path, cover;
        std::int64_t onlineSongId = 0;
        std::int64_t playState = 0;  // 2 playing, 1 paused, 0 stopped
        std::int64_t playMode = 0, shuffle = 0;
        std::int64_t position = 0;   // thousandths
        Json volume = Json::parse(R"({"input":0,"master":31,"bass":8,"treble":8,"ch1":100,"ch2":100,"ch3":100,"ch4":100})");
        std::vector<std::int64_t> syncSupportItems, syncedPlayers;
        std::int64_t syncedItem = -1;
        std::int64_t key = 0;  // the transfer a local song is pulled by
        std::vector<std::string> downloads;  // the names of the songs it was told to download
        std::vector<std::int64_t> listArray;  // the list of the last play, as it came
        std::int64_t length = 0;
    };

    // The frames answering one audio command; none for another command.
    std::vector<BoardReply> answer(std::uint8_t group, std::uint8_t command, const Json& body);
    // One step of play on every playing output: PROGRESS moves by step
    // thousandths, and at the song's end NEXT is asked.
    std::vector<BoardReply> tick(std::int64_t step = 100);

    Output& output(std::int64_t port) { return outputs_[port]; }
    const std::map<std::int64_t, Output>& outputs() const { return outputs_; }

private:
    Json fullReport(std::int64_t port) const;
    std::map<std::int64_t, Output> outputs_;
};

}  // namespace mahal::test
