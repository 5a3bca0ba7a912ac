#pragma once
// The board side of file transfer, written from the byte layout (its own
// header codec, CRC and AES), so that a fault in the application's codec is
// not hidden by the same fault here.
//
// FtpBoard is the logic alone: it takes the frames a board receives and
// hands what it sends to its outputs. BoardPeerFtp puts it on a BoardPeer's
// UDP socket. A seeded fault model drops, duplicates and reorders a share of
// the data frames in both directions.

#include "peers/board_peer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace mahal::test {

namespace ftp_board_codec {
// CRC-32/MPEG-2 bit by bit over words formed little-endian (zero-completed).
std::uint32_t wordCrc(const QByteArray& bytes);
std::uint32_t le32(const QByteArray& b, int at);
void putLe32(QByteArray& b, int at, std::uint32_t v);
// AES-ECB; encrypt pads with PKCS7, decrypt takes whole blocks and keeps
// whatever padding there is. Throw std::runtime_error.
QByteArray aes(const QByteArray& key, const QByteArray& in, bool encrypt);
}  // namespace ftp_board_codec

struct FtpFaults {
    double drop = 0.0;       // share of data frames lost
    double duplicate = 0.0;  // share sent twice
    double reorder = 0.0;    // share held back and sent after the next frame
    std::uint32_t seed = 1;
};

struct FtpBoardConfig {
    std::int64_t window = 4;        // "buff" granted
    std::int64_t startResult = 0;   // "r" of the start answer
    bool encryptChunks = true;      // the board's data chunks of a read
    bool checkCrc = true;
    // Answer a write of these paths with this type instead of taking it
    // (5 FAILED, 7 ALREADY_EXIST, 4 CANCEL).
    std::map<std::string, int> refuse;
    // A write without replace of a file the board holds is answered "already
    // exists" (r 13).
    bool answerExists = true;
    bool answerStart = true;  // false: say nothing to a start
};

class FtpBoard {
public:
    using Json = nlohmann::ordered_json;
    FtpBoard(QByteArray key, FtpBoardConfig config = {});

    FtpBoardConfig& config() { return config_; }
    void setFaults(FtpFaults f);

    // Outputs: a binary frame, and a JSON command (group 3) to frame.
    std::function<void(const QByteArray&)> sendFrame;
    std::function<void(std::uint8_t command, const Json& body)> sendCommand;

    // Inputs: a whole received board frame (header bytes included).
    void receive(const QByteArray& frame);
    // The board's own re-request of a write's missing chunk (called every
    // few hundred ms, or by a test after moving the clock).
    void tick();
    // Releases a frame still held back for reordering.
    void flushHeld();
    // A local song the board's player was told to play (source 2): the
    // board pulls its size bytes from the application under the play's
    // key, window chunks a request, without CRC, and stores it as
    // songPath(key).
    void pullSong(std::int64_t key, std::int64_t size, std::int64_t window);
    static std::string songPath(std::int64_t key) { return "song/" + std::to_string(key); }

    // Files the board holds ("/0:/db.json" -> bytes as received, the final
    // zero byte included).
    std::map<std::string, QByteArray> files;
    // Told of every file taken whole (path, bytes as stored).
    std::function<void(const std::string& path, const QByteArray& bytes)> onStored;
    int startsSeen = 0, cancelsSeen = 0, donesSeen = 0, badCrc = 0, chunksTaken = 0, requestsSent = 0;
    int runningSessions() const { return static_cast<int>(sessions_.size()); }

private:
    struct Session {
        std::int64_t key = 0;
        std::uint32_t tag = 0;
        int rw = 0;
        std::string path;
        std::int64_t size = 0;
        bool crc = true;
        QByteArray data;
        std::set<std::int64_t> have;  // chunk offsets received (write)
        std::int64_t windowStart = 0;
        std::int64_t window = 0;  // 0: the board's own
        int idleTicks = 0;
    };
    void onJson(std::uint8_t command, const Json& body);
    void onData(const QByteArray& plain);
    void requestNext(Session& s);
    void serveWindow(Session& s, std::int64_t offset);
    void out(const QByteArray& frame, bool faults);
    bool roll(double p);

    QByteArray key_;
    FtpBoardConfig config_;
    FtpFaults faults_;
    std::mt19937 rng_{1};
    std::optional<QByteArray> held_;
    std::map<std::uint32_t, Session> sessions_;  // by tag
    std::uint32_t nextTag_ = 100;
};

// A file the board holds from the start, readable by a transfer and known
// to the board's stores (its scene list, its strips' program lists).
void holdFile(FtpBoard& ftp, BoardLogic& logic, const std::string& path, const QByteArray& bytes);

// The file side and the board's SD card as one (board_card.h): every file
// taken goes to the logic's stores, and afterwards the files under "/1:/"
// are the card's (a deletion or move the board carried out included), so a
// write of a file the card holds is told it exists. syncCardFiles does the
// second part alone, for a card filled by a test.
void keepCardFiles(FtpBoard& ftp, std::shared_ptr<BoardLogic> logic);
void syncCardFiles(FtpBoard& ftp, BoardLogic& logic);

// FtpBoard on a BoardPeer: takes the peer's group-3 frames and answers to
// the address the frame came from, and pulls the local song of a play the
// peer answers. Its re-request timer runs every 200 ms.
class BoardPeerFtp : public QObject {
public:
    explicit BoardPeerFtp(BoardPeer& peer, FtpBoardConfig config = {});
    FtpBoard& board() { return board_; }

private:
    BoardPeer& peer_;
    FtpBoard board_;
    QHostAddress to_;
    quint16 toPort_ = 0;
    QTimer tick_;
};

}  // namespace mahal::test
