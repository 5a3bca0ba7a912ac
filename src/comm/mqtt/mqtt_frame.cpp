/*
 * Packs a board frame and its JSON header into one enciphered MQTT payload; build sizes the
 * zero-filled buffer with paddedLength before copying both parts in.
 */
#include "comm/mqtt/mqtt_frame.h"

#include "core/json.h"
#include "core/cipher.h"

#include <cstring>

namespace mahal {

Json MqttHeader::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["tick"] = tick;
    j["uv"] = uv;
    j["dv"] = dv;
    return j;
}

namespace mqtt_frame {

int paddedLength(int headerAndFrame)
{
    // A full block is added even on an exact multiple: 20 gives 20 - 4 + 16 = 32, and 32 gives 48.
    return headerAndFrame - (headerAndFrame % 16) + 16;
}

QByteArray build(const MqttHeader& header, const QByteArray& boardFrame, const QString& keyText)
{
    const std::string text = dumpCompact(header.toJson());
    const int h = int(text.size());
    const int f = int(boardFrame.size());
    QByteArray plain(paddedLength(h + f), '\0');
    std::memcpy(plain.data(), text.data(), size_t(h));
    if (f > 0)
        std::memcpy(plain.data() + h, boardFrame.constData(), size_t(f));

    const QByteArray cipherText = Cipher::forKey(keyText).encrypt(plain);
    QByteArray payload;
    payload.reserve(cipherText.size() + 2);
    // Low byte first: a 300-byte header yields 0x2C, 0x01.
    payload.append(char(h & 0xFF));
    payload.append(char((h >> 8) & 0xFF));
    payload.append(cipherText);
    return payload;
}

}  // namespace mqtt_frame
}  // namespace mahal
