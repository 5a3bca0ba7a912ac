// Any bytes as a board's file-data frame, plain or under a board key: the
// header read, the copy into a read's buffer of any size, and the same bytes
// as the JSON of a start answer. Nothing may crash, read or write out of
// bounds.
#include "protocol/commands/ftp/transfer_commands.h"
#include "core/json.h"
#include "comm/ftp/ftp_chunk.h"
#include "core/stm32crc.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString key = QStringLiteral("0123456789abcdef");
    try {
        const auto p = mahal::ftp_chunk::parse(bytes, key);
        // Buffers smaller, equal and larger than what the chunk claims.
        for (qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(size % 3000), qsizetype(4096)}) {
            QByteArray buffer(n, '\0');
            (void)mahal::ftp_chunk::copyInto(buffer, p);
        }
        (void)mahal::STM32CRC::compute(p.frame.mid(16));
    } catch (const mahal::ftp_chunk::ChunkError&) {
    }
    if (size > 0 && data[0] == '{') {
        try {
            if (auto j = mahal::parseJson(std::string_view(reinterpret_cast<const char*>(data), size)))
                (void)mahal::COMM_FTP_START::fromJson(*j);
        } catch (const mahal::JsonTypeError&) {
        }
    }
    return 0;
}
