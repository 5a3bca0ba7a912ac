/*
 * Packs a command into a board frame and recovers the JSON text from a received one. Going out,
 * the JSON is dumped, enciphered if asked and placed behind the three header bytes. Coming in, the
 * flag byte alone picks deciphering or plain UTF-8, and both paths end in the same trimming.
 */
#include "protocol/communication.h"

#include "core/json.h"
#include "core/cipher.h"
#include "core/log/categories.h"

#include <QStringDecoder>

namespace mahal {

QByteArray Communication::prepareMessage(const Command& command, const QString& keyText, bool encrypt) {
    const std::string text = dumpCompact(command.toJson());
    QByteArray body = QByteArray::fromStdString(text);
    if (encrypt) body = Cipher::forKey(keyText).encrypt(body);
    // Tested on the plain text, as body may be enciphered by now. A command whose JSON is null
    // goes out as the bare three-byte header.
    const bool null = text == "null";
    const auto pair = groupIDcommandID(command.commandType());
    QByteArray out;
    out.reserve(3 + (null ? 0 : body.size()));
    out.append(static_cast<char>(encrypt ? 1 : 0));
    out.append(static_cast<char>(pair[0]));
    out.append(static_cast<char>(pair[1]));
    if (!null) out.append(body);
    return out;
}

ReceivedCommand Communication::commandParser(const QByteArray& bytes) { return ReceivedCommand(bytes); }

QString Communication::messageParser(const QByteArray& bytes, const QString& keyText) {
    if (bytes.size() < 3)
        throw std::out_of_range("frame of " + std::to_string(bytes.size()) +
                                " bytes has no three-byte header");
    const QByteArray payload = bytes.mid(3);
    QString text;
    if (static_cast<std::uint8_t>(bytes[0]) == 1) {
        try {
            text = Cipher::forKey(keyText).decrypt(payload);
        } catch (const std::exception& e) {
            qCWarning(lcProtocol).noquote() << "decryption error:" << e.what();
            // Empty text holds no brace, so a failed decryption returns an empty string instead of
            // throwing.
            text.clear();
        }
    } else {
        // Stateless makes a sequence cut off at the end count as an error. The decoding itself
        // runs on the assignment to text, so hasError() must be asked after it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(payload);
        if (decoder.hasError()) throw FrameFormatError("payload is not valid UTF-8");
    }
    text = text.trimmed();
    // Drops whatever trails the object: {"id":1}xx becomes {"id":1}.
    const qsizetype last = text.lastIndexOf(u'}');
    return last < 0 ? QString() : text.left(last + 1);
}

}  // namespace mahal
