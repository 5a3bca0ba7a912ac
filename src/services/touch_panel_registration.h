#pragma once
// The application's own identity as a wall touch panel: uid (type code and
// the machine's serial), QR code, the request key pk and the device code.
// Kept under "tp_config" as Base64 of {"uid", "data"}, "data" being the
// record {"pk", "qrCode", "uid", "deviceCode"} enciphered (zero padding)
// under a key taken from the uid after its 8-character type code.
//
// TouchPanelRegistrar is the installer's side of it: identity queries and
// registrations arriving as datagrams, answered in plain JSON to the
// address of the last query. Nothing in these datagrams proves who sent
// them, so anyone on the network may ask: the answers carry the panel's
// uid, type, serial (qrCode) and device code, all of which its QR code
// shows anyway, and the record with its pk, which the program that adds
// the panel reads from it; the record's key comes from the uid beside it,
// so that cannot be hidden without changing what panels speak. A registration is taken only from the
// address of the last query (the tool that asked) or from this machine,
// and only while the registration page is shown (a panel without a user).

#include "core/json_fwd.h"
#include "services/device_serial.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <optional>

namespace mahal {

class KeyValueStore;
class Settings;

class TouchPanelRegistration {
public:
    static constexpr const char* kType = "QZ-TPA01";

    QString type = QString::fromLatin1(kType);
    QString uid;
    QString qrCode;
    QString pk;
    int deviceCode = 1;

    // Where setUid reads the serial number; tests point it at files.
    DeviceSerialSources serialSources;

    // Reads "tp_config" of store when stored, else makes a new identity from
    // the machine (its serial setting read in settings). False (and logged)
    // when the stored identity cannot be read; the fields are then as they
    // were.
    bool read(const KeyValueStore& store, const Settings& settings);
    // Sets uid, qrCode and a fresh pk from the machine's serial number; an
    // unreadable serial leaves uid empty.
    void setUid(const Settings& settings);
    // Writes "tp_config" to store; true when the store confirmed.
    bool saveConfigFile(KeyValueStore& store) const;

    // The record enciphered under the key of the current uid; "" when there is
    // no uid or no usable key.
    QString encryptData() const;
    // Takes pk, qrCode, uid and deviceCode from a record enciphered under
    // the current uid's key: all of them, or (false) none when the record
    // cannot be deciphered or read.
    bool decryptData(const QString& data);
    // A registration: the record under newUid's key, naming newUid itself.
    // All fields change, or (false) none.
    bool applyRegistration(const QString& newUid, const QString& data);

    // The registration link the QR code carries (its address the setting's in
    // settings).
    QString generateQr(const Settings& settings) const;

    static QString generatePK();

private:
    struct Record {
        QString pk, qrCode, uid;
        int deviceCode = 1;
    };
    static std::optional<Record> readRecord(const QString& data, const QString& keyUid);
    QString encryptRecord(const QString& pkText) const;
    void take(const Record& r);
};

class TouchPanelRegistrar {
public:
    static constexpr int kQuery = 2;
    static constexpr int kRegister = 1;

    // store: where a registration is saved.
    TouchPanelRegistrar(TouchPanelRegistration& identity, KeyValueStore& store) : identity_(identity), store_(store) {}

    // Plain bytes to an address at the registration port; may throw.
    std::function<void(const QByteArray& bytes, const QHostAddress& to)> send;
    // After a registration has changed the identity.
    std::function<void()> changed;
    // Whether an address is this machine's own (none: no address is).
    std::function<bool(const QHostAddress&)> isOwnAddress;

    // One datagram's body: "command" 2 (an integer) remembers the sender and
    // answers it; 1 from that sender (or this machine) applies a
    // registration, saves it and answers the last query's sender. Anything
    // else is dropped.
    void processCommand(const Json& message, const QHostAddress& sender);
    // The answer to command, keys in the order the installer's tool reads.
    Json reply(int command) const;

    const std::optional<QHostAddress>& queryAddress() const { return queryAddress_; }

private:
    void answer(int command);

    TouchPanelRegistration& identity_;
    KeyValueStore& store_;
    std::optional<QHostAddress> queryAddress_;
};

}  // namespace mahal
