#pragma once
// The board peer's Bluetooth receiver, one per music player board: its
// PIN, name, security and paired devices (each routed to one output's
// player, source = output - 1, or to all of them, 2). It answers the
// configuration request with the whole configuration and each change with
// "r" 0 (a PIN of other than six digits with "r" 1), every answer carrying
// the asking "port".
#include "peers/board_logic.h"

#include <vector>

namespace mahal::test {

class BoardBluetooth {
public:
    using Json = nlohmann::ordered_json;
    struct Device {
        std::string name, address;
        std::int64_t source = 0;
    };

    // The frames answering one Bluetooth command; none for another command.
    std::vector<BoardReply> answer(std::uint8_t group, std::uint8_t command, const Json& body);

    std::string pin = "123456";
    std::string name = "Mahal Audio";
    bool secure = true;
    std::vector<Device> devices = {{"Galaxy A52", "AA:BB:CC:DD:EE:01", 0}, {"iPhone 13", "AA:BB:CC:DD:EE:02", 2}};
    std::vector<Json> received;  // each Bluetooth command's body, in order
};

}  // namespace mahal::test
