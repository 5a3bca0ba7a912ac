#include "services/touch_panel_registration.h"

#include "core/cipher.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"

#include <QRandomGenerator>
#include <QSysInfo>

namespace mahal {

bool TouchPanelRegistration::read() {
    try {
        StorageManager store;
        if (store.containsKey(store_keys::kTpConfig)) {
            const QByteArray outer =
                QByteArray::fromBase64(store.readString(store_keys::kTpConfig).toLatin1());
            const auto j = parseJson(QString::fromUtf8(outer));
            if (!j || !j->is_object()) throw std::runtime_error("not a JSON object");
            uid = json_read::requiredText(*j, "uid");
            decryptData(json_read::requiredText(*j, "data"));
            qCInfo(lcServices) << "TouchPanel config loaded from StorageManager";
            return true;
        }
        setUid();
        qCInfo(lcServices) << "No TouchPanel config found";
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "Error reading TouchPanel config:" << e.what();
    }
    return false;
}

void TouchPanelRegistration::setUid() {
    const QByteArray serial = QSysInfo::machineUniqueId();
    if (serial.isEmpty()) {
        uid.clear();
        return;
    }
    qrCode = QString::fromLatin1(serial);
    uid = type + qrCode;
    pk = generatePK();
    // The uid is key material for the panel's stored record: never logged.
    qCInfo(lcServices) << "touch-panel identity made from the machine id";
}

bool TouchPanelRegistration::saveConfigFile() const {
    try {
        Json outer = Json::object();
        outer["uid"] = toStd(uid);
        outer["data"] = toStd(encryptData());
        StorageManager store;
        const bool ok = store.writeString(
            store_keys::kTpConfig, QString::fromLatin1(QByteArray(dumpCompact(outer).c_str()).toBase64()));
        if (ok)
            qCInfo(lcServices) << "TouchPanel config saved to StorageManager";
        else
            qCWarning(lcServices) << "Failed to save TouchPanel config to StorageManager";
        return ok;
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "Error saving TouchPanel config:" << e.what();
        return false;
    }
}

QString TouchPanelRegistration::encryptData() const {
    if (uid.isEmpty() || uid.size() <= 8) return {};
    try {
        Json record = Json::object();
        record["pk"] = toStd(pk);
        record["qrCode"] = toStd(qrCode);
        record["uid"] = toStd(uid);
        record["deviceCode"] = deviceCode;
        return Cipher(keyText()).encryptStringWithZeroPadding(dumpCompactQ(record)).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

void TouchPanelRegistration::decryptData(const QString& data) {
    try {
        const QString plain = cipher_trim::json(Cipher(keyText()).decryptBase64(data));
        const auto j = parseJson(plain);
        if (!j || !j->is_object()) return;
        pk = json_read::requiredText(*j, "pk");
        qrCode = json_read::requiredText(*j, "qrCode");
        uid = json_read::requiredText(*j, "uid");
        deviceCode = static_cast<int>(json_read::requiredInteger(*j, "deviceCode"));
    } catch (const std::exception&) {
        // fields not yet set keep their values
    }
}

QString TouchPanelRegistration::generatePK() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString pk;
    for (int i = 0; i < 16; ++i)
        pk.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]));
    return pk;
}

}  // namespace mahal
