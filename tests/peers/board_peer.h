#pragma once
// A gateway board on loopback, for tests and for running by hand beside the
// program. It speaks the board frame with its own key, through its own codec
// written from the byte layout (flag byte, group, command number, then the
// JSON, AES-ECB under the board key when the flag is 1), not through the
// application's framing code, so that a fault in one is not hidden by the
// same fault in the other.
//
// It answers the local login, the extend-connection request, the item-state
// request and telegrams as a board does (board_logic.h, shared with the
// broker road), sends pings, reconnect requests and item reports when told
// to, and logs every frame it receives.

#include "peers/board_logic.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <deque>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QUdpSocket;

namespace mahal::test {

namespace board_frame {
// A key text of 32 characters is 32 hex digits (16 bytes); any other text is
// its UTF-8 bytes.
QByteArray keyBytes(const QString& keyText);
// The datagram: flag (1 when key is not empty), group, command, payload.
// Enciphering pads with PKCS7. Throws std::runtime_error for a key AES
// refuses.
QByteArray encode(std::uint8_t group, std::uint8_t command, const std::string& json,
                  const QByteArray& key);

struct Decoded {
    bool ok = false;         // header present and payload readable
    bool encrypted = false;  // flag byte 1
    std::uint8_t group = 0, command = 0;
    std::string json;        // deciphered and trimmed after the last "}"
    std::string error;
};
Decoded decode(const QByteArray& datagram, const QByteArray& key);
}  // namespace board_frame

struct BoardPeerConfig {
    QString uid;
    QString keyText;  // the key the board holds; the frames it sends use it
    QHostAddress bindAddress{QHostAddress::LocalHost};
    quint16 port = 0;  // 0: any free port
    // Where unsolicited frames go until the application has spoken to the
    // board (after that: the address the last frame came from).
    QHostAddress appAddress{QHostAddress::LocalHost};
    quint16 appPort = 0;
    std::int64_t sv = 3, dv = 5, uv = 1;
    std::int64_t loginResult = 0;  // "r" of the login answer
    int isLinked = 1;
    // A board of no building: it answers the board search and its Wi-Fi
    // module's commands only, whatever else reaches its address.
    bool freeBoard = false;
};

struct PeerFrame {
    QHostAddress from;
    quint16 fromPort = 0;
    QByteArray bytes;
    board_frame::Decoded decoded;
};

class BoardPeer : public QObject {
    Q_OBJECT
public:
    explicit BoardPeer(BoardPeerConfig config, QObject* parent = nullptr);
    // A board that is also reached another way (the broker road) shares its
    // item states and answers with that road through one logic.
    BoardPeer(BoardPeerConfig config, std::shared_ptr<BoardLogic> logic, QObject* parent = nullptr);
    ~BoardPeer() override;

    bool start();  // binds; false (and logged) when the address is taken
    quint16 port() const;
    const BoardPeerConfig& config() const { return config_; }
    BoardPeerConfig& config() { return config_; }

    // What it received, in order.
    const std::deque<PeerFrame>& frames() const { return frames_; }
    int count(std::uint8_t group, std::uint8_t command) const;
    void clearFrames() { frames_.clear(); }

    // The board's answers and item states (its identity follows config()).
    const std::shared_ptr<BoardLogic>& logic() const { return logic_; }

    // While silent the board receives and logs but answers nothing.
    void setSilent(bool silent) { silent_ = silent; }

    // The state the board holds for an item, reported back after a telegram
    // or an item-state request.
    void setItemState(std::int64_t id, nlohmann::ordered_json state);
    std::optional<nlohmann::ordered_json> itemState(std::int64_t id) const;

    // Unsolicited frames, enciphered with the board's key.
    void sendPing();
    void sendExtendConnection();
    void sendReconnect();
    void sendItemReport(const nlohmann::ordered_json& packets);
    void sendFrame(std::uint8_t group, std::uint8_t command, const nlohmann::ordered_json& body,
                   bool encrypt = true);
    // Bytes exactly as given (malformed input tests).
    void sendRaw(const QByteArray& bytes);
    void sendRawTo(const QByteArray& bytes, const QHostAddress& to, quint16 port);

Q_SIGNALS:
    void frameReceived(int index);

private:
    void onReadyRead();
    void answer(const PeerFrame& frame);
    BoardLogic& syncedLogic();
    void send(const BoardReply& frame);

    BoardPeerConfig config_;
    QByteArray key_;
    QUdpSocket* socket_ = nullptr;
    std::deque<PeerFrame> frames_;  // a deque: a long run never copies what it holds
    std::shared_ptr<BoardLogic> logic_;
    bool silent_ = false;
    QHostAddress lastApp_;
    quint16 lastAppPort_ = 0;
};

}  // namespace mahal::test
