/*
 * Wraps a token in a small JSON object and enciphers it, and undoes this on receipt; both
 * directions turn exceptions into an empty result.
 */
#include "model/touch_panel_token.h"

#include "core/cipher.h"
#include "core/json.h"

namespace mahal {

QByteArray encipherPanelToken(const QString& token, const QString& boardKey) {
    try {
        Json j = Json::object();
        j["token"] = toStd(token);
        return Cipher(boardKey).encryptStringWithZeroPadding(dumpCompactQ(j)).value_or(QString()).toLatin1();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<QString> decipherPanelToken(const QByteArray& payload, const QString& boardKey) {
    try {
        // The plain text was zero-padded before enciphering, so it goes through the trimming
        // helper before it is parsed.
        const QString plain = cipher_trim::json(Cipher(boardKey).decryptBase64(QString::fromLatin1(payload)));
        const auto j = parseJson(plain);
        if (!j || !j->is_object()) return std::nullopt;
        const auto it = j->find("token");
        if (it == j->end() || !it->is_string()) return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace mahal
