/*
 * Sends the GSM module's requests and takes in its reports. Each request first checks whether the
 * building is recording and is dropped if so. Reports fill the fields key by key, and a USSD
 * answer in hex passes through a decoder that chooses between UTF-8 and UCS-2 by validity and by
 * the control characters each reading yields.
 */
#include "model/items/security/gsm.h"

#include "core/json.h"
#include "model/building.h"
#include "model/model_error.h"
#include "protocol/telegrams/security_telegrams.h"

#include <QStringDecoder>

namespace mahal {

namespace {

// Covers the C0 range without tab, line feed and carriage return, then DEL and the C1 range 0x80
// to 0x9F.
bool isControl(char32_t c) { return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c < 0xa0); }

bool holdsControl(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (isControl(c)) return true;
    return false;
}

}  // namespace

Gsm::Gsm(const Item& item) : DeviceItem(item) {
    const Json m = option("mobile");
    // Without the option mobile stays empty, which is no error.
    if (m.is_null()) return;
    if (!m.is_string()) throw ModelError("gsm " + std::to_string(id) + ": \"mobile\" is not a text");
    mobile = toQString(m.get<std::string>());
}

bool Gsm::recording() const {
    const Building* building = getBuilding();
    // An item without a building counts as not recording, so its requests still go out.
    return building && building->scenarioMode;
}

// None of these is a scene's step: while the building records, nothing goes.
void Gsm::getGsmInfo() const {
    if (!recording()) sendTelegram(GET_GSM_INFO(id));
}

void Gsm::sendUssd(const QString& code, std::int64_t cancel) const {
    if (!recording()) sendTelegram(GSM_SEND_USSD(id, code, cancel));
}

void Gsm::sendConfig(bool enable) const {
    if (!recording()) sendTelegram(SEND_GSM_CONFIG(id, enable ? 1 : 0));
}

void Gsm::onClick(QObject*) { getGsmInfo(); }

std::optional<QString> Gsm::decodeUCS2Bytes(const QByteArray& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    QString out;
    out.reserve(bytes.size() / 2);
    // The casts to unsigned char stop bytes from 0x80 up from being sign-extended and spoiling the
    // other half. The pair 06 33 gives U+0633.
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        out.append(QChar(char16_t((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]))));
    return out;
}

std::optional<QString> Gsm::hexToString(const QString& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return u - u'0';
        if (u >= u'a' && u <= u'f') return u - u'a' + 10;
        if (u >= u'A' && u <= u'F') return u - u'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.append(char(high * 16 + low));
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    const std::optional<QString> asUcs2 = decodeUCS2Bytes(bytes);
    if (!utf8.hasError()) {
        // Plain Latin text in UCS-2 is also valid UTF-8, with NULs in between: 00480069 would read
        // as NUL, H, NUL, i. The control characters give it away, and the UCS-2 reading "Hi" is
        // taken.
        if (asUcs2 && holdsControl(asUtf8) && !holdsControl(*asUcs2)) return asUcs2;
        return asUtf8;
    }
    // Valid hex that fits neither reading gives an empty text, not none, so applyReport clears the
    // result instead of throwing.
    return asUcs2 ? *asUcs2 : QString();
}

void Gsm::applyReport(const Json& packet) {
    using namespace json_read;
    if (packet.contains("signal")) signal = requiredInteger(packet, "signal");
    if (packet.contains("enableInternet")) enableInternet = requiredInteger(packet, "enableInternet") == 1;
    // These values are not stored, but a wrong type still throws and keeps the keys below from
    // being read.
    for (const char* key : {"isOk", "registered", "mqtt"})
        if (packet.contains(key)) (void)requiredBoolean(packet, key);
    if (packet.contains("simState")) (void)requiredInteger(packet, "simState");
    if (packet.contains("operator")) operatorName = requiredText(packet, "operator");
    for (const char* key : {"com", "state"})
        if (packet.contains(key)) (void)requiredInteger(packet, key);
    if (packet.contains("result")) result = requiredText(packet, "result");
    // Read after result, so the decoded text wins when a packet carries both.
    if (packet.contains("hexResult")) {
        const auto text = hexToString(requiredText(packet, "hexResult"));
        if (!text) throw JsonTypeError("\"hexResult\" is not hex");
        result = *text;
    }
}

}  // namespace mahal
