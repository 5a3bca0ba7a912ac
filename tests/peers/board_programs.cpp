/*
 * Holds an ordered list of programs that file writes fill and that numbered command frames list,
 * switch or delete. The public methods share that list under one mutex, and answer keeps the lock
 * while pages builds the list frames. A program's position in the vector is the index it is listed
 * with, so deleting one moves the later ones up.
 */
#include "peers/board_programs.h"

#include <algorithm>

namespace mahal::test {

namespace {
const std::string kProgramFolder = "/0:/SmartScenes/";
}  // namespace

// The part of the path after the folder is the id, so "/0:/SmartScenes/12" stores program "12";
// the bare folder path is ignored. Parsing happens on a local Program before the lock is taken.
void BoardPrograms::storeFile(const std::string& path, const QByteArray& bytes) {
    if (path.rfind(kProgramFolder, 0) != 0 || path.size() == kProgramFolder.size()) return;
    Program p;
    p.id = path.substr(kProgramFolder.size());
    // Cutting after the last brace keeps trailing bytes from failing the parse. Without a brace,
    // or when the parse fails, the value is no object and the name stays "".
    const auto last = bytes.lastIndexOf('}');
    const Json file = last < 0 ? Json() : Json::parse(bytes.left(last + 1).toStdString(), nullptr, false);
    if (file.is_object() && file.contains("name") && file["name"].is_string()) p.name = file["name"];
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = std::find_if(programs_.begin(), programs_.end(), [&](const Program& e) { return e.id == p.id; });
    if (found != programs_.end()) *found = p;
    else programs_.push_back(p);
}

// Expects the caller to hold mutex_. With pageSize 2 and five programs the frames start at 0, 2
// and 4, and the third is done since 4 + 2 >= 5. The loop tests at its end so that an empty list
// still gives one frame with done 1.
std::vector<BoardReply> BoardPrograms::pages() const {
    std::vector<BoardReply> out;
    // A page of at least one keeps the loop advancing when pageSize is 0 or negative.
    const std::size_t page = std::max(1, pageSize);
    std::size_t at = 0;
    do {
        Json list = Json::array();
        for (std::size_t i = at; i < programs_.size() && i < at + page; ++i)
            list.push_back(Json{{"id", programs_[i].id}, {"name", programs_[i].name}, {"index", i},
                                {"active", programs_[i].active}});
        const bool last = at + page >= programs_.size();
        out.push_back({2, 7, Json{{"list", list}, {"append", at == 0 ? 0 : 1}, {"done", last ? 1 : 0},
                                  {"total", programs_.size()}, {"r", 0}}});
        at += page;
    } while (at < programs_.size());
    return out;
}

std::optional<std::vector<BoardReply>> BoardPrograms::answer(std::uint8_t group, std::uint8_t command,
                                                             const Json& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (group == 2 && command == 7) {
        ++listRequests;
        return pages();
    }
    if (group == 2 && command == 9) {  // switch on or off
        ++stateCommands;
        lastState = body;
        const Json id = body.value("id", Json());
        const Json active = body.value("active", Json());
        if (!id.is_number_integer() || !active.is_number_integer()) return std::vector<BoardReply>{{2, 9, Json{{"r", 1}}}};
        // Ids are compared as text, so the number 7 matches the file "7" but not "07".
        const std::string key = std::to_string(id.get<std::int64_t>());
        auto found = std::find_if(programs_.begin(), programs_.end(), [&](const Program& e) { return e.id == key; });
        if (found == programs_.end()) return std::vector<BoardReply>{{2, 9, Json{{"r", 1}, {"id", id}}}};
        found->active = active.get<std::int64_t>();
        return std::vector<BoardReply>{{2, 9, Json{{"r", 0}, {"id", id}, {"active", found->active}}}};
    }
    if (group == 3 && command == 8) {  // delete files; the file side drops the bytes
        if (body.value("path", std::string()) != kProgramFolder || !body.contains("files") || !body["files"].is_array())
            return std::nullopt;
        lastDelete = body;
        for (const Json& f : body["files"])
            if (f.is_string())
                std::erase_if(programs_, [&](const Program& e) { return e.id == f.get<std::string>(); });
        // An empty vector means the command was taken without a frame to send, unlike nullopt,
        // which means it was not handled here.
        return std::vector<BoardReply>{};
    }
    return std::nullopt;
}

void BoardPrograms::setActive(const std::string& id, std::int64_t active) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Program& p : programs_)
        if (p.id == id) p.active = active;
}

// Returns nullopt for an unknown id, which keeps it apart from a program that is switched off.
std::optional<std::int64_t> BoardPrograms::active(const std::string& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Program& p : programs_)
        if (p.id == id) return p.active;
    return std::nullopt;
}

std::vector<std::string> BoardPrograms::ids() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const Program& p : programs_) out.push_back(p.id);
    return out;
}

}  // namespace mahal::test
