// The engine's layers run one way: core, protocol, model, comm, services,
// then the screens and the program. A file includes only from its own layer
// and those below it.
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kOrder = {"core", "protocol", "model", "comm", "services", "ui", "app"};

int rank(const std::string& layer) {
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == layer) return static_cast<int>(i);
    return -1;
}

// "file: includes layer/…" for every include that runs up.
std::vector<std::string> upwardIncludes() {
    const fs::path src = fs::path(mahal::test::testDataDir()) / ".." / ".." / "src";
    const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string layer = fs::relative(entry.path(), src).begin()->string();
        const int own = rank(layer);
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const int used = rank(m[1].str());
            if (used > own) out.push_back(fs::relative(entry.path(), src).string() + ": " + line);
        }
    }
    return out;
}

}  // namespace

TEST(Layers, NoIncludeRunsUpward) {
    const auto found = upwardIncludes();
    std::string all;
    for (const auto& f : found) all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}
