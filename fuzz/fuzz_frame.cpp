// Any datagram through the receive path: header lookup and payload parsing,
// plain and under the board key forms (hex, 16-character pk, none), then the
// strict readers on whatever JSON comes out; and the payload as a stored
// Base64 record. Nothing may crash, leak or throw anything but the named errors.
#include "protocol/communication.h"
#include "core/json.h"
#include "core/cipher.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void readBack(const QString& text) {
    // The parser keeps text only up to a closing brace.
    if (!text.isEmpty() && !text.endsWith(u'}')) std::abort();
    const auto json = mahal::parseJson(text);
    if (!json) return;
    try {
        (void)mahal::json_read::requireObject(*json, "body");
        (void)mahal::json_read::integer(*json, "r", -1);
        (void)mahal::json_read::integer(*json, "tick", 0);
        (void)mahal::json_read::text(*json, "uid");
    } catch (const mahal::JsonTypeError&) {
    }
}

}  // namespace

// The parser logs every undecipherable frame; at fuzzing rates that log is
// only noise.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString keys[] = {QStringLiteral("0123456789abcdef"),
                                   QStringLiteral("00112233445566778899aabbccddeeff"), QString()};
    try {
        const mahal::ReceivedCommand received = mahal::Communication::commandParser(bytes);
        (void)received.commandType();
        for (const QString& key : keys) readBack(mahal::Communication::messageParser(bytes, key));
    } catch (const std::out_of_range&) {
        if (size >= 3) std::abort();
    } catch (const mahal::FrameFormatError&) {
        if (size < 3 || data[0] == 1) std::abort();
    }
    try {
        const mahal::Cipher cipher(keys[0]);
        (void)cipher.decryptBase64(QString::fromLatin1(bytes));
        (void)cipher.decryptBytes(bytes);
    } catch (const mahal::CipherError&) {
    }
    return 0;
}
