// The word-wise CRC and the chunk frames, byte for byte.
#include "comm/ftp/ftp_chunk.h"
#include "core/cipher.h"
#include "core/stm32crc.h"
#include "peers/board_peer_ftp.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Checks the CRC and the chunk frames against bytes written out by hand, and the CRC also against
// the board peer's own bitwise computation. The CRC comes first because the data chunks carry it:
// a chunk is a 16-byte header, the data filled up to whole words, then optionally the CRC of the
// filled data. Enciphering and parsing are then checked as a round trip on such chunks, and last
// come the frames that parse must refuse.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

}  // namespace

TEST(Stm32Crc, TableAndKnownWord) {
    EXPECT_EQ(STM32CRC::table()[0], 0u);
    EXPECT_EQ(STM32CRC::table()[1], 0x04C11DB7u);
    EXPECT_EQ(STM32CRC::table()[15], 0x384FBDBDu);
    EXPECT_EQ(STM32CRC::compute(hex("01020304")), 0x1DABE74Fu);
    // A short last group is completed with zero bytes.
    EXPECT_EQ(STM32CRC::compute(hex("010203")), STM32CRC::compute(hex("01020300")));
    // With no words to feed, the result is the starting value itself, so nothing is inverted at
    // the end.
    EXPECT_EQ(STM32CRC::compute(QByteArray()), 0xFFFFFFFFu);
}

TEST(Stm32Crc, AgreesWithABitwiseComputationAndFeedsInPieces) {
    QRandomGenerator rng(7);
    for (int len : {1, 4, 5, 63, 64, 1024, 4099}) {
        QByteArray data(len, '\0');
        for (auto& c : data) c = static_cast<char>(rng.bounded(256));
        EXPECT_EQ(STM32CRC::compute(data), test::ftp_board_codec::wordCrc(data)) << len;
        // Only 64 and 1024 get here. Both pieces must be whole words, since a short group is
        // filled with zeros and a split inside a word would change the sum.
        if (len % 4 == 0 && len >= 8) {
            STM32CRC c;
            c.update(data.left(4));
            c.update(data.mid(4));
            EXPECT_EQ(c.value(), STM32CRC::compute(data)) << len;
        }
    }
}

TEST(FtpChunk, DataChunkLayout) {
    struct Row {
        const char* what;
        QByteArray file;
        std::uint32_t offset;
        bool crc;
        QByteArray expected;
    };
    const QByteArray kb(1025, 'x');
    // Header words are little-endian: tag 7 is 07000000 and offset 1024 (0x400) is 00040000. The
    // second word counts the data after padding, so 5 bytes give 8.
    const std::vector<Row> rows = {
        {"the one zero byte of an empty file, padded to 4, with its CRC", QByteArray(1, '\0'), 0, true,
         hex("00030201" "07000000" "04000000" "00000000" "00000000") +
             [] {
                 QByteArray c(4, '\0');
                 ftp_chunk::putWord(c, 0, STM32CRC::compute(QByteArray(4, '\0')));
                 return c;
             }()},
        {"01 02 03 04 carries its CRC as 4F E7 AB 1D", hex("01020304"), 0, true,
         hex("00030201" "07000000" "04000000" "00000000" "01020304" "4FE7AB1D")},
        {"no CRC: header and padded data only", hex("0102030405"), 0, false,
         hex("00030201" "07000000" "08000000" "00000000" "0102030405000000")},
        {"the last byte of a 1025-byte file at offset 1024", kb, 1024, false,
         hex("00030201" "07000000" "04000000" "00040000" "78000000")},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ftp_chunk::dataChunk(r.file, r.offset, 7, r.crc).toHex(), r.expected.toHex()) << r.what;
    }
    // One chunk takes at most 1024 data bytes, so the 1025th needs a chunk of its own; an offset
    // equal to the file's size is already past the end and throws.
    EXPECT_EQ(ftp_chunk::dataChunk(kb, 0, 7, false).size(), 16 + 1024);
    EXPECT_THROW(ftp_chunk::dataChunk(kb, 1025, 7, false), ftp_chunk::ChunkError);
}

TEST(FtpChunk, RequestAndEncipheredFramesReadBack) {
    // A request is the bare 16-byte header with 0 in its fourth byte where a data chunk has 1;
    // 4321 is 0x10E1, hence e1100000.
    EXPECT_EQ(ftp_chunk::request(0x01020304, 4321, 2048).toHex(),
              hex("00030200" "04030201" "e1100000" "00080000").toHex());

    const QString key = QStringLiteral("0123456789abcdef");
    const QByteArray plain = ftp_chunk::dataChunk(hex("0a0b0c0d0e"), 0, 9, true);
    const QByteArray enc = ftp_chunk::encipher(plain, key);
    // Only these three bytes stay in clear, the first turned to 1 to mark the frame; the
    // read/write byte is already inside the ciphertext.
    EXPECT_EQ(enc.left(3), hex("010302"));
    EXPECT_EQ(enc.mid(3), Cipher(key).encrypt(plain.mid(3)));

    const auto p = ftp_chunk::parse(enc, key);
    EXPECT_TRUE(p.header.encrypted);
    EXPECT_EQ(p.header.rw, 1);
    EXPECT_EQ(p.header.tag, 9u);
    EXPECT_EQ(p.header.word, 8u);
    EXPECT_EQ(p.frame.mid(3, plain.size() - 3), plain.mid(3));  // padding kept after it

    // Read under a cipher already made, the same frame; a plain frame alike.
    for (const QByteArray& frame : {enc, plain}) {
        const auto q = ftp_chunk::parse(frame, Cipher::forKey(key));
        const auto r = ftp_chunk::parse(frame, key);
        EXPECT_EQ(q.frame, r.frame);
        EXPECT_EQ(q.header.encrypted, r.header.encrypted);
        EXPECT_EQ(q.header.offset, r.header.offset);
    }
}

TEST(FtpChunk, MalformedFramesAreRefused) {
    const QString key = QStringLiteral("0123456789abcdef");
    // The third row is 18 bytes, longer than a header, so only the block check on the 15 bytes
    // after the clear three can refuse it.
    const std::vector<std::pair<const char*, QByteArray>> rows = {
        {"two bytes", hex("0003")},
        {"plain header cut short", hex("000302000000")},
        {"enciphered, not whole blocks", hex("010302") + QByteArray(15, 'a')},
        {"enciphered, nothing after the header bytes", hex("010302")},
    };
    for (const auto& [what, bytes] : rows) {
        EXPECT_THROW(ftp_chunk::parse(bytes, key), ftp_chunk::ChunkError) << what;
        EXPECT_THROW(ftp_chunk::parse(bytes, Cipher::forKey(key)), ftp_chunk::ChunkError) << what;
    }
    // A key AES does not take refuses an enciphered frame as unreadable.
    EXPECT_THROW(ftp_chunk::parse(hex("010302") + QByteArray(16, 'a'), Cipher(QStringLiteral("short"))),
                 ftp_chunk::ChunkError);
}
