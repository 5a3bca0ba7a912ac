/*
 * Answers the board search and the Wi-Fi commands from a configurable list of networks. A connect
 * checks the wanted name and password against that list and, on success, changes the fields that
 * state reports. Joining and leaving both send the command's reply first and then a frame with the
 * new state.
 */
#include "peers/board_wifi.h"

#include <algorithm>

namespace mahal::test {

namespace {
std::string wifiText(const nlohmann::ordered_json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}
}  // namespace

// Lists the networks from `from` up to `count` of them, stopping at the end of the list. The
// append key is present only on later pages.
BoardWifi::Json BoardWifi::state(std::size_t from, std::size_t count, bool append) const {
    Json list = Json::array();
    for (std::size_t i = from; i < networks.size() && i < from + count; ++i)
        list.push_back({{"isSecure", networks[i].secure}, {"ssid", networks[i].ssid}, {"signal", networks[i].signal}});
    Json j = {{"mac", mac}, {"connected", connected}, {"ssid", ssid}, {"pass", pass}, {"list", list}, {"r", 0}};
    if (append) j["append"] = true;
    return j;
}

std::vector<BoardReply> BoardWifi::answer(std::uint8_t group, std::uint8_t command, const Json& body,
                                          const std::string& uid) {
    std::vector<BoardReply> out;
    if (group == 6 && command == 3) {  // the board search
        // A board with building id 0 answers every search; one with another id answers only when
        // answersSearch is set.
        if (buildingId == 0 || answersSearch)
            out.push_back({6, 3, Json{{"uid", uid}, {"qrCode", qrCode}, {"buildingID", buildingId}}, /*plain=*/true});
        return out;
    }
    if (group != 1) return out;
    if (command == 29) {  // the state
        // A pageSize of 0 puts all networks in one frame. With 5 networks and pages of 2, frames
        // start at 0, 2 and 4, the last two marked append.
        const std::size_t page = pageSize == 0 ? std::max<std::size_t>(networks.size(), 1) : pageSize;
        out.push_back({1, 29, state(0, page, false)});
        for (std::size_t from = page; from < networks.size(); from += page)
            out.push_back({1, 29, state(from, page, true)});
    } else if (command == 31) {  // connect
        ++connects;
        const std::string wanted = wifiText(body, "ssid");
        const std::string given = wifiText(body, "pass");
        const bool sameAsMain = body.is_object() && body.value("sameAsMain", Json(0)) == 1;
        const auto it = std::find_if(networks.begin(), networks.end(),
                                     [&](const Network& n) { return n.ssid == wanted; });
        // An open network accepts any password, while a secured one needs an exact match. An
        // unknown name never opens.
        const bool opens = it != networks.end() && (!it->secure || it->password == given);
        if (opens) {
            ssid = wanted;
            pass = given;
            connected = true;
        }
        // sameAsMain turns the reply into success even when no network opened; the connection
        // fields then stay unchanged and no state frame follows.
        out.push_back({1, 31, Json{{"r", opens || sameAsMain ? 0 : 1}}});
        // Joined: the board tells its new state, as after leaving.
        if (opens) out.push_back({1, 38, state(0, networks.size(), false)});
    } else if (command == 30) {  // disconnect
        ++disconnects;
        // Only the flag is cleared, so the state sent below still shows the last ssid and pass.
        connected = false;
        out.push_back({1, 30, Json{{"r", 0}}});
        out.push_back({1, 38, state(0, networks.size(), false)});
    }
    return out;
}

}  // namespace mahal::test
