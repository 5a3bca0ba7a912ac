#pragma once
// A board's Wi-Fi connection: its state and the networks it sees, joining a
// network (sent in clear on the local network) and leaving it.

#include "protocol/command.h"
#include "protocol/commands/list_readers.h"

#include <QString>

namespace mahal {

// The security modes a board's Wi-Fi can be told to use; the code sent as
// "auth" is the value's position.
enum class WifiSecurity : std::int64_t {
    Auto = 0,
    Open = 1,
    Wep = 2,
    WpaPsk = 3,
    Wpa2Psk = 4,
    WpaWpa2Psk = 5,
    Wpa2Enterprise = 6,
    Wpa3Psk = 7,
    Wpa2Wpa3Psk = 8,
    WapiPsk = 9,
    Owe = 10,
    Wpa3Ent192 = 11,
};
inline constexpr int kWifiSecurityCount = 12;
inline constexpr std::int64_t wifiSecurityCode(WifiSecurity s) { return static_cast<std::int64_t>(s); }
// The text shown for a mode ("Auto", "None", "WEP", ...), the same in every
// language.
QString wifiSecurityText(WifiSecurity s);

// One network a board sees.
struct WifiItem {
    bool isSecure = false;
    QString ssid;
    std::int64_t signal = 0;

    // All three keys are required.
    static WifiItem fromJson(const Json& j);
    Json toJson() const;
};

// Asks (with the defaults) and reports a board's Wi-Fi state. With append
// true the answer's list continues the one already shown.
class COMM_SYS_WIFI_INFO : public Command {
public:
    COMM_SYS_WIFI_INFO() = default;
    // "mac", "connected", "ssid", "pass" and "list" required; "append" absent
    // false; "done", when present, must be an integer (not kept); "r" absent
    // gives 0, "tick" 0.
    static COMM_SYS_WIFI_INFO fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_WIFI_INFO; }
    Json toJson() const override;

    QString mac;
    QString ssid;
    QString pass;
    bool connected = false;
    bool append = false;
    list_read::NullableList<WifiItem> list;
};

// Makes the board with that uid leave its network.
class COMM_SYS_WIFI_DISCONNECT : public Command {
public:
    explicit COMM_SYS_WIFI_DISCONNECT(QString uid) : uid(std::move(uid)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_WIFI_DISCONNECT; }
    Json toJson() const override;

    QString uid;
};

// Makes the board with that uid join a network. Travels in clear on the local
// network: a board that is not on a network yet has no way to decipher it.
class COMM_SYS_WIFI_CONNECT : public Command {
public:
    COMM_SYS_WIFI_CONNECT(QString pass, QString ssid, QString uid, std::int64_t auth = 0,
                          std::int64_t sameAsMain = 0)
        : ssid(std::move(ssid)), pass(std::move(pass)), uid(std::move(uid)), auth(auth),
          sameAsMain(sameAsMain) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_WIFI_CONNECT; }
    bool isEncrypted() const override { return false; }
    Json toJson() const override;

    QString ssid;
    QString pass;
    QString uid;
    std::int64_t auth;
    std::int64_t sameAsMain;
};

}  // namespace mahal
