#pragma once
// The board peer's SD card, the drive "/1:": a tree of folders and files
// (sizes only), and its answers on whichever road a command came:
// - a listing (3, 6) of a folder ("/1:/A" or "/1:/A/") is answered in pages
//   of pageSize entries: the first "append" 0, the rest "append" 1, the last
//   "done" 1 (an empty folder: one page, "done" 1), each carrying the path as
//   asked; the files come before the folders and in reverse name order, as
//   the board's own order is not the one shown;
// - a new folder (3, 12), a rename (3, 13) and a folder's deletion (3, 14)
//   change the tree and are answered with the request's keys and "r" 0; a
//   rename moves everything under the folder, a deletion takes it all;
// - a file the board takes: one under "/1:/" joins the card; "/deleteFiles"
//   and "/moveFiles" (the JSON of the command, a zero byte after it) are
//   carried out and noted in done.
#include "peers/board_logic.h"

#include <QByteArray>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace mahal::test {

class BoardCard {
public:
    using Json = nlohmann::ordered_json;

    BoardCard();
    // "/1:/A/B" (a closing "/" is dropped); the folders above it too.
    void addFolder(const std::string& path);
    void addFile(const std::string& path, std::int64_t size);

    // The frames answering one card command; none for another command.
    std::vector<BoardReply> answer(std::uint8_t group, std::uint8_t command, const Json& body);
    // A file the board took whole (bytes as stored).
    void store(const std::string& path, const QByteArray& bytes);

    std::set<std::string> folders;              // "/1:" and below, no closing "/"
    std::map<std::string, std::int64_t> files;  // full path -> size
    std::vector<std::string> done;              // "deleted <path>", "moved <from> -> <to>"
    std::vector<Json> heard;                    // each card command answered: {"command": n, "body": ...}
    std::size_t pageSize = 3;

    static std::string trimmed(std::string path);
    static std::string parentOf(const std::string& path);
};

}  // namespace mahal::test
