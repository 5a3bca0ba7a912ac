// The folders tests read from and start programs out of: the test records in
// the source tree, the build folder, the default renders folder and the
// demo's records. They are compiled into one generated source in the build
// folder (test_paths.cpp.in), so that no other compilation carries a folder
// name and a clone elsewhere reuses the compiler cache for every other file.
#pragma once

#include <QString>

#include <string>

namespace mahal::test {

// <source>/tests/data, or a file below it: testDataPath("account/x.json").
QString testDataPath(const QString& relative = {});
std::string testDataDir();
// The build folder, or a program below it: binaryPath("tests/board_peer").
QString binaryPath(const QString& relative = {});
// Where screen renders go unless MAHAL_SCREENS_DIR says otherwise.
QString defaultScreensDir();
// The demo's records (user.json, peers.json).
QString demoDataDir();

}  // namespace mahal::test
