/*
 * Plays the board's part in chunked file transfer over group-3 frames. receive() deciphers a frame
 * and passes it to onJson(), which opens and closes sessions, or to onData(), which takes a chunk
 * of a write or serves a window of a read. Both find their session in one map keyed by tag, and a
 * write moves forward through requestNext(), which asks for the first chunk still missing. tick()
 * has to be called regularly, since it repeats the request when chunks got lost. BoardPeerFtp ties
 * these inputs and outputs to a peer's socket, and the last functions keep the file map and the
 * card in step.
 */
#include "peers/board_peer_ftp.h"

#include "peers/board_card.h"
#include "peers/board_music.h"

#include "core/json.h"

#include <QLoggingCategory>

#include "support/reference_aes.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPeerFtp, "mahal.peer.ftp")

namespace mahal::test {

using Json = nlohmann::ordered_json;

namespace ftp_board_codec {

// The caller makes sure that four bytes are there from at on. The cast to an unsigned byte keeps a
// byte of 0x80 or more from spreading its sign over the higher bits.
std::uint32_t le32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

void putLe32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Missing bytes of the last word count as zero, so 5 bytes give the same result as those 5
// followed by three zeros. Empty input returns the start value 0xFFFFFFFF.
std::uint32_t wordCrc(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        std::uint32_t w = 0;
        for (int b = 0; b < 4; ++b)
            if (i + b < bytes.size()) w |= std::uint32_t(static_cast<std::uint8_t>(bytes[i + b])) << (8 * b);
        crc ^= w;
        for (int bit = 0; bit < 32; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return crc;
}

QByteArray aes(const QByteArray& key, const QByteArray& in, bool encrypt) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw std::runtime_error("board key must be 16, 24 or 32 bytes");
    try {
        return keptReferenceEcb(key, in, encrypt, encrypt);
    } catch (const std::exception&) {
        throw std::runtime_error("AES failed");
    }
}

}  // namespace ftp_board_codec

using namespace ftp_board_codec;

FtpBoard::FtpBoard(QByteArray key, FtpBoardConfig config) : key_(std::move(key)), config_(std::move(config)) {}

// Seeding again makes a run repeatable: the same seed, shares and order of frames give the same
// faults.
void FtpBoard::setFaults(FtpFaults f) {
    faults_ = f;
    rng_.seed(f.seed);
}

// A share of 0 returns before a number is drawn, so switching one fault on or off shifts the
// random sequence the others see. The draw is below 1, so a share of 1 hits each time.
bool FtpBoard::roll(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

void FtpBoard::out(const QByteArray& frame, bool withFaults) {
    if (!sendFrame) return;
    if (withFaults) {
        if (roll(faults_.drop)) return;
        // Only one frame is held at a time. With A held, the next frame B goes out as B, A, or as
        // B, B, A when B is also duplicated; if B is dropped, A stays held.
        if (!held_ && roll(faults_.reorder)) {
            held_ = frame;
            return;
        }
    }
    sendFrame(frame);
    if (withFaults && roll(faults_.duplicate)) sendFrame(frame);
    if (held_) {
        // The slot is emptied before the send, so a sendFrame that leads back into out() cannot
        // send the held frame a second time.
        const QByteArray h = *held_;
        held_.reset();
        sendFrame(h);
    }
}

void FtpBoard::flushHeld() {
    if (!held_ || !sendFrame) return;
    const QByteArray h = *held_;
    held_.reset();
    sendFrame(h);
}

void FtpBoard::receive(const QByteArray& frame) {
    if (frame.size() < 3 || static_cast<std::uint8_t>(frame[1]) != 3) return;
    const auto command = static_cast<std::uint8_t>(frame[2]);
    const bool enciphered = static_cast<std::uint8_t>(frame[0]) == 1;
    QByteArray plain;
    try {
        // Three zero bytes stand in for the clear header, so the offsets in onData() are the same
        // for both kinds of frame. Flag, group and command were read from the received frame
        // before this.
        plain = enciphered ? QByteArray(3, '\0') + aes(key_, frame.mid(3), false) : frame;
    } catch (const std::exception& e) {
        qCWarning(lcPeerFtp) << "frame not deciphered:" << e.what();
        return;
    }
    if (command == 2) {
        // Incoming data frames meet the same faults as outgoing ones.
        if (roll(faults_.drop)) return;
        onData(plain);
        if (roll(faults_.duplicate)) onData(plain);
        return;
    }
    // Deciphering leaves the padding on, so the text is cut after its last brace before it is
    // parsed. Parsing without exceptions turns bad JSON into a value that is no object, which ends
    // here.
    std::string text = plain.mid(3).toStdString();
    const auto last = text.rfind('}');
    if (last == std::string::npos) return;
    Json body = Json::parse(text.substr(0, last + 1), nullptr, false);
    if (!body.is_object()) return;
    onJson(command, body);
}

void FtpBoard::onJson(std::uint8_t command, const Json& body) {
    // A field that is missing or not an integer reads as 0.
    auto integer = [&](const char* k) { return body.contains(k) && body[k].is_number_integer() ? body[k].get<std::int64_t>() : 0; };
    if (command == 1) {  // start
        ++startsSeen;
        if (!config_.answerStart) return;
        Session s;
        s.key = integer("key");
        s.rw = static_cast<int>(integer("rw"));
        s.path = body.value("path", std::string());
        s.crc = body.value("crc", true);
        s.tag = nextTag_++;
        Json answer = body;
        answer["buff"] = config_.window;
        answer["tag"] = s.tag;
        answer["r"] = config_.startResult;
        if (s.rw == 1) {
            s.size = integer("size");
            // A refused write returns before its session is stored, so data sent for it later
            // finds no tag and is ignored.
            if (auto it = config_.refuse.find(s.path); it != config_.refuse.end()) {
                if (sendCommand) sendCommand(static_cast<std::uint8_t>(it->second),
                                             Json{{"tag", s.tag}, {"key", s.key}, {"r", 9}});
                return;
            }
            // A write that may not replace a file the board holds is told it exists.
            if (config_.answerExists && !body.value("replace", true) && files.count(s.path)) {
                if (sendCommand) sendCommand(7, Json{{"tag", s.tag}, {"key", s.key}, {"r", 13}});
                return;
            }
            // The buffer has its full size from the start, so chunks can be copied to their
            // offsets in whatever order they come.
            s.data = QByteArray(static_cast<qsizetype>(std::max<std::int64_t>(s.size, 0)), '\0');
        } else {
            auto f = files.find(s.path);
            if (f == files.end()) {
                if (sendCommand) sendCommand(5, Json{{"tag", s.tag}, {"key", s.key}, {"r", 2}});
                return;
            }
            s.data = f->second;
            s.size = s.data.size();
            answer["size"] = s.size;
        }
        if (config_.startResult != 0) {
            if (sendCommand) sendCommand(1, answer);
            return;
        }
        // The session is stored before the answer goes out, so data that follows at once finds its
        // tag. No chunk is requested here: the first request of a write comes when its first
        // window is whole, or from tick() after two idle ticks.
        sessions_[s.tag] = s;
        if (sendCommand) sendCommand(1, answer);
    } else if (command == 3) {  // done of a read
        ++donesSeen;
        sessions_.erase(static_cast<std::uint32_t>(integer("tag")));
    } else if (command == 8) {  // delete files of a folder
        const std::string folder = body.value("path", std::string());
        // Folder and name are joined without a separator, so the path has to end in its own slash.
        if (body.contains("files") && body["files"].is_array())
            for (const Json& f : body["files"])
                if (f.is_string()) files.erase(folder + f.get<std::string>());
    } else if (command == 4) {  // cancel
        ++cancelsSeen;
        // A cancel names the key, not the tag, so it ends each session running under that key.
        const auto key = integer("key");
        for (auto it = sessions_.begin(); it != sessions_.end();)
            it = it->second.key == key ? sessions_.erase(it) : std::next(it);
    }
}

void FtpBoard::onData(const QByteArray& received) {
    // Inside the broker frame trailing zero bytes cannot be told from its
    // padding: the header says how long the frame is.
    QByteArray plain = received;
    if (plain.size() < 16) plain.append(QByteArray(16 - plain.size(), '\0'));
    if (static_cast<std::uint8_t>(plain[3]) == 1) {
        auto it = sessions_.find(le32(plain, 4));
        const qsizetype want = 16 + qsizetype(le32(plain, 8)) + (it != sessions_.end() && it->second.crc ? 4 : 0);
        // The limit of 1044 bytes (header, 1024 data, CRC) keeps a wrong length field from growing
        // the buffer. For example, 512 data bytes with CRC make 532; if 530 arrived, two zeros are
        // put back.
        if (want <= 16 + 1024 + 4 && plain.size() < want) plain.append(QByteArray(want - plain.size(), '\0'));
    }
    const int rw = static_cast<std::uint8_t>(plain[3]);
    const std::uint32_t tag = le32(plain, 4);
    // In a chunk of a write this word is the data length; in a read request it is the transfer's
    // key, which is why reads are looked up by key below.
    const std::uint32_t word = le32(plain, 8);
    const std::uint32_t offset = le32(plain, 12);
    if (rw == 0) {  // the application asks for a window of a read
        for (auto& [t, s] : sessions_)
            if (s.rw == 0 && s.key == word) {
                serveWindow(s, offset);
                return;
            }
        return;
    }
    auto it = sessions_.find(tag);
    if (it == sessions_.end() || it->second.rw != 1) return;
    Session& s = it->second;
    const int padded = static_cast<int>(word);
    if (padded % 4 != 0 || padded > 1024 || plain.size() < 16 + padded + (s.crc ? 4 : 0)) return;
    const QByteArray payload = plain.mid(16, padded);
    // The CRC covers the payload with its fill bytes. A chunk that fails is dropped without an
    // answer and stays out of have, so a later request asks for it again.
    if (s.crc && config_.checkCrc && wordCrc(payload) != le32(plain, 16 + padded)) {
        ++badCrc;
        return;
    }
    // Taking the size as at least 1 lets an empty file through with its single chunk at offset 0.
    if (offset % 1024 != 0 || offset >= std::max<std::int64_t>(s.size, 1)) return;
    ++chunksTaken;
    s.idleTicks = 0;
    // Fill bytes past the end of the file are cut off. With a size of 1501, the chunk at 1024
    // carries 480 bytes and 477 are copied.
    const qsizetype n = std::min<qsizetype>(padded, s.data.size() - offset);
    if (n > 0) std::copy(payload.begin(), payload.begin() + n, s.data.begin() + offset);
    s.have.insert(offset);
    // Offsets in have are distinct multiples of 1024 inside the file, so their number alone tells
    // when it is complete; a duplicate adds nothing. A size of 1501 needs 2524 / 1024 = 2 chunks.
    const std::int64_t total = std::max<std::int64_t>(1, (s.size + 1023) / 1024);
    if (static_cast<std::int64_t>(s.have.size()) >= total) {
        files[s.path] = s.data;
        if (onStored) onStored(s.path, s.data);
        const Json done{{"tag", s.tag}, {"key", s.key}, {"r", 0}};
        const std::uint8_t cmd = 3;
        // s refers into the map and is gone after this, so the done message is built first.
        sessions_.erase(it);
        if (sendCommand) sendCommand(cmd, done);
        return;
    }
    // The window is whole: ask for the next one.
    const std::int64_t window = s.window > 0 ? s.window : config_.window;
    // The last window ends with the file: size 6000 has 6 chunks, so a window of 4 from 4096 ends
    // at 6144, not 8192.
    const std::int64_t windowEnd = std::min<std::int64_t>(s.windowStart + window * 1024, total * 1024);
    bool whole = true;
    for (std::int64_t o = s.windowStart; o < windowEnd; o += 1024)
        if (!s.have.count(o)) whole = false;
    if (whole && window > 0) requestNext(s);
}

void FtpBoard::pullSong(std::int64_t key, std::int64_t size, std::int64_t window) {
    Session s;
    s.key = key;
    s.rw = 1;
    s.path = songPath(key);
    s.size = size;
    s.crc = false;
    s.window = window;
    s.tag = nextTag_++;
    s.data = QByteArray(static_cast<qsizetype>(std::max<std::int64_t>(size, 0)), '\0');
    // The assignment returns the element in the map, so requestNext() sets windowStart on the
    // stored session and not on the local copy.
    requestNext(sessions_[s.tag] = s);
}

void FtpBoard::requestNext(Session& s) {
    // The search goes back to the first gap: with 0, 1024 and 3072 received, the request names
    // 2048 and the window starts there.
    std::int64_t o = 0;
    while (s.have.count(o)) o += 1024;
    s.windowStart = o;
    QByteArray f(16, '\0');
    f[1] = 3;
    f[2] = 2;
    f[3] = 1;
    putLe32(f, 4, s.tag);
    putLe32(f, 8, static_cast<std::uint32_t>(s.key));
    putLe32(f, 12, static_cast<std::uint32_t>(o));
    ++requestsSent;
    out(f, true);
}

void FtpBoard::serveWindow(Session& s, std::int64_t offset) {
    const std::int64_t count = std::max<std::int64_t>(config_.window, 1);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t at = offset + i * 1024;
        // An empty file is answered with one chunk that has a header and no data. Otherwise the
        // window stops at the end of the file: 2500 bytes from offset 0 go out as 1024, 1024 and
        // 452.
        if (at >= s.size && !(s.size == 0 && at == 0)) break;
        const qsizetype n = std::min<qsizetype>(1024, s.size - at);
        QByteArray f(16, '\0');
        f[1] = 3;
        f[2] = 2;
        f[3] = 0;
        putLe32(f, 4, s.tag);
        putLe32(f, 8, static_cast<std::uint32_t>(s.key));
        putLe32(f, 12, static_cast<std::uint32_t>(at));
        f.append(s.data.mid(at, n));
        if (config_.encryptChunks) {
            QByteArray enc(3, '\0');
            enc[0] = 1;
            enc[1] = 3;
            enc[2] = 2;
            // Direction, tag, key and offset are enciphered with the data; only the first three
            // bytes stay clear.
            f = enc + aes(key_, f.mid(3), true);
        }
        out(f, true);
    }
}

void FtpBoard::tick() {
    // Without this a held frame would wait for as long as no other frame follows it.
    flushHeld();
    for (auto& [tag, s] : sessions_)
        if (s.rw == 1 && ++s.idleTicks >= 2) {
            // An accepted chunk sets the count back to 0, so a request is repeated only after two
            // ticks in a row without one, about 400 ms on BoardPeerFtp's timer.
            s.idleTicks = 0;
            requestNext(s);
        }
}

// ---- on a peer ----------------------------------------------------------------

BoardPeerFtp::BoardPeerFtp(BoardPeer& peer, FtpBoardConfig config)
    : QObject(&peer), peer_(peer), board_(board_frame::keyBytes(peer.config().keyText), std::move(config)) {
    board_.sendFrame = [this](const QByteArray& f) { peer_.sendRawTo(f, to_, toPort_); };
    board_.sendCommand = [this](std::uint8_t command, const Json& body) {
        peer_.sendRawTo(board_frame::encode(3, command, body.dump(), board_frame::keyBytes(peer_.config().keyText)),
                        to_, toPort_);
    };
    connect(&peer, &BoardPeer::frameReceived, this, [this](int index) {
        const PeerFrame& f = peer_.frames()[static_cast<std::size_t>(index)];
        // The raw bytes are checked instead of the decoded form, because data chunks are binary
        // and hold no JSON.
        if (f.bytes.size() < 3 || static_cast<std::uint8_t>(f.bytes[1]) != 3) return;
        to_ = f.from;
        toPort_ = f.fromPort;
        board_.receive(f.bytes);
    });
    // A play of a local song: once the peer has answered it, the board
    // pulls the song under the play's key.
    connect(&peer, &BoardPeer::frameReceived, this, [this](int index) {
        const PeerFrame& f = peer_.frames()[static_cast<std::size_t>(index)];
        if (!f.decoded.ok || f.decoded.group != 4 || f.decoded.command != 1) return;
        const Json body = Json::parse(f.decoded.json, nullptr, false);
        const auto integer = [&](const char* k) {
            return body.is_object() && body.contains(k) && body[k].is_number_integer() ? body[k].get<std::int64_t>() : 0;
        };
        if (integer("source") != 2 || integer("key") == 0) return;
        to_ = f.from;
        toPort_ = f.fromPort;
        const std::int64_t key = integer("key"), size = integer("size");
        // The zero timer fires only once control is back in the event loop, after the peer has
        // finished with this frame.
        QTimer::singleShot(0, this, [this, key, size] { board_.pullSong(key, size, BoardMusic::kSongWindow); });
    });
    tick_.setInterval(200);
    connect(&tick_, &QTimer::timeout, this, [this] { board_.tick(); });
    tick_.start();
}

void holdFile(FtpBoard& ftp, BoardLogic& logic, const std::string& path, const QByteArray& bytes) {
    ftp.files[path] = bytes;
    logic.storeFile(path, bytes);
}

}  // namespace mahal::test

namespace mahal::test {

void syncCardFiles(FtpBoard& ftp, BoardLogic& logic) {
    std::map<std::string, std::int64_t> card;
    logic.withCard([&](BoardCard& c) { card = c.files; });
    // Only paths that begin with "/1:/" are matched against the card; other files stay untouched.
    std::erase_if(ftp.files, [&](const auto& e) { return e.first.rfind("/1:/", 0) == 0 && !card.count(e.first); });
    // The card gives only sizes, so a file not yet held gets that many zero bytes. Bytes already
    // held are kept.
    for (const auto& [path, size] : card)
        if (!ftp.files.count(path)) ftp.files[path] = QByteArray(static_cast<qsizetype>(std::max<std::int64_t>(size, 0)), '\0');
}

void keepCardFiles(FtpBoard& ftp, std::shared_ptr<BoardLogic> logic) {
    ftp.onStored = [&ftp, logic](const std::string& path, const QByteArray& bytes) {
        // Storing comes first: a new card file the logic did not know yet would be erased again by
        // the sync.
        logic->storeFile(path, bytes);
        syncCardFiles(ftp, *logic);
    };
}

}  // namespace mahal::test
