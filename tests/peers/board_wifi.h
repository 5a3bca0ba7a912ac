#pragma once
// The board peer's Wi-Fi module: the networks it sees (secure, with the
// password that opens them, or open; a signal each), the network it is
// joined to, and its answers on whichever road a command came:
// - the state request (1, 29) is answered with its state and the networks,
//   in one full reply, or, with pageSize set, a full reply holding the first
//   pageSize networks followed by parts marked "append";
// - a connect (1, 31) is answered "r" 0 when the network is one it sees and
//   the password opens it (any password for an open one; "sameAsMain" 1
//   takes the main board's network and is answered 0), and the board then
//   holds that network and reports its state (1, 38), now connected to it;
//   otherwise "r" 1 and nothing changes;
// - a disconnect (1, 30) is answered "r" 0 and followed by its state
//   (1, 38), now not connected;
// - a board search (6, 3) is answered, by a free board (buildingId 0), with
//   its uid, its QR code and "buildingID" 0; a board of a building answers
//   with its building's id only when answersSearch is set; the answer
//   travels in clear, as a board not yet given to a building holds no key
//   the program knows.

#include "peers/board_logic.h"

namespace mahal::test {

class BoardWifi {
public:
    using Json = nlohmann::ordered_json;

    struct Network {
        std::string ssid;
        bool secure = false;
        std::int64_t signal = -50;
        std::string password;  // for a secure network
    };

    // The frames answering one Wi-Fi command; none for another command.
    std::vector<BoardReply> answer(std::uint8_t group, std::uint8_t command, const Json& body,
                                   const std::string& uid);
    // The state reply with the networks [from, from + count).
    Json state(std::size_t from, std::size_t count, bool append) const;

    // What a board sees unless a test sets it (the demo's boards too).
    std::vector<Network> networks = {{"Home", true, -45, "home-pass-1"}, {"Guest", false, -72, ""}};
    std::string mac = "24:0A:C4:00:00:01";
    bool connected = false;
    std::string ssid;  // the network it joins (and is joined to while connected)
    std::string pass;
    std::size_t pageSize = 0;  // 0: the whole list in one reply
    int connects = 0, disconnects = 0;
    std::string qrCode = "QR-peer_01";
    std::int64_t buildingId = 0;
    bool answersSearch = false;
};

}  // namespace mahal::test
