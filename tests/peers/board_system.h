#pragma once
// The board peer's system commands of the building settings: its clock (the
// machine's, moved by COMM_SYS_SET_TIME), its location block (moved by
// COMM_SYS_SET_LOCATION), the support cancellation and the restart, which it
// counts. Answers on whichever road the command came.

#include "peers/board_logic.h"

namespace mahal::test {

class BoardSystem {
public:
    using Json = nlohmann::ordered_json;

    // The frames answering one system command; none for another command.
    std::vector<BoardReply> answer(std::uint8_t group, std::uint8_t command, const Json& body);

    // The board's clock now, as local broken-down fields.
    Json timeBlock() const;
    // Seconds the board's clock is ahead of the machine's.
    std::int64_t clockOffset = 0;
    bool locationValid = false;
    double latitude = 0.0, longitude = 0.0;
    // Whether the board answers the clock request at all.
    bool answersTime = true;
    int restarts = 0;
    int supportCancels = 0;
    Json lastSetTime;  // the last COMM_SYS_SET_TIME body
    Json lastRestart;  // the last COMM_SYS_RESTART body
};

}  // namespace mahal::test
