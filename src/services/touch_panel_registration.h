#pragma once
// The application's own identity as a wall touch panel: uid (type code and
// the machine's serial), QR code, the request key pk and the device code.
// Kept under "tp_config" as Base64 of {"uid", "data"}, "data" being the
// record {"pk", "qrCode", "uid", "deviceCode"} enciphered (zero padding)
// under a key taken from the uid after its 8-character type code.

#include <QString>

namespace mahal {

class TouchPanelRegistration {
public:
    static constexpr const char* kType = "QZ-TPA01";

    QString type = QString::fromLatin1(kType);
    QString uid;
    QString qrCode;
    QString pk;
    int deviceCode = 1;

    // Reads "tp_config" when stored, else makes a new identity from the
    // machine. False (and logged) when the stored identity cannot be read.
    bool read();
    // Sets uid, qrCode and a fresh pk from the machine's serial number; an
    // unreadable serial leaves uid empty.
    void setUid();
    // Writes "tp_config"; true when the store confirmed.
    bool saveConfigFile() const;

    // The record enciphered under the key of the current uid; "" when there is
    // no uid or no usable key.
    QString encryptData() const;
    // Sets pk, qrCode, uid, deviceCode in that order from a record
    // enciphered under the current uid's key; on a failure the fields not
    // yet set keep their values.
    void decryptData(const QString& data);

    static QString generatePK();

private:
    QString keyText() const { return uid.mid(8); }
};

}  // namespace mahal
