#pragma once
// Everything the program talks to, for the demo, on loopback: the account
// server with the demo user (tests/data/demo/user.json), two mosquitto
// brokers with TLS (the main one and the backup the server settings name),
// and one board peer per board of the demo buildings
// (tests/data/demo/peers.json), on UDP at a loopback address of its own
// and/or on the main broker, answering logins, keep-alives, state requests
// and item telegrams. It writes the settings file that points the program at
// all of them (<folder>/config/mahal/settings.json, for XDG_CONFIG_HOME =
// <folder>/config).
//
// Runs on the calling thread's event loop (the UDP boards, their pings);
// the account server and the broker clients have threads of their own.

#include "peers/account_server.h"
#include "peers/board_peer.h"
#include "peers/broker_board_peer.h"
#include "peers/tile_server.h"

#include <nlohmann/json.hpp>

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mahal::test {

class BoardPeerFtp;
class MicrophoneListener;
class MicrophoneWave;

class DemoPeers {
public:
    struct Board {
        std::string uid;
        std::string name;
        std::shared_ptr<BoardLogic> logic;
        std::unique_ptr<BoardPeer> udp;           // null: not on the local road
        std::unique_ptr<BrokerBoardPeer> broker;  // null: not on the broker road
        BoardPeerFtp* ftp = nullptr;              // owned by udp
        // On the local road: the microphone port, and the announcements it
        // hears written to <folder>/announcement_<uid>.wav.
        std::unique_ptr<MicrophoneListener> microphone;
        std::unique_ptr<MicrophoneWave> wave;
        // Where what it keeps is written (<folder>/boards/<uid>.json), and
        // the text written last.
        QString savedFile;
        std::string lastSaved;
        int saveFailed = 0;
        Board();
        ~Board();
        Board(Board&&) noexcept;
        Board& operator=(Board&&) noexcept;
    };

    // folder: an existing, private folder for the certificates, the
    // brokers' files and the configuration folder. dataFolder: where
    // user.json and peers.json are.
    DemoPeers(QString folder, QString dataFolder);
    ~DemoPeers();
    DemoPeers(const DemoPeers&) = delete;
    DemoPeers& operator=(const DemoPeers&) = delete;

    // Starts everything and writes the settings file; false with a reason.
    bool start(QString* error);
    void stop();

    // Lines for a person: what runs where, and how to log in.
    std::vector<std::string> describe() const;

    const std::string& mobile() const { return mobile_; }
    // The demo user's security password of the demo building's alarm panel
    // ("" without one).
    std::string securityPassword() const;
    const std::string& code() const { return code_; }
    QString configFolder() const;  // for XDG_CONFIG_HOME
    QString settingsFile() const;  // <configFolder>/mahal/settings.json
    const nlohmann::ordered_json& settings() const { return settings_; }
    int brokerPort() const { return brokers_.empty() ? 0 : brokers_[0].port; }
    int backupBrokerPort() const { return brokers_.size() < 2 ? 0 : brokers_[1].port; }
    AccountServer& account() { return *account_; }
    TileServer* tiles() { return tiles_.get(); }
    std::vector<Board>& boards() { return boards_; }

    // Each request the account server answered, as a line ("POST
    // /api/checkVersion 200, with the user's token"), on the server's thread.
    std::function<void(const std::string&)> onRequest;

    // The loopback addresses the board peers listen on, in order: the
    // program's first fallback, its access-point and broadcast addresses,
    // its last fallback (a board without an address is looked for at all four).
    static const std::vector<QHostAddress>& boardAddresses();

private:
    struct Broker {
        QString name;
        int port = 0;
        std::unique_ptr<QProcess> process;
    };
    bool startBroker(Broker& broker, QString* error);
    bool startBoards(const nlohmann::ordered_json& peers, QString* error);
    bool writeSettings(QString* error);

    // A port kept in <folder>/ports.json from the folder's first run, so the
    // program's stored state meets its peers where it left them.
    int keptPort(const std::string& name, const std::function<int()>& fresh);
    void saveUserRecord();
    static std::optional<nlohmann::ordered_json> readSavedBoard(const QString& path, const std::string& uid);
    static void restoreBoardFiles(Board& b, const nlohmann::ordered_json& saved);
    void saveBoards();

    QString folder_;
    QString dataFolder_;
    nlohmann::ordered_json ports_;
    std::string mobile_;
    std::string code_;
    std::string keySuffix_;
    nlohmann::ordered_json record_;
    std::unique_ptr<AccountServer> account_;
    std::unique_ptr<TileServer> tiles_;  // the location map's tiles, under the account server's authority
    QString brokerCa_, brokerCert_, brokerKey_;
    std::vector<Broker> brokers_;
    std::vector<Board> boards_;
    quint16 appPort_ = 0;
    quint16 boardPort_ = 0;
    quint16 microphonePort_ = 0;
    QTimer pings_;
    QTimer playing_;
    QTimer keeping_;
    nlohmann::ordered_json settings_;
};

}  // namespace mahal::test
