#pragma once
// A board on the broker road, for tests and benchmarks: a libmosquitto client
// (on the library's own thread, independent of the application's event loop)
// subscribed to the board's topic. It takes the application's frames apart
// with its own code (header length in clear, AES-ECB from offset 2, PKCS7
// block, zero padding), answers logins, keep-alives, item-state requests,
// telegrams and the scene list as a board does through the same board logic
// as the UDP peer (board_logic.h; the board frame inside is board_frame's), and can send any
// board frame back.

#include "peers/board_logic.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace mahal::test {

class BrokerBoardPeer {
public:
    struct Options {
        QString host = QStringLiteral("127.0.0.1");
        int port = 0;
        QString caFile;
        QString uid;
        QString keyText;                      // the board key text
        QString topicSuffix = QStringLiteral("/Building");
        bool answerLogin = true;
        bool encryptReplies = true;
        std::int64_t tick = 987654321;
        std::int64_t sv = 7, dv = 3, uv = 2;
        // A board also reached on the local road: its logic (identity and
        // item states) is shared and the fields above are not applied to it.
        std::shared_ptr<BoardLogic> logic;
    };

    // One application frame as the board read it.
    struct Frame {
        std::string topic;
        QByteArray raw;          // the whole payload
        int headerLength = 0;    // from the two bytes in clear
        nlohmann::ordered_json header;
        QByteArray boardFrame;   // flag, group, command, body
        int zeroPadding = 0;     // zero bytes after the board frame
        bool pkcs7BlockOk = false;
        int group() const { return boardFrame.size() > 1 ? quint8(boardFrame[1]) : -1; }
        int command() const { return boardFrame.size() > 2 ? quint8(boardFrame[2]) : -1; }
        nlohmann::ordered_json body() const;
    };

    explicit BrokerBoardPeer(Options options);
    ~BrokerBoardPeer();
    BrokerBoardPeer(const BrokerBoardPeer&) = delete;
    BrokerBoardPeer& operator=(const BrokerBoardPeer&) = delete;

    // Connects (TLS, MQTT 3.1) and subscribes; false with a reason.
    bool start(QString* error);
    void stop();

    std::vector<Frame> frames() const;
    int framesOf(int group, int command) const;
    int undecodable() const;
    void clear();

    // Blocks (without running any event loop) until the broker has
    // acknowledged the peer's subscription count times, or the timeout ends.
    bool waitSubscribed(int count, int timeoutMs);

    // Publishes a board frame on the board's reply topic (uid + "/Users/" +
    // the user id of the last header seen, or uid + "/Users").
    void sendFrame(int group, int command, const nlohmann::ordered_json& body,
                   std::optional<bool> encrypt = std::nullopt);
    void sendRaw(const QString& topic, const QByteArray& payload);

    // The state the board holds for an item, sent back for an item-state
    // request (2, 3) and updated by telegrams (2, 1), which are answered with
    // the changed items (2, 2), as the board does on the local road.
    void setItemState(std::int64_t id, nlohmann::ordered_json state);
    std::optional<nlohmann::ordered_json> itemState(std::int64_t id) const;

    // Unsolicited frames, as the board sends them.
    void sendPing();
    void sendBrokerPing();  // the broker road's own ping (5, 2)
    void sendReconnect();
    void sendItemReport(const nlohmann::ordered_json& packets);
    void sendReply(const BoardReply& frame);
    const std::shared_ptr<BoardLogic>& logic() const { return logic_; }

    // Called on the peer's thread for every decoded frame (after the login answer).
    void setOnFrame(std::function<void(const Frame&)> f);

    // Own decoder, independent of the application's cipher code.
    static std::optional<Frame> decode(const QByteArray& payload, const QByteArray& key);
    static QByteArray keyBytes(const QString& keyText);
    static QByteArray encryptPkcs7(const QByteArray& plain, const QByteArray& key);

private:
    static void onMessage(mosquitto*, void* self, const mosquitto_message* msg);
    static void onConnect(mosquitto*, void* self, int rc);
    void handle(const std::string& topic, const QByteArray& payload);
    std::string replyTopic() const;

    Options options_;
    QByteArray key_;
    mosquitto* mosq_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int subscriptions_ = 0;  // SUBACKs seen: one per (re)connection
    int connectRc_ = -1;
    std::vector<Frame> frames_;
    int undecodable_ = 0;
    std::int64_t lastUserId_ = 0;
    std::function<void(const Frame&)> onFrame_;
    std::shared_ptr<BoardLogic> logic_;
};

}  // namespace mahal::test
