#pragma once
// The frame of every publication to a board topic: the header length in two
// little-endian bytes in clear, then AES (ECB, PKCS7) under the board key of
// the header JSON, the board frame and zero padding up to the next block.

#include "core/json_fwd.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace mahal {

struct MqttHeader {
    std::int64_t id = 0;    // the logged-in user
    std::int64_t uv = 0;    // users version of the board's building
    std::int64_t tick = 0;  // the board's clock as last learnt
    std::int64_t dv = 0;    // the board record's "dv"

    // Keys in the order "id", "tick", "uv", "dv".
    Json toJson() const;
};

namespace mqtt_frame {

// The plaintext length for headerAndFrame bytes: always 1 to 16 zero bytes
// more, up to a multiple of 16.
int paddedLength(int headerAndFrame);

// The whole payload. Throws CipherError when the key is refused.
QByteArray build(const MqttHeader& header, const QByteArray& boardFrame, const QString& keyText);

}  // namespace mqtt_frame
}  // namespace mahal
