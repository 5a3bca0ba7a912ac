/*
 * Answers the Bluetooth commands of the board from state held in the object. A command that
 * belongs here is first recorded, then applied by the switch, and its reply echoes the port.
 * Changes made by one command show in the next configuration answer.
 */
#include "peers/board_bluetooth.h"

namespace mahal::test {

std::vector<BoardReply> BoardBluetooth::answer(std::uint8_t group, std::uint8_t command, const Json& body) {
    // 24 configuration, 12 route, 13 remove, 14 PIN and security, 15 name.
    if (group != 4 || (command != 24 && (command < 12 || command > 15))) return {};
    received.push_back(body);
    const Json port = body.contains("port") ? body["port"] : Json(1);
    auto text = [&body](const char* key) {
        return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
    };
    Json reply = {{"port", port}, {"r", 0}};
    switch (command) {
    // The one request answered under another command number: 24 comes back as 25.
    case 24: {
        Json list = Json::array();
        for (const Device& d : devices) list.push_back({{"name", d.name}, {"address", d.address}, {"source", d.source}});
        Json config = {{"port", port}, {"r", 0}, {"pin", pin}, {"name", name}, {"devices", list}, {"isSecure", secure}};
        return {BoardReply{4, 25, std::move(config)}};
    }
    case 12:
        // An unknown address or a source that isn't an integer changes nothing, yet "r" stays 0.
        for (Device& d : devices)
            if (d.address == text("address") && body.contains("source") && body["source"].is_number_integer())
                d.source = body["source"].get<std::int64_t>();
        break;
    case 13:
        std::erase_if(devices, [&](const Device& d) { return d.address == text("address"); });
        break;
    case 14: {
        const std::string newPin = text("pin");
        const bool six = newPin.size() == 6 && newPin.find_first_not_of("0123456789") == std::string::npos;
        // "12345" is refused with "r" 1, leaving both pin and secure as they were.
        if (!six) {
            reply["r"] = 1;
            break;
        }
        pin = newPin;
        secure = body.contains("secure") && body["secure"] == 1;
        break;
    }
    case 15:
        name = text("name");
        break;
    }
    return {BoardReply{4, command, std::move(reply)}};
}

}  // namespace mahal::test
