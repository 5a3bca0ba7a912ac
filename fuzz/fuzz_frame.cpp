// Any datagram through the receive path: header lookup and payload parsing,
// both plain and under a board key. Nothing may crash or leak.
#include "comm/communication.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString key = QStringLiteral("0123456789abcdef");
    try {
        mahal::ReceivedCommand received = mahal::Communication::commandParser(bytes);
        (void)received.commandType();
        const QString text = mahal::Communication::messageParser(bytes, key);
        if (!text.isEmpty()) (void)mahal::parseJson(text);
    } catch (const std::out_of_range&) {
    } catch (const mahal::FrameFormatError&) {
    }
    return 0;
}
