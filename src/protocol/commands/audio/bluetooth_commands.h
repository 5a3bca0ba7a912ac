#pragma once
// The Bluetooth receiver of a music player's board: its configuration, name,
// PIN and security, the routing and removal of paired devices, and the answer
// to a pairing request. "port" is the player's output number.

#include "protocol/command.h"

#include <QString>

namespace mahal {

class COMM_AUDIO_BT_CONFIG_REQUEST : public Command {
public:
    explicit COMM_AUDIO_BT_CONFIG_REQUEST(std::int64_t port) : port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_BT_CONFIG_REQUEST; }
    Json toJson() const override;

    std::int64_t port;
};

class COMM_AUDIO_BT_CHANGE_NAME : public Command {
public:
    COMM_AUDIO_BT_CHANGE_NAME(QString name, std::int64_t port) : name(std::move(name)), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_BT_CHANGE_NAME; }
    Json toJson() const override;

    QString name;
    std::int64_t port;
};

// secure 1: secured with pin; 0: open.
class COMM_AUDIO_BT_CHANGE_PIN : public Command {
public:
    COMM_AUDIO_BT_CHANGE_PIN(QString pin, std::int64_t port, std::int64_t secure)
        : pin(std::move(pin)), port(port), secure(secure) {}
    // The security switch turns security the other way, keeping the PIN.
    static COMM_AUDIO_BT_CHANGE_PIN toggleSecurity(const QString& currentPin, bool currentlySecure,
                                                   std::int64_t port);
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_BT_CHANGE_PIN; }
    Json toJson() const override;

    QString pin;
    std::int64_t port;
    std::int64_t secure;
};

// Routes a paired device: source is the output number minus 1 of one player
// of the board, or kAllPlayers.
class COMM_AUDIO_BT_MODIFY_DEVICE : public Command {
public:
    static constexpr std::int64_t kAllPlayers = 2;
    COMM_AUDIO_BT_MODIFY_DEVICE(QString address, std::int64_t source, std::int64_t port)
        : address(std::move(address)), source(source), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_BT_MODIFY_DEVICE; }
    Json toJson() const override;

    QString address;
    std::int64_t source;
    std::int64_t port;
};

class COMM_AUDIO_BT_REMOVE_DEVICE : public Command {
public:
    COMM_AUDIO_BT_REMOVE_DEVICE(QString address, std::int64_t port)
        : address(std::move(address)), port(port) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_BT_REMOVE_DEVICE; }
    Json toJson() const override;

    QString address;
    std::int64_t port;
};

// The answer to a pairing request: the typed code with accept 1, or code 0
// with accept 0.
class COMM_AUDIO_BT_KEY_RESPONSE : public Command {
public:
    COMM_AUDIO_BT_KEY_RESPONSE(std::int64_t code, std::int64_t accept, std::int64_t port)
        : code(code), accept(accept), port(port) {}
    static COMM_AUDIO_BT_KEY_RESPONSE grant(std::int64_t code, std::int64_t port) {
        return {code, 1, port};
    }
    static COMM_AUDIO_BT_KEY_RESPONSE refuse(std::int64_t port) { return {0, 0, port}; }
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_BT_KEY_RESPONSE; }
    Json toJson() const override;

    std::int64_t code;
    std::int64_t accept;
    std::int64_t port;
};

}  // namespace mahal
