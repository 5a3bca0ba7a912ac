#pragma once
// Starts a peer's HTTPS server on 127.0.0.1 (the given port, or a free one
// when 0) on a thread of its own, and waits until it accepts: the port, or 0
// when it could not bind or start.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace mahal::test {

inline int listenHttps(httplib::SSLServer& server, std::thread& thread, int port) {
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return 0;
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        return 0;
    }
    thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() only ends a server that is already in its accept loop.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running() ? port : 0;
}

}  // namespace mahal::test
