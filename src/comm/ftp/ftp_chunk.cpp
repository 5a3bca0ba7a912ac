/*
 * Builds and reads the binary frames that carry file data, keeping no state between calls.
 * Outgoing frames start in header, and dataChunk and request return them in plain form; encipher
 * can then wrap the result. Incoming bytes go through parse, which yields a plain frame whether or
 * not they came enciphered, and copyInto places the payload of that frame in the buffer of a read.
 */
#include "comm/ftp/ftp_chunk.h"

#include "core/cipher.h"
#include "core/stm32crc.h"

#include <algorithm>
#include <cstring>

namespace mahal::ftp_chunk {

std::uint32_t readWord(const QByteArray& bytes, int at) {
    // The bytes are taken as unsigned so that values from 0x80 up are not sign-extended into the
    // higher bits. The hex bytes 10 04 00 00 read as 1040. There is no bounds check, so the caller
    // must know that four bytes exist from this position.
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void putWord(QByteArray& bytes, int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

namespace {
QByteArray header(std::uint8_t rw, std::uint32_t tag, std::uint32_t word, std::uint32_t offset, int total) {
    QByteArray f(total, '\0');
    f[1] = 3;
    f[2] = 2;
    f[3] = static_cast<char>(rw);
    putWord(f, 4, tag);
    putWord(f, 8, word);
    putWord(f, 12, offset);
    return f;
}
}  // namespace

QByteArray dataChunk(const QByteArray& file, std::uint32_t offset, std::uint32_t tag, bool crc) {
    const qint64 n = file.size();
    // An empty file passes this check and yields a frame without payload.
    if (n > 0 && offset >= n) throw ChunkError("chunk offset past the end of the file");
    const int data = static_cast<int>(std::min<qint64>(n - std::min<qint64>(offset, n), kChunkSize));
    // Rounds up to whole 32-bit words. For a file of 2050 bytes and offset 2048, data is 2 and
    // padded is 4, so the frame has 20 bytes, or 24 with the CRC. The zero fill done by header
    // supplies the padding.
    const int padded = (data + 3) / 4 * 4;
    QByteArray f = header(1, tag, static_cast<std::uint32_t>(padded), offset, kHeaderSize + padded + (crc ? 4 : 0));
    if (data > 0) std::memcpy(f.data() + kHeaderSize, file.constData() + offset, static_cast<std::size_t>(data));
    if (crc) {
        STM32CRC c;
        c.update(reinterpret_cast<const std::uint8_t*>(f.constData()) + kHeaderSize, static_cast<std::size_t>(padded));
        putWord(f, kHeaderSize + padded, c.value());
    }
    return f;
}

QByteArray request(std::uint32_t tag, std::uint32_t key, std::uint32_t offset) {
    return header(0, tag, key, offset, kHeaderSize);
}

QByteArray encipher(const QByteArray& plainFrame, const QString& keyText) {
    QByteArray out;
    out.append(char(1));
    out.append(char(3));
    out.append(char(2));
    // The first three bytes stay readable because parse needs byte 0 to choose its branch.
    out.append(Cipher::forKey(keyText).encrypt(plainFrame.mid(3)));
    return out;
}

namespace {
// cipherOf: the cipher to read an enciphered frame with, asked only for one.
template <typename CipherOf>
Parsed parseWith(const QByteArray& bytes, CipherOf cipherOf) {
    if (bytes.size() < 3) throw ChunkError("frame of " + std::to_string(bytes.size()) + " bytes has no header");
    Parsed p;
    p.header.encrypted = static_cast<std::uint8_t>(bytes[0]) == 1;
    if (p.header.encrypted) {
        const qsizetype n = bytes.size() - 3;
        if (n == 0 || n % 16 != 0) throw ChunkError("enciphered payload is not whole blocks");
        // Three zero bytes, the group and command put back, then the
        // plaintext deciphered straight into place.
        p.frame = QByteArray(bytes.size(), Qt::Uninitialized);
        p.frame[0] = 0;
        p.frame[1] = bytes[1];
        p.frame[2] = bytes[2];
        try {
            // cipherOf is called inside the try, so a failure to make the cipher from the key also
            // ends as a ChunkError.
            cipherOf().decryptBlocksInto(bytes.constData() + 3, n, p.frame.data() + 3);
        } catch (const std::exception& e) {
            throw ChunkError(std::string("cannot decipher: ") + e.what());
        }
    } else {
        p.frame = bytes;
    }
    if (p.frame.size() < kHeaderSize)
        throw ChunkError("frame of " + std::to_string(p.frame.size()) + " bytes is shorter than its header");
    p.header.rw = static_cast<std::uint8_t>(p.frame[3]);
    p.header.tag = readWord(p.frame, 4);
    p.header.word = readWord(p.frame, 8);
    p.header.offset = readWord(p.frame, 12);
    return p;
}
}  // namespace

Parsed parse(const QByteArray& bytes, const QString& keyText) {
    return parseWith(bytes, [&] { return Cipher::forKey(keyText); });
}

Parsed parse(const QByteArray& bytes, const Cipher& cipher) {
    return parseWith(bytes, [&]() -> const Cipher& { return cipher; });
}

qsizetype copyInto(QByteArray& buffer, const Parsed& chunk) {
    const qint64 off = chunk.header.offset;
    // The count returned can exceed the count copied. For a buffer of 1500 bytes and a full chunk
    // at offset 1024, e is 1040 and room is 476, so 476 bytes are copied and 1024 are returned. An
    // offset past the buffer gives room 0 and nothing is copied.
    const qsizetype e = std::min<qsizetype>({chunk.frame.size(), qsizetype(kMaxFrameRead), buffer.size() + kHeaderSize});
    const qint64 room = std::max<qint64>(0, qint64(buffer.size()) - off);
    const qsizetype count = static_cast<qsizetype>(std::min<qint64>(std::max<qsizetype>(0, e - kHeaderSize), room));
    if (count > 0) std::memcpy(buffer.data() + off, chunk.frame.constData() + kHeaderSize, static_cast<std::size_t>(count));
    return std::max<qsizetype>(0, e - kHeaderSize);
}

}  // namespace mahal::ftp_chunk
