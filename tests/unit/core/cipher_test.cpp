// The cipher against the AES standard (known-answer vectors and an
// independent OpenSSL call), its key rules, each operation's padding, and its
// failures.
#include "core/cipher.h"
#include "support/log_capture.h"
#include "support/reference_aes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

using namespace mahal;

namespace {

// Checks Cipher against published vectors and against referenceEcb, which takes the key bytes, the
// data, a flag for enciphering and a flag for PKCS7 padding. Tables of cases drive the
// parameterised suites, while single tests cover sequences such as round trips, reuse and threads.
// Most tests share one key, held both as text for Cipher and as bytes for the reference. Failures
// come in two forms: the calls that encrypt text return nullopt, while the byte-level and
// decrypting calls throw CipherError.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// A key text whose UTF-8 bytes are the given bytes (all below 0x80).
QString rawKeyText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

using test::referenceEcb;

// 32 hex characters, which Cipher decodes to 16 bytes. The text and the decoded bytes below must
// change together, since the tests give one to Cipher and the other to the reference.
const QString kHexKey = QStringLiteral("2b7e151628aed2a6abf7158809cf4f3c");
const QByteArray kHexKeyBytes = hex("2b7e151628aed2a6abf7158809cf4f3c");

}  // namespace

// ---- Known answers ---------------------------------------------------------

struct KnownAnswer {
    // Becomes part of the test's name through the lambda at the end of the table, so it must be
    // unique there and use only letters, digits and underscores.
    const char* name;
    QString keyText;
    // Both hex strings must be lower case, because they are compared as text with the output of
    // toHex, and must cover whole blocks, because encryptBlocks refuses anything else.
    const char* plainHex;
    const char* cipherHex;
};
// GoogleTest finds this by argument lookup and uses it to show the parameter in its messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const KnownAnswer& c, std::ostream* os) { *os << c.name; }

class AesKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(AesKnownAnswer, BlocksMatchTheStandardBothWays) {
    const auto& c = GetParam();
    const Cipher cipher(c.keyText);
    EXPECT_EQ(cipher.encryptBlocks(hex(c.plainHex)).toHex(), QByteArray(c.cipherHex));
    EXPECT_EQ(cipher.decryptBlocks(hex(c.cipherHex)).toHex(), QByteArray(c.plainHex));
    // decryptBytes and decrypt use the same blocks, with nothing removed.
    EXPECT_EQ(cipher.decryptBytes(hex(c.cipherHex)).toHex(), QByteArray(c.plainHex));
    // encrypt appends a whole PKCS7 block to a block-aligned input.
    const QByteArray padded = cipher.encrypt(hex(c.plainHex));
    // Stops the test before the slicing below if the size is wrong. One block of 16 bytes must
    // give 32, and the four-block vector of 64 must give 80.
    ASSERT_EQ(padded.size(), QByteArray::fromHex(c.plainHex).size() + 16);
    EXPECT_EQ(padded.left(padded.size() - 16).toHex(), QByteArray(c.cipherHex));
    // ECB enciphers each block on its own, so the padding block looks the same whatever plaintext
    // came before it.
    EXPECT_EQ(padded.right(16), cipher.encryptBlocks(QByteArray(16, '\x10')));
}

// 24 bytes, all below 0x80, so the key text has 24 characters and the same 24 bytes in UTF-8. As
// it is not 32 characters long it is not read as hex, and it selects AES-192.
const QByteArray kFipsKey24 = hex("000102030405060708090a0b0c0d0e0f1011121314151617");
// The FIPS-197 AES-256 key (bytes 00..1f) has no key text: as 32 characters it
// would have to be hex. AES-256 is reached through 32 UTF-8 bytes of fewer
// characters, checked against the reference below.

