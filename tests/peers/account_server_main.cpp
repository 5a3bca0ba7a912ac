// Runs the account-server stand-in by hand:
//   account_server [port] [certificate folder]
// It prints its address and the CA file to trust, then serves until killed.
#include "peers/account_server.h"

#include "core/json.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    std::string folder = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "mahal-account-server").string();
    std::filesystem::create_directories(folder);
    mahal::test::AccountServer server(folder);
    server.syncUser = {{"id", 7}, {"name", "کاربر"}, {"mobile", server.account.mobile}, {"role", "user"},
                       {"buildings", nlohmann::ordered_json::array()}};
    if (!server.start(port)) {
        std::fprintf(stderr, "account_server: cannot listen\n");
        return 1;
    }
    std::printf("account_server on https://127.0.0.1:%d\nCA file: %s\nmobile %s, code %s\n", server.port(),
                server.caFile().toStdString().c_str(), server.account.mobile.c_str(), server.account.code.c_str());
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
