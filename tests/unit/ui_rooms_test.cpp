// The screens' rooms run one way, as the engine's layers do: a file under
// src/ui/ includes only from its own room and the rooms below it, and no
// two files include each other (a header and its source count as one).
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first: what the shell hands down, the pictures and the looks, the
// widgets, the dialog kit, the families' screens, the feature screens, the
// pages, the shell.
const std::vector<std::string> kRooms = {"context", "images",    "theme", "files", "widgets", "dialogs",
                                         "items",   "settings", "scenarios", "music", "pages", "shell"};

int rank(const std::string& room) {
    for (std::size_t i = 0; i < kRooms.size(); ++i)
        if (kRooms[i] == room) return static_cast<int>(i);
    return -1;
}

fs::path uiFolder() { return fs::path(mahal::test::testDataDir()) / ".." / ".." / "src" / "ui"; }

// A file and what it includes from src/ui/, by path under src/ui/.
std::map<std::string, std::vector<std::string>> uiIncludes() {
    const fs::path ui = uiFolder();
    const std::regex include(R"re(^\s*#\s*include\s*"ui/([^"]+)")re");
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& entry : fs::recursive_directory_iterator(ui)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        auto& used = out[fs::relative(entry.path(), ui).generic_string()];
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, include)) used.push_back(m[1].str());
        }
    }
    return out;
}

std::string roomOf(const std::string& path) { return path.substr(0, path.find('/')); }
std::string unitOf(const std::string& path) { return fs::path(path).replace_extension().generic_string(); }

}  // namespace

TEST(UiRooms, EveryFolderIsARoom) {
    std::string unknown;
    for (const auto& entry : fs::directory_iterator(uiFolder()))
        if (entry.is_directory() && rank(entry.path().filename().string()) < 0)
            unknown += entry.path().filename().string() + "\n";
    EXPECT_TRUE(unknown.empty()) << "folders of src/ui/ with no place in the rooms' order:\n" << unknown;
}

TEST(UiRooms, NoIncludeRunsUpward) {
    std::string up;
    for (const auto& [file, used] : uiIncludes())
        for (const auto& u : used)
            if (rank(roomOf(u)) > rank(roomOf(file))) up += file + ": includes ui/" + u + "\n";
    EXPECT_TRUE(up.empty()) << up;
}

TEST(UiRooms, NoTwoFilesIncludeEachOther) {
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& [file, used] : uiIncludes())
        for (const auto& u : used)
            if (unitOf(u) != unitOf(file)) uses[unitOf(file)].insert(unitOf(u));
    std::string both;
    for (const auto& [a, used] : uses)
        for (const auto& b : used)
            if (a < b && uses.count(b) && uses.at(b).count(a)) both += a + " <-> " + b + "\n";
    EXPECT_TRUE(both.empty()) << both;
}
