#pragma once
// The board peer's programs: the files "/0:/SmartScenes/<id>" it took, each
// with its run state. It answers the program list in pages ("append" 1
// after the first page, "done" 1 on the last) with each program's name and
// "active", switches a program on the state command and answers it, and
// drops the files the delete command names. A file it cannot parse stays
// listed by its id. Thread-safe.

#include "peers/board_logic.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mahal::test {

class BoardPrograms {
public:
    using Json = nlohmann::ordered_json;

    // A file the board took; other paths are ignored. A program saved again
    // keeps its place and becomes active (1).
    void storeFile(const std::string& path, const QByteArray& bytes);
    // The frames answering a program command; none for another command.
    std::optional<std::vector<BoardReply>> answer(std::uint8_t group, std::uint8_t command, const Json& body);

    void setActive(const std::string& id, std::int64_t active);
    std::optional<std::int64_t> active(const std::string& id) const;
    std::vector<std::string> ids() const;
    int pageSize = 2;
    int listRequests = 0;   // program list requests received
    int stateCommands = 0;  // state commands received
    Json lastState;         // the last state command's body
    Json lastDelete;        // the last delete command's body

private:
    struct Program {
        std::string id;
        Json name = "";
        std::int64_t active = 1;
    };
    std::vector<BoardReply> pages() const;

    mutable std::mutex mutex_;
    std::vector<Program> programs_;
};

}  // namespace mahal::test
