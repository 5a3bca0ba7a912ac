#pragma once
// The user's token as the master hands it to a wall touch panel over the
// broker: Base64 of {"token": text}, zero-padded and enciphered under the
// panel board's key, so only the panel reads it and only a holder of the
// board's key can give one.
#include <QByteArray>
#include <QString>

#include <optional>

namespace mahal {

// Empty when the key is unusable.
QByteArray encipherPanelToken(const QString& token, const QString& boardKey);
// None when the payload does not decipher under the key to an object with
// a text "token".
std::optional<QString> decipherPanelToken(const QByteArray& payload, const QString& boardKey);

}  // namespace mahal
