/*
 * Creates, stores and replaces the identity a touch panel answers with, and handles the datagrams
 * that query or change it. The identity travels as an enciphered record whose key is the text of a
 * uid after its first 8 characters, both in the store and in registrations. Reading goes through
 * readRecord(), which yields a whole record or nothing, and then take(), so a failed read leaves
 * the fields untouched. TouchPanelRegistrar remembers who queried last and uses that address both
 * to admit a registration and to send its answers.
 */
#include "services/touch_panel_registration.h"

#include "core/drop_log.h"

#include "core/cipher.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/knx_device.h"

#include <QRandomGenerator>

#include <limits>

namespace mahal {

namespace {
// The key part of a uid: what follows the 8-character type code.
QString keyTextOf(const QString& uid) { return uid.mid(8); }
}  // namespace

// A stored entry that cannot be read ends in the catch and returns false; it does not fall through
// to setUid(), so a damaged entry is not silently replaced by a new identity.
bool TouchPanelRegistration::read(const KeyValueStore& store, const Settings& settings) {
    try {
        if (store.containsKey(store_keys::kTpConfig)) {
            const QByteArray outer =
                QByteArray::fromBase64(store.readString(store_keys::kTpConfig).toLatin1());
            const auto j = parseJson(QString::fromUtf8(outer));
            if (!j || !j->is_object()) throw std::runtime_error("not a JSON object");
            // The uid stands in plain text beside the record because the key must be derived from
            // it before the record can be deciphered.
            const QString storedUid = json_read::requiredText(*j, "uid");
            const auto record = readRecord(json_read::requiredText(*j, "data"), storedUid);
            if (!record) throw std::runtime_error("its record cannot be deciphered");
            take(*record);
            qCInfo(lcServices) << "TouchPanel config loaded from StorageManager";
            return true;
        }
        // The new identity exists only in memory until saveConfigFile() is called. The result is
        // true even if no serial was found, so callers must check uid for emptiness.
        setUid(settings);
        qCInfo(lcServices) << "No TouchPanel config found";
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "Error reading TouchPanel config:" << e.what();
    }
    return false;
}

void TouchPanelRegistration::setUid(const Settings& settings) {
    const std::optional<QString> serial = deviceSerial(serialSources, settings);
    if (!serial) {
        // Only uid is cleared; qrCode and pk keep their earlier values. With an empty uid
        // encryptData() returns an empty string.
        uid.clear();
        return;
    }
    qrCode = *serial;
    // With the default type QZ-TPA01, which is exactly 8 characters, a serial of 12345 gives the
    // uid QZ-TPA0112345, and keyTextOf() gets 12345 back as key text. A type of another length
    // would shift that cut.
    uid = type + qrCode;
    pk = generatePK();
    // The uid is key material for the panel's stored record: never logged.
    qCInfo(lcServices) << "touch-panel identity made from the device serial number";
}

bool TouchPanelRegistration::saveConfigFile(KeyValueStore& store) const {
    try {
        Json outer = Json::object();
        outer["uid"] = toStd(uid);
        outer["data"] = toStd(encryptData());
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

QString TouchPanelRegistration::encryptData() const { return encryptRecord(pk); }

QString TouchPanelRegistration::encryptRecord(const QString& pkText) const {
    // A uid of 8 characters or fewer leaves no key text after the type code.
    if (uid.size() <= 8) return {};
    try {
        Json record = Json::object();
        record["pk"] = toStd(pkText);
        record["qrCode"] = toStd(qrCode);
        record["uid"] = toStd(uid);
        record["deviceCode"] = deviceCode;
        return Cipher(keyTextOf(uid)).encryptStringWithZeroPadding(dumpCompactQ(record)).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

// Static and keyed by an explicit uid, so a record can be checked under a uid the panel does not
// have yet. A bad key, broken JSON, or a missing or mistyped field gives nullopt, not an
// exception.
std::optional<TouchPanelRegistration::Record> TouchPanelRegistration::readRecord(const QString& data,
                                                                                 const QString& keyUid) {
    if (keyUid.size() <= 8 || data.isEmpty()) return std::nullopt;
    try {
        // The record was zero-padded before enciphering, so the deciphered text is trimmed before
        // the parser sees it.
        const QString plain = cipher_trim::json(Cipher(keyTextOf(keyUid)).decryptBase64(data));
        const auto j = parseJson(plain);
        if (!j || !j->is_object()) return std::nullopt;
        Record r;
        r.pk = json_read::requiredText(*j, "pk");
        r.qrCode = json_read::requiredText(*j, "qrCode");
        r.uid = json_read::requiredText(*j, "uid");
        const std::int64_t code = json_read::requiredInteger(*j, "deviceCode");
        // Checked before narrowing to int: 4294967297 would otherwise turn into 1 and pass for a
        // valid device code.
        if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max()) return std::nullopt;
        r.deviceCode = static_cast<int>(code);
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Replacing uid also changes the key that later encryptData() calls use.
void TouchPanelRegistration::take(const Record& r) {
    pk = r.pk;
    qrCode = r.qrCode;
    uid = r.uid;
    deviceCode = r.deviceCode;
}

bool TouchPanelRegistration::decryptData(const QString& data) {
    const auto r = readRecord(data, uid);
    if (!r) return false;
    take(*r);
    return true;
}

bool TouchPanelRegistration::applyRegistration(const QString& newUid, const QString& data) {
    // Deciphered under the uid given in the registration, not the current one, since a
    // registration may rename the panel.
    const auto r = readRecord(data, newUid);
    // A record naming another uid would be stored under a key it cannot be
    // read back with.
    if (!r || r->uid != newUid) return false;
    take(*r);
    return true;
}

QString TouchPanelRegistration::generateQr(const Settings& settings) const {
    // Nothing is inserted between the address and the path, so the setting has to end with its own
    // slash.
    return kMakerWebAddress.get(settings) + QStringLiteral("deviceRegister/") + qrCode;
}

QString TouchPanelRegistration::generatePK() {
    // 26 + 26 + 10 = 62 characters; bounded(62) gives 0 to 61, which keeps the terminating zero
    // out. The bound must change along with the alphabet.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString pk;
    // The system's random source: the key must not be guessable from the
    // time of the start.
    for (int i = 0; i < 16; ++i) pk.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]));
    return pk;
}

// ---- the installer's datagrams ---------------------------------------------

void TouchPanelRegistrar::processCommand(const Json& message, const QHostAddress& sender) {
    if (!message.is_object()) return;
    const auto it = message.find("command");
    // Only a JSON integer is accepted; "2" as text or 2.0 is dropped without a log line.
    if (it == message.end() || !it->is_number_integer()) return;
    const std::int64_t command = it->get<std::int64_t>();
    if (command == kQuery) {
        // Stored before answering, because answer() sends to this address. A query from another
        // address replaces it, and registrations from the earlier one are then refused unless it
        // is this machine.
        queryAddress_ = sender;
        answer(kQuery);
        return;
    }
    if (command != kRegister) return;
    const bool asked = queryAddress_ && queryAddress_->isEqual(sender, QHostAddress::TolerantConversion);
    if (!asked && !(isOwnAddress && isOwnAddress(sender))) {
        drop_log::note(lcServices(), QStringLiteral("touch-panel registration from %1 dropped: not the address "
                                                    "of the identity query, nor this machine")
                                         .arg(sender.toString()));
        return;
    }
    const auto uidIt = message.find("uid");
    const auto dataIt = message.find("data");
    if (uidIt == message.end() || !uidIt->is_string() || dataIt == message.end() || !dataIt->is_string()) {
        qCWarning(lcServices) << "touch-panel registration dropped: no uid or data";
        return;
    }
    if (!identity_.applyRegistration(QString::fromStdString(uidIt->get<std::string>()),
                                     QString::fromStdString(dataIt->get<std::string>()))) {
        qCWarning(lcServices) << "touch-panel registration from" << sender.toString()
                              << "dropped: its data cannot be deciphered under the uid it gives";
        return;
    }
    // The fields are already new here but not yet stored, so a callback must read the identity
    // object and not the store.
    if (changed) changed();
    identity_.saveConfigFile(store_);
    // Built after the change, so the reply carries the new uid and a record enciphered under it.
    // It goes to the last query's address, even when this machine sent the registration.
    answer(kRegister);
}

Json TouchPanelRegistrar::reply(int command) const {
    Json j = Json::object();
    j["uid"] = toStd(identity_.uid);
    j["type"] = toStd(identity_.type);
    // The device code is sent under the key firmware.
    j["firmware"] = identity_.deviceCode;
    j["result"] = 0;
    j["command"] = command;
    // The record with its pk: the program that adds the panel takes the
    // panel's key from it, and panels answer so. The key it is enciphered
    // under comes from the uid beside it, so whoever asks can read it; that
    // cannot change without changing what panels and their programs speak.
    j["data"] = toStd(identity_.encryptData());
    return j;
}

void TouchPanelRegistrar::answer(int command) {
    // A registration from this machine can arrive before any query; it is applied and saved, but
    // there is no address to answer.
    if (!queryAddress_ || !send) return;
    // A failed send is logged and goes no further, so a registration already applied stays in
    // effect.
    try {
        send(QByteArray::fromStdString(dumpCompact(reply(command))), *queryAddress_);
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "touch-panel registration answer to" << queryAddress_->toString()
                              << "not sent:" << e.what();
    }
}

}  // namespace mahal
