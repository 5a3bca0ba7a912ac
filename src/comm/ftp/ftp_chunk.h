#pragma once
// The binary file-data frame: byte 0 the encryption flag, bytes 1 and 2 the
// group (3) and command (2), byte 3 the direction (the transfer's rw), then
// three little-endian 32-bit words: tag (bytes 4-7), the chunk's padded
// length or the transfer key (bytes 8-11) and the offset (bytes 12-15),
// followed by the payload. An enciphered frame is [1][3][2] and the AES
// (PKCS7) of the plain frame's bytes 3 to the end under the board key.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace mahal {
class Cipher;
}

namespace mahal::ftp_chunk {

inline constexpr int kHeaderSize = 16;
inline constexpr int kChunkSize = 1024;
// The most frame bytes a received chunk is read to.
inline constexpr int kMaxFrameRead = kHeaderSize + kChunkSize;

class ChunkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Header {
    bool encrypted = false;
    std::uint8_t rw = 0;
    std::uint32_t tag = 0;
    std::uint32_t word = 0;  // padded length (the application's chunk) or the transfer key
    std::uint32_t offset = 0;
};

// Whole plain frames as the application sends them.
// A data chunk of a write: file bytes [offset, offset + 1024) (fewer at the
// end), zero-padded to a multiple of 4, with the CRC of the padded data
// when crc is true. Throws ChunkError for an offset at or past the end of a
// non-empty file.
QByteArray dataChunk(const QByteArray& file, std::uint32_t offset, std::uint32_t tag, bool crc);
// A request for the window at offset (never enciphered).
QByteArray request(std::uint32_t tag, std::uint32_t key, std::uint32_t offset);

// [1][3][2] + AES of bytes 3 onward. Throws CipherError.
QByteArray encipher(const QByteArray& plainFrame, const QString& keyText);

std::uint32_t readWord(const QByteArray& bytes, int at);
void putWord(QByteArray& bytes, int at, std::uint32_t value);

// A received frame made plain: deciphered when byte 0 is 1 (then three zero
// bytes and the plaintext, its padding kept), and its header read. Throws
// ChunkError for a frame too short for the header or one that cannot be
// deciphered.
struct Parsed {
    Header header;
    QByteArray frame;  // plain, header included
};
Parsed parse(const QByteArray& bytes, const QString& keyText);
// The same under a cipher already made for the board's key.
Parsed parse(const QByteArray& bytes, const Cipher& cipher);

// Copies a board's data chunk into a read's buffer at the chunk's offset:
// at most 1024 bytes, nothing beyond the buffer. Returns how many payload
// bytes the chunk counts for (what decides whether the file is complete).
qsizetype copyInto(QByteArray& buffer, const Parsed& chunk);

}  // namespace mahal::ftp_chunk
