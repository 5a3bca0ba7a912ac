/*
 * Serves map tiles over HTTPS, drawing each one when it is asked for. start() loads the
 * certificate, installs one handler for all GET paths and hands the server to listenHttps(), which
 * runs it on thread_. The handler works on the server's threads, so the request log and the set of
 * failing paths, which tests read and change from outside, share a mutex. stop() may be called
 * repeatedly, and the destructor calls it too.
 */
#include "peers/tile_server.h"

#include "peers/https_listen.h"

#include <httplib.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <regex>

namespace mahal::test {

namespace {
// A digit (0-9) or "/" (10) in segments, in the box at (x, y) of w by h.
void drawSegmentGlyph(QPainter& p, int glyph, double x, double y, double w, double h) {
    if (glyph == 10) {
        p.drawLine(QPointF(x + w, y), QPointF(x, y + h));
        return;
    }
    // Segments a b c d e f g, as on a seven-segment display.
    static const int lit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const QPointF tl(x, y), tr(x + w, y), ml(x, y + h / 2), mr(x + w, y + h / 2), bl(x, y + h), br(x + w, y + h);
    const QLineF segments[7] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}};
    // Bit s of the pattern lights segment s. For a 1 the pattern is 0x06, bits 1 and 2, which are
    // the two right-hand strokes.
    for (int s = 0; s < 7; ++s)
        if (lit[glyph] & (1 << s)) p.drawLine(segments[s]);
}
}  // namespace

std::string TileServer::drawTile(int z, int x, int y) {
    QImage image(256, 256, QImage::Format_RGB32);
    // The tint runs from 0 to 39, which keeps red within 215 to 254 and blue within 205 to 224.
    // Tile 1/1/0 gives 48 % 40 = 8, so red 223 and blue 209.
    const int tint = (x * 37 + y * 59 + z * 11) % 40;
    image.fill(QColor(215 + tint, 230, 205 + tint / 2));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&image);
        p.setPen(QPen(QColor(120, 140, 120), 1));
        for (int i = 0; i <= 256; i += 64) {
            p.drawLine(i, 0, i, 256);
            p.drawLine(0, i, 256, i);
        }
        p.setPen(QPen(QColor(40, 60, 40), 2));
        const std::string label = std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
        double at = 12;
        for (char c : label) {
            drawSegmentGlyph(p, c == '/' ? 10 : c - '0', at, 114, 9, 18);
            // The longest label served, such as 19/524287/524287, has 16 glyphs. The last starts
            // at 222 and ends at 231, still inside the 256 pixels.
            at += 14;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TileServer::TileServer(TestCertificates certificates) : certs_(std::move(certificates)) {}

TileServer::~TileServer() { stop(); }

QString TileServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(port_); }

bool TileServer::start(int port) {
    server_ = std::make_unique<httplib::SSLServer>(certs_.serverCert.toStdString().c_str(),
                                                   certs_.serverKey.toStdString().c_str());
    if (!server_->is_valid()) return false;
    // One request per connection, so an idle client does not keep a server thread occupied.
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(1);
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.path = req.path;
        r.userAgent = req.get_header_value("User-Agent");
        r.authorization = req.has_header("Authorization");
        bool failing = false;
        {
            std::lock_guard lock(mutex_);
            // Recorded before the path is judged, so requests answered 500 or 404 are in the log
            // too.
            requests_.push_back(r);
            failing = failing_.count(req.path) > 0;
        }
        // The digit limits keep the numbers small enough for std::stoi, which would throw on
        // overflow.
        static const std::regex tile(R"(^/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png$)");
        std::smatch m;
        if (failing || !std::regex_match(req.path, m, tile)) {
            res.status = failing ? 500 : 404;
            return;
        }
        const int z = std::stoi(m[1]), x = std::stoi(m[2]), y = std::stoi(m[3]);
        // Zoom z has 2^z tiles each way, so zoom 2 accepts 0 to 3. The limit on z is tested first
        // because it also keeps the shifts within an int.
        if (z > 19 || x >= (1 << z) || y >= (1 << z)) {
            res.status = 404;
            return;
        }
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(drawTile(z, x, y), "image/png");
    });
    port_ = listenHttps(*server_, thread_, port);
    return port_ != 0;
}

void TileServer::stop() {
    // The order matters: stop() ends the accept loop, the join waits for the thread, and only then
    // may the server that the thread refers to be destroyed.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::vector<TileServer::Request> TileServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The path must equal the request's path exactly, for example "/3/1/2.png". A failing path gets
// 500 even if it would otherwise be a 404.
void TileServer::setFailing(const std::string& path, bool failing) {
    std::lock_guard lock(mutex_);
    if (failing) failing_.insert(path);
    else failing_.erase(path);
}

}  // namespace mahal::test
