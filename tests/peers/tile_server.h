#pragma once
// The map's tile server on loopback: HTTPS (cpp-httplib on a thread of its
// own) with the certificates of the other peers' authority, answering
// "/{z}/{x}/{y}.png" with a 256-pixel PNG drawn at request (a grid, a tint
// that changes from tile to tile, and "z/x/y" in segment digits), and
// recording every request with its User-Agent and whether it carried an
// Authorization header.
#include "peers/test_certificates.h"

#include <QString>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace mahal::test {

class TileServer {
public:
    struct Request {
        std::string path;
        std::string userAgent;
        bool authorization = false;
    };

    explicit TileServer(TestCertificates certificates);
    ~TileServer();
    TileServer(const TileServer&) = delete;
    TileServer& operator=(const TileServer&) = delete;

    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    // The map.tileServer setting that points at it.
    QString baseUrl() const;

    std::vector<Request> requests() const;
    // Paths answered 500 until taken out again.
    void setFailing(const std::string& path, bool failing);

    // The tile's picture as PNG bytes.
    static std::string drawTile(int z, int x, int y);

private:
    TestCertificates certs_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::set<std::string> failing_;
};

}  // namespace mahal::test
