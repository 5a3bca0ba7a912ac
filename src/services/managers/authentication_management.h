#pragma once
// The boards' session replies (local login, ping, keep-alive, reconnect and
// their broker counterparts) and information replies (identity, network
// neighbours, search answers, clock, location). They keep each board
// record's connection flags, counters, versions and address current and
// compare the board's database version with the server's copy.

#include "protocol/command_types.h"
#include "comm/board_sessions.h"
#include "core/json_fwd.h"
#include "core/settings.h"
#include "model/reply_routes.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

class Auth;
class Item;
class KnxDevice;
class ReceivedCommand;

// The firmware download address written into a board's server
// configuration in place of the settings' "deviceUrl".
inline const Setting<QString> kFirmwareDownloadAddress{"boards.firmwareDownloadAddress",
                                                       QStringLiteral("https://firmware.invalid/")};
inline constexpr const char* kServerConfigPath = "/0:/serverConfig.txt";

// The database path on a board.
inline constexpr const char* kBoardDbPath = "/0:/db.json";
inline constexpr const char* kBoardDefaultDbPath = "/0:/default_db.json";

class AuthenticationManagement : public QObject, public BoardSessions {
    Q_OBJECT
public:
    // Takes its replies from routes; auth is the login state it reads the
    // user from and asks for synchronisations.
    AuthenticationManagement(ReplyRoutes& routes, Auth& auth);

    // What this manager needs of the login state, the in-app log and the
    // file transfer. Unset login-state entries use Auth; unset file-transfer
    // entries mean nothing is pending and the upload is logged, not made
    // (the file transfer installs upload, uploadPending and cancelUpload;
    // the board database installs buildDatabase).
    struct Services {
        std::function<bool()> forceDbUpdate;       // no database uploaded since the store was cleared
        std::function<void()> forceDbUpdateDone;
        std::function<bool()> syncedThisRun;       // a synchronisation ran in this process
        std::function<void(std::function<void()> onDone)> synchronize;
        std::function<void()> navigateToDashboard;
        std::function<void(std::int64_t buildingId, const QString& text)> appLog;
        std::function<bool(const KnxDevice&, const QString& path)> uploadPending;
        std::function<void(KnxDevice&, const QString& path)> cancelUpload;
        // The board-database upload: bytes to path on the board, replacing,
        // with the checksum; done gets the final status (0 = success).
        std::function<void(KnxDevice&, const QByteArray& bytes, const QString& path,
                           std::function<void(int status)> done)>
            upload;
        // The fresh database of a board's building (UTF-8 JSON bytes).
        std::function<std::optional<QByteArray>(KnxDevice&)> buildDatabase;
        // Runs fn after ms on the event loop (tests replace it to run the
        // delayed steps at once).
        std::function<void(int ms, std::function<void()> fn)> schedule;
        // The server settings text as the account server sent it; none
        // while it has not been loaded.
        std::function<std::optional<QString>()> serverSettingsText;
        // A music player learns its address from its announcement.
        std::function<void(Item&, const QHostAddress&)> setMusicPlayerAddress;
    };
    Services& services() { return services_; }

    // Local replies; address is the sender's (local road only).
    void handleCommand(KnxDevice& board, const ReceivedCommand& command, const Json& json,
                       const std::optional<QHostAddress>& address = std::nullopt) override;
    void handleReconnectCommand(KnxDevice& board) override;
    // plainSender: set for an unencrypted announcement, whose "ip" is then
    // believed only when it is the sender's own address.
    void handleGetInfoCommand(const Json& json,
                              const std::optional<QHostAddress>& plainSender = std::nullopt) override;
    void handleSearchBoardCommand(const Json& json) override;
    void handleNetDevices(KnxDevice& board, const Json& json);

    // Broker replies (text: the decrypted JSON text; client: the broker
    // client's name).
    void handleMqttLogin(KnxDevice& board, const QString& text, const QString& client) override;
    void handleMqttPing(KnxDevice& board, const QString& text, const QString& client) override;
    void handleMqttExtendConnection(KnxDevice& board, const QString& text) override;
    void handleMqttReconnect(KnxDevice& board, const QString& text) override;
    void handleMqttNotValid(KnxDevice& board) override;

    // Writes the server configuration file to the board (its broker
    // settings and firmware address); onDone runs when the transfer ends,
    // whatever its outcome.
    void sendServerConfig(KnxDevice& board, std::function<void()> onDone);

    void checkVersion(std::int64_t dv, KnxDevice& board);
    void updateDevice(KnxDevice& board);

private:
    void handleLoginCommand(const Json& json, const std::optional<QHostAddress>& address);
    void handlePingCommand(KnxDevice& board, const Json& json, const std::optional<QHostAddress>& address);
    void handleExtendConnectionCommand(KnxDevice& board, const Json& json);
    void appLog(const KnxDevice& board, const QString& text);
    void later(int ms, std::function<void()> fn);
    void sendLater(int ms, const QString& uid, CommandTypes type);
    // Sends a built database; a successful upload marks the board and the
    // forced update done.
    void uploadDatabase(KnxDevice& board, const QByteArray& bytes, const QString& path);

    Auth& auth_;
    Services services_;
    ReplyRoutes::Subscription routes_;

Q_SIGNALS:
    // What screens wait for; every screen that listens hears it.
    void boardSearchAnswered(const Json& answer);
    void boardLoggedIn(const QString& boardId);
    void databaseUploaded(const QString& uid);
    // A clock or location answer, with the uid of the board that sent it
    // (a screen takes the answers of the board it asked).
    void boardTimeReceived(const QString& boardUid, const Json& reply);
    void boardLocationReceived(const QString& boardUid, const Json& reply);
};

}  // namespace mahal
