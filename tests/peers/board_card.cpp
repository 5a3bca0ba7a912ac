/*
 * Keeps a card's tree as two flat collections of full paths and works out the hierarchy from the
 * text of those paths. Folders are stored without a closing slash, so paths pass through trimmed
 * before they are compared. Commands go to answer, which reads or changes the collections and
 * builds the reply frames, while store takes finished files and carries out the two file lists.
 * Both work on the same tree, so a listing shows what either has changed.
 */
#include "peers/board_card.h"

#include <algorithm>

namespace mahal::test {

namespace {

std::string cardText(const nlohmann::ordered_json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// The slash after the folder's name is required, so "/1:/AB" is not under "/1:/A", and a folder is
// not under itself. The size test comes first to keep the index in range.
bool cardUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

BoardCard::BoardCard() { folders.insert("/1:"); }

// The limit of 3 is the length of "/1:", so "/1:/" becomes "/1:" and the root is never shortened
// further.
std::string BoardCard::trimmed(std::string path) {
    while (path.size() > 3 && path.back() == '/') path.pop_back();
    return path;
}

// "/1:/A/B" gives "/1:/A", and "/1:/A" gives "/1:". The root's only slash is its first character,
// so its parent is empty.
std::string BoardCard::parentOf(const std::string& path) {
    const std::string p = trimmed(path);
    const auto cut = p.rfind('/');
    return cut == std::string::npos ? std::string() : p.substr(0, cut);
}

void BoardCard::addFolder(const std::string& path) {
    // Climbs towards the root and stops at the first folder already present, because that one's
    // parents were added with it.
    std::string p = trimmed(path);
    while (p.size() > 3 && folders.insert(p).second) p = parentOf(p);
}

void BoardCard::addFile(const std::string& path, std::int64_t size) {
    addFolder(parentOf(path));
    files[path] = size;
}

std::vector<BoardReply> BoardCard::answer(std::uint8_t group, std::uint8_t command, const Json& body) {
    if (group != 3 || (command != 6 && command != 12 && command != 13 && command != 14)) return {};
    heard.push_back(Json{{"command", command}, {"body", body}});
    const std::string path = cardText(body, "path");
    if (command == 6) {
        const std::string folder = trimmed(path);
        Json entries = Json::array();
        std::vector<std::string> names;
        for (const auto& [f, size] : files)
            if (parentOf(f) == folder) names.push_back(f);
        // All these paths share the same folder, so sorting them whole in reverse is the same as
        // sorting by name.
        std::sort(names.rbegin(), names.rend());
        for (const std::string& f : names)
            entries.push_back(Json{{"name", f.substr(folder.size() + 1)}, {"size", files[f]}, {"folder", 0}, {"index", 0}});
        names.clear();
        for (const std::string& f : folders)
            if (f != folder && parentOf(f) == folder) names.push_back(f);
        std::sort(names.rbegin(), names.rend());
        for (const std::string& f : names)
            entries.push_back(Json{{"name", f.substr(folder.size() + 1)}, {"size", 0}, {"folder", 1}, {"index", 0}});
        std::vector<BoardReply> out;
        // A page size of 0 would keep the loop below from advancing, so at least 1 is used.
        const std::size_t page = std::max<std::size_t>(pageSize, 1);
        // The test for 0 lets an empty folder produce its one page. With 7 entries and pages of 3,
        // from is 0, 3 and 6, giving 3, 3 and 1 entries; the last is known by 6 + 3 >= 7.
        for (std::size_t from = 0; from == 0 || from < entries.size(); from += page) {
            Json list = Json::array();
            for (std::size_t i = from; i < std::min(entries.size(), from + page); ++i) list.push_back(entries[i]);
            const bool last = from + page >= entries.size();
            out.push_back({3, 6,
                           Json{{"path", path}, {"append", from == 0 ? 0 : 1}, {"done", last ? 1 : 0}, {"list", list},
                                {"r", 0}}});
        }
        return out;
    }
    if (command == 12) {  // a new folder
        // The folder is made only where its parent exists, unlike a direct addFolder, which
        // creates the parents too. The answer is the same either way.
        if (!folders.count(trimmed(path)) && folders.count(parentOf(path))) addFolder(path);
        return {{3, 12, Json{{"path", path}, {"r", 0}}}};
    }
    if (command == 13) {  // a rename
        const std::string from = trimmed(cardText(body, "old_name")), to = trimmed(cardText(body, "new_name"));
        if (folders.count(from) && !folders.count(to)) {
            // Renaming "/1:/A" to "/1:/C" turns "/1:/A/B" into "/1:/C" plus "/B".
            auto moved = [&](const std::string& p) { return to + p.substr(from.size()); };
            // The keys of a set or map can't be changed in place, so both collections are rebuilt
            // and swapped in.
            std::set<std::string> nextFolders;
            for (const std::string& f : folders) nextFolders.insert(f == from || cardUnder(f, from) ? moved(f) : f);
            folders = std::move(nextFolders);
            std::map<std::string, std::int64_t> nextFiles;
            for (const auto& [f, size] : files) nextFiles[cardUnder(f, from) ? moved(f) : f] = size;
            files = std::move(nextFiles);
        }
        return {{3, 13, Json{{"path", path}, {"old_name", cardText(body, "old_name")}, {"new_name", cardText(body, "new_name")},
                             {"r", 0}}}};
    }
    if (command == 14) {  // a folder deleted
        const std::string folder = trimmed(cardText(body, "dir"));
        // The root stays, since the other folders hang from it.
        if (folder != "/1:") {
            std::erase_if(folders, [&](const std::string& f) { return f == folder || cardUnder(f, folder); });
            std::erase_if(files, [&](const auto& e) { return cardUnder(e.first, folder); });
        }
        return {{3, 14, Json{{"path", path}, {"dir", cardText(body, "dir")}, {"r", 0}}}};
    }
    return {};
}

void BoardCard::store(const std::string& path, const QByteArray& bytes) {
    if (path.rfind("/1:/", 0) == 0) {
        addFile(path, bytes.size());
        return;
    }
    if (path != "/deleteFiles" && path != "/moveFiles") return;
    // Cuts off whatever follows the last brace, such as the closing zero byte. Without a brace
    // lastIndexOf gives -1, nothing is left, and the parse fails.
    const QByteArray json = bytes.left(bytes.lastIndexOf('}') + 1);
    // With exceptions turned off a failed parse gives a discarded value, which the object test on
    // the next line rejects.
    const Json j = Json::parse(json.toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains("files") || !j["files"].is_array()) return;
    for (const Json& f : j["files"]) {
        if (!f.is_string()) continue;
        const std::string name = f.get<std::string>();
        if (path == "/deleteFiles") {
            const std::string at = trimmed(cardText(j, "path")) + "/" + name;
            // Only a file that was really there is noted in done.
            if (files.erase(at)) done.push_back("deleted " + at);
            continue;
        }
        const std::string from = trimmed(cardText(j, "src")) + "/" + name;
        const std::string to = trimmed(cardText(j, "dest")) + "/" + name;
        auto it = files.find(from);
        // A file that is missing, or a destination folder that doesn't exist, skips this name and
        // goes on with the next.
        if (it == files.end() || !folders.count(parentOf(to))) continue;
        // The size is copied out first because erasing the entry invalidates the iterator. A file
        // already at the destination is replaced.
        const std::int64_t size = it->second;
        files.erase(it);
        files[to] = size;
        done.push_back("moved " + from + " -> " + to);
    }
}

}  // namespace mahal::test