INSTANTIATE_TEST_SUITE_P(
    Vectors, AesKnownAnswer,
    ::testing::Values(
        // FIPS-197 appendix C.1-C.3
        KnownAnswer{"Fips197_Aes128", QStringLiteral("000102030405060708090a0b0c0d0e0f"),
                    "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        KnownAnswer{"Fips197_Aes192", rawKeyText(kFipsKey24), "00112233445566778899aabbccddeeff",
                    "dda97ca4864cdfe06eaf70a0ec0d7191"},
        // NIST SP 800-38A F.1.1 ECB-AES128, all four blocks at once
        KnownAnswer{"Sp80038a_EcbAes128", kHexKey,
                    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
                    "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
                    "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        // Upper-case hex digits read the same
        KnownAnswer{"UpperCaseHexKey", QStringLiteral("2B7E151628AED2A6ABF7158809CF4F3C"),
                    "6bc1bee22e409f96e93d7e117393172a", "3ad77bb40d7a3660a89ecaf32466ef97"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Key rules ---------------------------------------------------------------

struct KeyCase {
    const char* name;
    QString keyText;
    QByteArray expectedKey;  // empty: construction fails
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyRules : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRules, TurnsTheKeyTextIntoBytes) {
    const auto& c = GetParam();
    if (c.expectedKey.isEmpty()) {
        // The constructor itself must throw here; no operation is called. This differs from a key
        // of unusable length, which is accepted until first use.
        EXPECT_THROW(Cipher{c.keyText}, CipherError);
    } else {
        // Only the conversion is checked, not whether AES can use the result: the 31-byte and
        // 64-byte keys in the table also construct.
        EXPECT_EQ(Cipher(c.keyText).key().toHex(), c.expectedKey.toHex());
    }
}

// The rule turns on the number of characters, not bytes. Exactly 32 characters must be hex and
// give 16 bytes; any other count gives the UTF-8 bytes, so sixteen two-byte letters are taken as
// text although they make 32 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyRules,
    ::testing::Values(
        KeyCase{"Hex32GivesSixteenBytes", kHexKey, kHexKeyBytes},
        KeyCase{"Hex32WithOneNonHexFails", QStringLiteral("2b7e151628aed2a6abf7158809cf4f3g"), {}},
        KeyCase{"Text32NonHexFails", QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"), {}},
        KeyCase{"Hex32WithSpaceFails", QStringLiteral("2b7e151628aed2a6abf7158809cf4f3 "), {}},
        KeyCase{"Text16GivesItsUtf8", QStringLiteral("abcdefghijklmnop"), QByteArray("abcdefghijklmnop")},
        // Sixteen Persian letters: 16 characters, 32 UTF-8 bytes (an AES-256 key)
        KeyCase{"NonAsciiGivesUtf8Bytes", QString::fromUtf8("سسسسسسسسسسسسسسسس"),
                QString::fromUtf8("سسسسسسسسسسسسسسسس").toUtf8()},
        // 31 and 33 hex digits are not 32 characters: their UTF-8 bytes
        KeyCase{"Hex31IsText", QStringLiteral("2b7e151628aed2a6abf7158809cf4f3"),
                QByteArray("2b7e151628aed2a6abf7158809cf4f3")},
        KeyCase{"Hex64IsText", kHexKey + kHexKey, (kHexKey + kHexKey).toLatin1()}),
    [](const auto& info) { return std::string(info.param.name); });

// Sixteen letters of two bytes each make a 32-byte key, so this compares AES-256 with the
// reference using the same bytes.
TEST(CipherKey, Aes256FromMultiByteText) {
    const QString text = QString::fromUtf8("سسسسسسسسسسسسسسسس");
    const Cipher cipher(text);
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    EXPECT_EQ(cipher.encryptBlocks(plain), referenceEcb(text.toUtf8(), plain, true, false));
}

// The key texts are 0, 5, 20 and 64 bytes long, and AES takes only 16, 24 or 32. None has 32
// characters, so the hex rule does not reject them at construction either.
TEST(CipherKey, UnusableLengthFailsOnlyAtFirstUse) {
    for (const QString& text : {QString(), QStringLiteral("short"), QStringLiteral("twenty-bytes-key-txt"),
                                kHexKey + kHexKey}) {
        SCOPED_TRACE(text.toStdString());
        const Cipher cipher(text);  // constructing never fails for these
        EXPECT_THROW(cipher.encrypt("x"), CipherError);
    }
}

// ---- Padding of each operation ----------------------------------------------

struct PaddingCase {
    const char* name;
    QString text;
    int plainBytes;   // UTF-8 length of the text
    int outBlocks;    // ciphertext blocks
};
void PrintTo(const PaddingCase& c, std::ostream* os) { *os << c.name; }

class TextPadding : public ::testing::TestWithParam<PaddingCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no cipher state passes from one case to
    // the next.
    const Cipher cipher{kHexKey};
    // A missing value is reported as a failure but does not stop the test; the empty text put in
    // its place avoids reading an empty optional.
    QByteArray fromBase64(const std::optional<QString>& b64) {
        EXPECT_TRUE(b64.has_value());
        return QByteArray::fromBase64(b64.value_or(QString()).toLatin1());
    }
};

TEST_P(TextPadding, Pkcs7ForEncryptString) {
    const auto& c = GetParam();
    const QByteArray utf8 = c.text.toUtf8();
    // Checks the table's own byte count first, because the sizes expected below are computed from
    // it.
    ASSERT_EQ(utf8.size(), c.plainBytes);
    const QByteArray out = fromBase64(cipher.encryptString(c.text));
    // PKCS7 adds at least one byte, so a full block gains another: 0 bytes give 16, 16 give 32,
    // and 18 give 32.
    EXPECT_EQ(out.size(), (c.plainBytes / 16 + 1) * 16);
    EXPECT_EQ(out, referenceEcb(kHexKeyBytes, utf8, true, true));
    // Deciphering returns the padding: n bytes of value n.
    const QByteArray plain = cipher.decryptBlocks(out);
    // Ranges from 1 to 16 and is never 0: 1 byte of text gives 15, 16 bytes give 16, and 18 bytes
    // give 14.
    const int n = 16 - c.plainBytes % 16;
    EXPECT_EQ(plain, utf8 + QByteArray(n, static_cast<char>(n)));
    // From the UTF-8 bytes: the same Base64 text.
    const auto fromBytes = cipher.encryptUtf8(utf8);
    ASSERT_TRUE(fromBytes);
    // encryptString returns an optional, and a nullopt there compares unequal to the text, so a
    // refusal fails this line too.
    EXPECT_EQ(QString::fromLatin1(*fromBytes), cipher.encryptString(c.text));
}

TEST_P(TextPadding, ZeroPaddingForServerAndStore) {
    const auto& c = GetParam();
    const QByteArray utf8 = c.text.toUtf8();
    // The outer remainder turns a padding of 16 into 0, so block-aligned text gets no zeros: 18
    // bytes get 14, 16 get none, and empty text stays empty.
    const QByteArray padded = utf8 + QByteArray((16 - c.plainBytes % 16) % 16, '\0');
    const auto forServer = cipher.encryptStringForServer(c.text);
    const auto stored = cipher.encryptStringWithZeroPadding(c.text);
    // Two nullopts would also compare equal; the fromBase64 helper below is what catches that.
    EXPECT_EQ(forServer, stored);
    const QByteArray out = fromBase64(forServer);
    EXPECT_EQ(out.size(), c.outBlocks * 16);
    // The reference's padding is off because the zeros are already in the input; turning it on
    // would add a PKCS7 block.
    EXPECT_EQ(out, referenceEcb(kHexKeyBytes, padded, true, false));
    // Decrypting does not trim: the zeros come back as U+0000 characters, so "a" returns as 16
    // characters. Removing them is left to the cipher_trim functions.
    EXPECT_EQ(cipher.decryptBase64(*stored), QString::fromUtf8(padded));
}

// The lengths sit on and around the block boundary. The last column counts blocks under zero
// padding, so 16 bytes are 1 block here, while the PKCS7 test computes its own size and expects 2.
INSTANTIATE_TEST_SUITE_P(
    Table, TextPadding,
    ::testing::Values(PaddingCase{"Empty", QString(), 0, 0},
                      PaddingCase{"OneByte", QStringLiteral("a"), 1, 1},
                      PaddingCase{"SixteenBytes", QStringLiteral("0123456789abcdef"), 16, 1},
                      PaddingCase{"SeventeenBytes", QStringLiteral("0123456789abcdefg"), 17, 2},
                      // 9 Persian letters: 9 characters but 18 bytes, so two blocks
                      PaddingCase{"PersianCountsBytes", QString::fromUtf8("سلامسلامس"), 18, 2},
                      // 8 Persian letters: 16 bytes, exactly one block, no zeros
                      PaddingCase{"PersianExactBlock", QString::fromUtf8("سلامسلام"), 16, 1},
                      // An emoji is two UTF-16 units and four bytes
                      PaddingCase{"EmojiCountsBytes", QString::fromUtf8("0123456789ab\U0001F600"), 16, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CipherPadding, EmptyInputs) {
    const Cipher cipher(kHexKey);
    // encryptString of "" is one enciphered block of sixteen 0x10 bytes.
    EXPECT_EQ(QByteArray::fromBase64(cipher.encryptString(QString())->toLatin1()),
              referenceEcb(kHexKeyBytes, QByteArray(16, '\x10'), true, false));
    // The result must be a present but empty text. A nullopt would mean failure and would not
    // compare equal to an empty QString.
    EXPECT_EQ(cipher.encryptStringForServer(QString()), QString());
    EXPECT_EQ(cipher.encrypt(QByteArray()).size(), 16);
    EXPECT_EQ(cipher.decryptBytes(QByteArray()), QByteArray());
    // No bytes count as a whole number of blocks, so this returns an empty text and does not
    // throw.
    EXPECT_EQ(cipher.decrypt(QByteArray()), QString());
}

TEST(CipherPadding, EncryptIsStandardPkcs7) {
    const Cipher cipher(kHexKey);
    // Lengths on both sides of the first two block boundaries, plus 100, which is six blocks and 4
    // bytes and so takes 12 bytes of padding.
    for (int len : {0, 1, 15, 16, 17, 31, 32, 100}) {
        SCOPED_TRACE(len);
        const QByteArray plain(len, 'x');
        const QByteArray out = cipher.encrypt(plain);
        EXPECT_EQ(out, referenceEcb(kHexKeyBytes, plain, true, true));
        // A standard PKCS7 decoder takes the padding off again.
        EXPECT_EQ(referenceEcb(kHexKeyBytes, out, false, true), plain);
    }
}

// The zeros are added to the ciphertext before deciphering, not to the result: 20 bytes gain 12
// and give 32. The second output block is therefore the deciphering of 4 given bytes followed by
// zeros.
TEST(CipherPadding, DecryptBytesZeroPadsAShortInput) {
    const Cipher cipher(kHexKey);
    const QByteArray twenty = QByteArray::fromHex("00112233445566778899aabbccddeeff01020304");
    const QByteArray out = cipher.decryptBytes(twenty);
    ASSERT_EQ(out.size(), 32);
    EXPECT_EQ(out, referenceEcb(kHexKeyBytes, twenty + QByteArray(12, '\0'), false, false));
    // decrypt insists on whole blocks
    EXPECT_THROW(cipher.decrypt(twenty), CipherError);
}

// ---- Round trips and trimming ----------------------------------------------

TEST(CipherRoundTrip, EmptyObjectComesBackWithItsPadding) {
    const Cipher cipher(kHexKey);
    const QString back = cipher.decryptBase64(*cipher.encryptString(QStringLiteral("{}")));
    // "{}" is 2 bytes, so PKCS7 adds 14 bytes of value 14. decryptBase64 leaves them as
    // characters, and cipher_trim::json takes them off.
    EXPECT_EQ(back, QStringLiteral("{}") + QString(14, QChar(14)));
    EXPECT_EQ(cipher_trim::json(back), QStringLiteral("{}"));
}

TEST(CipherRoundTrip, TextWithPersianAndControlCharacters) {
    const Cipher cipher(QStringLiteral("abcdefghijklmnop"));
    const QString text = QString::fromUtf8("{\"name\":\"چراغ \\n\",\"list\":[1,2]}");
    EXPECT_EQ(cipher_trim::json(cipher.decryptBase64(*cipher.encryptString(text))), text);
    EXPECT_EQ(cipher_trim::zeroPaddedJson(cipher.decryptBase64(*cipher.encryptStringWithZeroPadding(text))),
              text);
    // decrypt also keeps the padding at the end, so only the first text.size() characters are
    // compared. That count is in UTF-16 units, not UTF-8 bytes.
    EXPECT_EQ(cipher.decrypt(cipher.encrypt(text.toUtf8())).left(text.size()), text);
}

TEST(CipherRoundTrip, MalformedPlaintextIsReplacedNotThrown) {
    const Cipher cipher(kHexKey);
    // 0xff and 0xfe can never occur in UTF-8. With "{}" and 12 zeros they fill exactly one block,
    // so encryptBlocks can take them without padding.
    QByteArray bad("\xff\xfe{}");
    bad.append(12, '\0');
    const QString out = cipher.decrypt(cipher.encryptBlocks(bad));
    // Each bad byte becomes one U+FFFD, so the readable text after them starts at index 2.
    EXPECT_EQ(out.left(2), QString(2, QChar(0xFFFD)));
    EXPECT_EQ(out.mid(2, 2), QStringLiteral("{}"));
}

struct TrimCase {
    const char* name;
    QString text;
    // What json, zeroPaddedValue and zeroPaddedJson are expected to return for the same text, in
    // that order.
    QString json, zeroValue, zeroJson;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class Trimming : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, EachWayRemovesItsPadding) {
    const auto& c = GetParam();
    EXPECT_EQ(cipher_trim::json(c.text), c.json);
    EXPECT_EQ(cipher_trim::zeroPaddedValue(c.text), c.zeroValue);
    EXPECT_EQ(cipher_trim::zeroPaddedJson(c.text), c.zeroJson);
}

const QString kZeros(5, QChar(0));
// The rows show where the three ways part. json needs a closed object or list and gives empty text
// for "token" or an unclosed brace, where the other two keep the text. zeroPaddedValue drops the
// tabs and line feeds that padding of 9 or 10 leaves, but keeps a backspace (8), which
// zeroPaddedJson cuts off after the closing brace.
INSTANTIATE_TEST_SUITE_P(
    Table, Trimming,
    ::testing::Values(
        TrimCase{"ObjectWithPkcs7", QStringLiteral("{\"a\":1}") + QString(9, QChar(9)),
                 QStringLiteral("{\"a\":1}"), QStringLiteral("{\"a\":1}"), QStringLiteral("{\"a\":1}")},
        TrimCase{"ListWithPkcs7", QStringLiteral("[1,{}]") + QString(10, QChar(10)), QStringLiteral("[1,{}]"),
                 QStringLiteral("[1,{}]"), QStringLiteral("[1,{}]")},
        TrimCase{"TokenWithZeros", QStringLiteral("token") + kZeros, QString(), QStringLiteral("token"),
                 QStringLiteral("token")},
        TrimCase{"ZeroPaddedJsonWithBackspace",
                 QStringLiteral(" {\"a\":\"b\"}") + QChar(8) + kZeros, QStringLiteral("{\"a\":\"b\"}"),
                 QStringLiteral("{\"a\":\"b\"}") + QChar(8), QStringLiteral("{\"a\":\"b\"}")},
        TrimCase{"Empty", QString(), QString(), QString(), QString()},
        TrimCase{"NoClosingBrace", QStringLiteral("{\"a\":") + kZeros, QString(), QStringLiteral("{\"a\":"),
                 QStringLiteral("{\"a\":")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failures ----------------------------------------------------------------

TEST(CipherFailure, TwentyByteKeyTextOpsGiveNothingOthersThrow) {
    // Has to exist before the calls below, since their log lines are checked afterwards.
    test::LogCapture log;
    const Cipher cipher(QStringLiteral("0123456789abcdefghij"));
    // The text is not 32 characters long, so its 20 UTF-8 bytes become the key and construction
    // succeeds; every failure below comes from using it.
    ASSERT_EQ(cipher.key().size(), 20);
    EXPECT_EQ(cipher.encryptString(QStringLiteral("{}")), std::nullopt);
    EXPECT_EQ(cipher.encryptString(QString()), std::nullopt);
    EXPECT_EQ(cipher.encryptStringWithZeroPadding(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(cipher.encryptStringForServer(QStringLiteral("x")), std::nullopt);
    // Even the empty text, which would need no AES call, is refused.
    EXPECT_EQ(cipher.encryptStringForServer(QString()), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Error encrypting for server: ")));

    EXPECT_THROW(cipher.encrypt(QByteArray("x")), CipherError);
    EXPECT_THROW(cipher.decrypt(QByteArray(16, 'x')), CipherError);
    // With a usable key these 20 bytes would be zero-padded and deciphered, so the throw here is
    // due to the key and not to the input length.
    EXPECT_THROW(cipher.decryptBytes(QByteArray(20, 'x')), CipherError);
    // A usable key gives an empty result for empty input, so the key has to be checked before any
    // shortcut for empty data.
    EXPECT_THROW(cipher.decryptBytes(QByteArray()), CipherError);
    EXPECT_THROW(cipher.decryptBase64(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==")), CipherError);
    // The key never reaches the log.
    EXPECT_FALSE(log.contains(QStringLiteral("0123456789abcdefghij")));
}

struct BadBase64 {
    const char* name;
    QString text;
};
void PrintTo(const BadBase64& c, std::ostream* os) { *os << c.name; }

class MalformedBase64 : public ::testing::TestWithParam<BadBase64> {};

TEST_P(MalformedBase64, IsACipherError) {
    const Cipher cipher(kHexKey);
    // QByteArray::fromBase64 by default skips characters outside its alphabet, so a stray space or
    // newline would pass unnoticed if the text were not checked strictly.
    EXPECT_THROW(cipher.decryptBase64(GetParam().text), CipherError);
}

// All rows but the last are refused for their form, including Base64 with its padding left off.
// The last decodes properly, but its 15 bytes are not zero-padded as decryptBytes would do.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedBase64,
    ::testing::Values(BadBase64{"SingleCharacter", QStringLiteral("Q")},
                      BadBase64{"MissingPadding", QStringLiteral("QUI")},
                      BadBase64{"Truncated", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=")},
                      BadBase64{"InnerSpace", QStringLiteral("AAAA AAAAAAAAAAAAAAAAAA==")},
                      BadBase64{"TrailingNewline", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==\n")},
                      BadBase64{"UrlAlphabet", QStringLiteral("AAAAAAAAAAAAAAAAAAAA-_==")},
                      BadBase64{"PaddingInside", QStringLiteral("AA==AAAA")},
                      BadBase64{"NonLatin", QString::fromUtf8("سلام")},
                      // Well-formed Base64 of 15 bytes: not whole blocks
                      BadBase64{"NotWholeBlocks", QStringLiteral("AAAAAAAAAAAAAAAAAAAA")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CipherFailure, WholeBlocksRequiredForDecrypt) {
    const Cipher cipher(kHexKey);
    for (int len : {1, 15, 17, 31}) {
        SCOPED_TRACE(len);
        EXPECT_THROW(cipher.decrypt(QByteArray(len, 'x')), CipherError);
        EXPECT_THROW(cipher.encryptBlocks(QByteArray(len, 'x')), CipherError);
        // Rounds up to whole blocks: 1 and 15 give 16, while 17 and 31 give 32.
        EXPECT_EQ(cipher.decryptBytes(QByteArray(len, 'x')).size(), (len + 15) / 16 * 16);
    }
}

// ---- Kept ciphers ----------------------------------------------------------

// A board's cipher is made once and reused for every frame: its contexts must
// come back to the same state after every call, whatever came before (the
// other direction, a refused input, a copy's use), and on several threads.
TEST(KeptCipher, ReusedContextsGiveTheStandardAnswerEveryTime) {
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const QByteArray expected = referenceEcb(kHexKeyBytes, plain, true, false);
    const Cipher kept = Cipher::forKey(kHexKey);
    const Cipher again = Cipher::forKey(kHexKey);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Even rounds use one object and odd rounds the other, so a call on one that disturbed the
        // other would show in the next round.
        const Cipher& c = i % 2 ? kept : again;
        EXPECT_EQ(c.encryptBlocks(plain), expected);
        EXPECT_EQ(c.decryptBlocks(expected), plain);
        // decryptBlocksInto writes through a bare pointer, so the buffer must already have the
        // full output size, here 32 bytes.
        QByteArray into(plain.size(), '\0');
        c.decryptBlocksInto(expected.constData(), expected.size(), into.data());
        EXPECT_EQ(into, plain);
        // A padded call between unpadded ones: a padding setting carried over from one call to the
        // next would change the results.
        EXPECT_EQ(c.encrypt(plain.left(5)), referenceEcb(kHexKeyBytes, plain.left(5), true, true));
        // Rounds 0, 7, 14 and so on up to 49 also make refused calls, and the rounds after them
        // must still give the right answers.
        if (i % 7 == 0) {
            EXPECT_THROW(c.decryptBlocks(QByteArray(17, 'x')), CipherError);
            EXPECT_THROW(c.decryptBlocksInto(into.constData(), 17, into.data()), CipherError);
        }
    }
    // Another key's kept cipher is its own.
    const QString other = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(Cipher::forKey(other).encryptBlocks(plain), referenceEcb(hex("000102030405060708090a0b0c0d0e0f"), plain, true, false));
    // Returns to the first key after another was used, so a lookup that mixed the two up would
    // fail here.
    EXPECT_EQ(Cipher::forKey(kHexKey).encryptBlocks(plain), expected);
}

TEST(KeptCipher, BadKeyThrowsAndIsNeverKept) {
    const QString notHex = QStringLiteral("zz7e151628aed2a6abf7158809cf4f3c");
    // Asked twice because a failed first attempt must leave nothing behind that a second call
    // could be given.
    for (int i = 0; i < 2; ++i) EXPECT_THROW(Cipher::forKey(notHex), CipherError);
    // A length AES refuses fails at first use, as with a cipher of its own.
    EXPECT_THROW(Cipher::forKey(QStringLiteral("short")).encryptBlocks(QByteArray(16, 'a')), CipherError);
}

TEST(KeptCipher, SharedAcrossThreads) {
    const QByteArray plain(1024, 'p');
    const QByteArray expected = referenceEcb(kHexKeyBytes, plain, true, false);
    // The threads only count mismatches; the single check is made on the main thread once they
    // have finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                // Fetched anew in each round, so the lookup is run concurrently as well as the
                // enciphering.
                const Cipher c = Cipher::forKey(kHexKey);
                if (c.encryptBlocks(plain) != expected || c.decryptBlocks(expected) != plain) ++wrong;
            }
        });
    // The threads hold references to the locals above, so they must be joined before the count is
    // read and before those locals go out of scope.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}
