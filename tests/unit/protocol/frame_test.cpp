// The board frame: exact bytes out, decoding by an independent AES path, the
// parser's trimming rules, and every kind of bad datagram giving its named
// error rather than a crash.
#include "protocol/communication.h"
#include "core/json.h"
#include "core/cipher.h"
#include "support/log_capture.h"
#include "support/reference_aes.h"
#include "unit/protocol/test_command.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace mahal;
using test::referenceEcb;
using test::ScopedUser;
using test::TestCommand;

namespace {

// The casts keep the low eight bits of each number, so 22 goes out as byte 16 hex and 255 as ff.
// The payload starts at offset 3, which is why tests below cut frames with mid(3).
QByteArray header(int flag, int group, int command) {
    QByteArray h;
    h.append(static_cast<char>(flag));
    h.append(static_cast<char>(group));
    h.append(static_cast<char>(command));
    return h;
}

// Frames are compared as spaced hex so that a mismatch prints as readable bytes, such as "01 01
// 16".
QString hexOf(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ')); }

// These 32 hex digits stand for a 16-byte key. Communication gets the text and the reference AES
// gets the decoded bytes, so the two paths derive the key separately.
const QString kBoardKey = QStringLiteral("00112233445566778899aabbccddeeff");

}  // namespace

// ---- Encoding: exact bytes of plain frames -------------------------------

struct PlainFrameCase {
    const char* name;
    CommandTypes type;
    // A Json(nullptr) body is not the same as nullopt: the optional is then engaged, and the frame
    // is expected to have no payload at all.
    std::optional<Json> body;  // nullopt: the common keys
    // Passed to prepareMessage and decides the flag byte. The command's own isEncrypted() stays at
    // its default of true in this table, so a row with false shows that the argument wins.
    bool encrypt;
    QByteArray expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct.
void PrintTo(const PlainFrameCase& c, std::ostream* os) { *os << c.name; }

class PlainFrames : public ::testing::TestWithParam<PlainFrameCase> {};

TEST_P(PlainFrames, HaveTheExactBytes) {
    const auto& c = GetParam();
    // Must exist before the command is built, because a command takes its user id at construction;
    // the rows with the common keys expect user 7.
    ScopedUser user(7);
    const TestCommand command(c.type, c.body);
    EXPECT_EQ(hexOf(Communication::prepareMessage(command, kBoardKey, c.encrypt)), hexOf(c.expected));
}

// The first row reads as flag 00, group 06, command 03, then 7b 7d for "{}". A null body stays
// three bytes long even when enciphering is asked for: the flag becomes 1 but no padding block is
// added. In the last row the slash stays unescaped, 0.0 keeps its decimal point and the members
// keep their insertion order.
INSTANTIATE_TEST_SUITE_P(
    Table, PlainFrames,
    ::testing::Values(
        PlainFrameCase{"SearchBoard", CommandTypes::COMM_SEARCH_BOARD, Json::object(), false,
                       QByteArray::fromHex("0006037b7d")},
        PlainFrameCase{"TouchPanelFind", CommandTypes::COMM_TP_FIND, Json::object(), false,
                       QByteArray::fromHex("0007017b7d")},
        PlainFrameCase{"GetTimeInClear", CommandTypes::COMM_SYS_GET_TIME, std::nullopt, false,
                       header(0, 1, 22) + "{\"r\":-1,\"tick\":0,\"user\":7}"},
        PlainFrameCase{"WpsSetHeader", CommandTypes::COMM_AUDIO_BT_WPS_SET, std::nullopt, false,
                       header(0, 4, 20) + "{\"r\":-1,\"tick\":0,\"user\":7}"},
        PlainFrameCase{"NullBodyPlain", CommandTypes::COMM_SYS_PING, Json(nullptr), false,
                       header(0, 1, 24)},
        PlainFrameCase{"NullBodyEnciphered", CommandTypes::COMM_SYS_PING, Json(nullptr), true,
                       header(1, 1, 24)},
        // Compact JSON: members in order, UTF-8 as itself, the usual escapes,
        // reals with a decimal point.
        PlainFrameCase{"EscapesPersianAndReals", CommandTypes::COMM_BR_RUN_SCENE,
                       Json{{"n", "چراغ \"1\"\\/\n\t\x01"}, {"z", 0.0}, {"h", 0.5}, {"i", -5},
                            {"b", true}, {"l", Json::array({1, nullptr})}},
                       false,
                       header(0, 2, 4) +
                           QByteArray("{\"n\":\"چراغ \\\"1\\\"\\\\/\\n\\t\\u0001\",\"z\":0.0,"
                                      "\"h\":0.5,\"i\":-5,\"b\":true,\"l\":[1,null]}")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Encoding: enciphered frames, checked by a second AES path --------------

struct FrameKeyCase {
    const char* name;
    // The text handed to Communication. keyBytes below is what the reference AES uses, so a wrong
    // step from text to key shows up as a mismatch.
    QString keyText;
    QByteArray keyBytes;
};
void PrintTo(const FrameKeyCase& c, std::ostream* os) { *os << c.name; }

class EncipheredFrames : public ::testing::TestWithParam<FrameKeyCase> {};

TEST_P(EncipheredFrames, GetTimeOfUserSevenDecodesByTheByteLayout) {
    const auto& c = GetParam();
    ScopedUser user(7);
    const TestCommand command(CommandTypes::COMM_SYS_GET_TIME);
    const QByteArray frame = Communication::prepareMessage(command, c.keyText, true);

    const QByteArray text("{\"r\":-1,\"tick\":0,\"user\":7}");
    ASSERT_EQ(text.size(), 26);
    // Three header bytes, 26 bytes of text and 6 of padding: the payload fills two 16-byte blocks,
    // and 3 + 32 = 35.
    ASSERT_EQ(frame.size(), 35);
    EXPECT_EQ(hexOf(frame.left(3)), QStringLiteral("01 01 16"));
    const QByteArray payload = frame.mid(3);
    // Standard PKCS7 as OpenSSL checks and removes it ...
    EXPECT_EQ(referenceEcb(c.keyBytes, payload, false, true), text);
    // ... which is six bytes of value 6 on the wire.
    EXPECT_EQ(referenceEcb(c.keyBytes, payload, false, false), text + QByteArray(6, '\x06'));
    // And a frame a board enciphered the standard way reads back as the text.
    const QByteArray boardFrame = header(1, 1, 22) + referenceEcb(c.keyBytes, text, true, true);
    // ECB has no initialisation vector, so equal text and key give equal bytes and whole frames
    // can be compared.
    EXPECT_EQ(boardFrame, frame);
    EXPECT_EQ(Communication::messageParser(boardFrame, c.keyText), QString::fromLatin1(text));
}

// The keys cover the three AES sizes. Thirty-two hex digits are decoded to 16 bytes, while the 16-
// and 24-character texts are used as they stand. The Persian key has 16 letters of two UTF-8 bytes
// each, which makes 32 bytes.
INSTANTIATE_TEST_SUITE_P(
    Keys, EncipheredFrames,
    ::testing::Values(
        FrameKeyCase{"HexBoardKey", kBoardKey, QByteArray::fromHex(kBoardKey.toLatin1())},
        FrameKeyCase{"SixteenCharacterPk", QStringLiteral("Pk0123456789abcd"), QByteArray("Pk0123456789abcd")},
        FrameKeyCase{"TwentyFourBytes", QStringLiteral("uid-0123456789ab-8f3e2a1"),
                QByteArray("uid-0123456789ab-8f3e2a1")},
        FrameKeyCase{"PersianThirtyTwoBytes", QString::fromUtf8("کلیدکلیدکلیدکلید"),
                QString::fromUtf8("کلیدکلیدکلیدکلید").toUtf8()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameEncode, UserIsTakenWhenTheCommandIsMade) {
    // The optional lets the command be made inside the block below and outlive the ScopedUser
    // there.
    std::optional<TestCommand> made;
    {
        ScopedUser user(7);
        made.emplace(CommandTypes::COMM_SYS_GET_TIME);
    }
    // Sent after the logout, it still carries the user it was made by.
    const QByteArray late = Communication::prepareMessage(*made, QString(), false);
    EXPECT_EQ(late.mid(3), QByteArray("{\"r\":-1,\"tick\":0,\"user\":7}"));
    // Made after the ScopedUser has put the former source back, so it carries user 0, while the
    // earlier command still carries 7.
    const TestCommand anonymous(CommandTypes::COMM_SYS_GET_TIME);
    EXPECT_EQ(Communication::prepareMessage(anonymous, QString(), false).mid(3),
              QByteArray("{\"r\":-1,\"tick\":0,\"user\":0}"));
}

TEST(FrameEncode, EncipheringFailuresReachTheCaller) {
    const TestCommand command(CommandTypes::COMM_SYS_PING);
    // The keys are empty, 20 characters long, and 32 characters that are not all hex digits. The
    // last shows that 32 ASCII characters are not taken as a raw 32-byte key.
    for (const QString& key : {QString(), QStringLiteral("0123456789abcdefghij"),
                               QStringLiteral("0123456789abcdefghijklmnopqrstuv")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_THROW(Communication::prepareMessage(command, key, true), CipherError);
        // In clear the key is not used at all.
        EXPECT_NO_THROW(Communication::prepareMessage(command, key, false));
    }
}

TEST(FrameEncode, RoundTripThroughTheReceivePath) {
    ScopedUser user(42);
    // A given body replaces the output of Command::toJson() entirely, so r, tick and user have to
    // be written here to be in the frame.
    const Json body{{"value", "سلام"}, {"r", 0}, {"tick", 99}, {"user", 42}};
    const TestCommand command(CommandTypes::COMM_SYS_PING, body);
    for (bool encrypt : {false, true}) {
        SCOPED_TRACE(encrypt);
        const QByteArray frame = Communication::prepareMessage(command, kBoardKey, encrypt);
        // Needs no key: the type comes from the clear header, and bytes() must still equal the
        // frame when the payload is enciphered.
        const ReceivedCommand received = Communication::commandParser(frame);
        EXPECT_EQ(received.bytes(), frame);
        EXPECT_EQ(received.commandType(), CommandTypes::COMM_SYS_PING);
        const auto json = parseJson(Communication::messageParser(frame, kBoardKey));
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ(*json, body);
        const test::TestReply reply(*json);
        EXPECT_EQ(reply.value, QString::fromUtf8("سلام"));
        EXPECT_EQ(reply.r, 0);
        EXPECT_EQ(reply.tick, 99);
    }
}

// ---- Decoding: the parser's rules --------------------------------------------

struct ParseCase {
    const char* name;
    QByteArray frame;
    QString key;
    QString expected;
    // A failed decipherment gives the same empty text as an empty payload, and only the log tells
    // them apart. Rows that leave this false also check that no such error was logged.
    bool logsDecryptionError = false;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// A frame enciphered by the reference AES under the board key, with PKCS7 or
// with zero padding.
static QByteArray boardFrame(const QByteArray& text, bool pkcs7) {
    const QByteArray key = QByteArray::fromHex(kBoardKey.toLatin1());
    QByteArray plain = text;
    // The outer remainder stops a text that already fills its blocks from gaining another one: 7
    // bytes get 9 zeros, 16 bytes get none.
    if (!pkcs7) plain.append((16 - plain.size() % 16) % 16, '\0');
    return header(1, 1, 24) + referenceEcb(key, plain, true, pkcs7);
}

class ParseFrames : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFrames, GiveTheTrimmedJsonText) {
    const auto& c = GetParam();
    // Has to be in place before the parser runs, or its log line would be missed.
    test::LogCapture log;
    EXPECT_EQ(Communication::messageParser(c.frame, c.key), c.expected);
    EXPECT_EQ(log.contains(QStringLiteral("decryption error: ")), c.logsDecryptionError)
        << log.joined().toStdString();
}

// Only flag 1 means enciphered; 2 and ff are read as plain even when a key is given. Text without
// an object, such as "[1,2]" or "42", gives an empty result. "{}" carries 14 padding bytes and
// {"r":0} carries 9, and none may reach the result. The last two rows fail on length, with 17 and
// 7 bytes of ciphertext.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFrames,
    ::testing::Values(
        ParseCase{"TrailingNewlineAndSpaces", header(0, 1, 24) + "{\"r\":0}\n  ", {}, "{\"r\":0}"},
        ParseCase{"LeadingWhiteSpace", header(0, 1, 24) + " \t\r\n{\"r\":0}", {}, "{\"r\":0}"},
        ParseCase{"TextAfterTheObject", header(0, 1, 24) + "{\"r\":0}garbage", {}, "{\"r\":0}"},
        ParseCase{"PersianPlain", header(0, 1, 24) + "{\"n\":\"سلام\"}", {},
                  QString::fromUtf8("{\"n\":\"سلام\"}")},
        ParseCase{"EmptyPayload", header(0, 1, 24), {}, ""},
        ParseCase{"JsonArray", header(0, 1, 24) + "[1,2]", {}, ""},
        ParseCase{"BareNumber", header(0, 1, 24) + "42", {}, ""},
        ParseCase{"ThreeZeroBytes", header(0, 0, 0), {}, ""},
        ParseCase{"FlagTwoIsPlain", header(2, 1, 24) + "{\"r\":0}", kBoardKey, "{\"r\":0}"},
        ParseCase{"FlagFFIsPlain", header(255, 1, 24) + "{\"r\":0}", kBoardKey, "{\"r\":0}"},
        ParseCase{"EncipheredPkcs7Fourteen", boardFrame("{}", true), kBoardKey, "{}"},
        ParseCase{"EncipheredPkcs7Nine", boardFrame("{\"r\":0}", true), kBoardKey, "{\"r\":0}"},
        ParseCase{"EncipheredPkcs7WholeBlock", boardFrame("{\"r\":0,\"ti\":11}", true), kBoardKey,
                  "{\"r\":0,\"ti\":11}"},
        ParseCase{"EncipheredZeroPadding", boardFrame("{\"r\":0}", false), kBoardKey, "{\"r\":0}"},
        ParseCase{"EncipheredEmptyPayload", header(1, 1, 24), kBoardKey, ""},
        ParseCase{"FlaggedWithEmptyKey", boardFrame("{\"r\":0}", true), {}, "", true},
        ParseCase{"FlaggedWithNonHexKey", boardFrame("{\"r\":0}", true),
                  QStringLiteral("0123456789abcdefghijklmnopqrstuv"), "", true},
        ParseCase{"CiphertextNotWholeBlocks", boardFrame("{\"r\":0}", true) + "x", kBoardKey, "", true},
        ParseCase{"FlaggedPlainText", header(1, 1, 24) + "{\"r\":0}", kBoardKey, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDecode, WrongKeyGivesGarbageNotACrash) {
    const QByteArray frame = boardFrame("{\"r\":0,\"tick\":5}", true);
    // This key is well formed, so deciphering does run. What comes out is not predictable, so the
    // test only asks for a normal return and a different text.
    const QString text = Communication::messageParser(frame, QStringLiteral("ffffffffffffffffffffffffffffffff"));
    EXPECT_NE(text, QStringLiteral("{\"r\":0,\"tick\":5}"));
}

TEST(FrameDecode, MalformedDecipheredUtf8IsReplaced) {
    const QByteArray key = QByteArray::fromHex(kBoardKey.toLatin1());
    // The same bad byte in a plain frame is a FrameFormatError; in an enciphered one it becomes
    // U+FFFD and the object is still returned.
    const QByteArray frame = header(1, 1, 24) + referenceEcb(key, "{\"n\":\"\xff\"}", true, true);
    EXPECT_EQ(Communication::messageParser(frame, kBoardKey), QStringLiteral("{\"n\":\"\uFFFD\"}"));
}

// ---- Bad input -----------------------------------------------------------------

class ShortFrames : public ::testing::TestWithParam<int> {};

TEST_P(ShortFrames, AreRangeErrors) {
    // Filled with 01, so that where a flag byte exists it announces an enciphered frame. Three
    // bytes is the shortest length the parser accepts, as the ThreeZeroBytes row shows.
    const QByteArray bytes(GetParam(), '\x01');
    const ReceivedCommand received = Communication::commandParser(bytes);  // does not look
    EXPECT_THROW((void)received.commandType(), std::out_of_range);
    EXPECT_THROW(Communication::messageParser(bytes, kBoardKey), std::out_of_range);
}

// GoogleTest allows only letters, digits and underscores in these names, which gives Bytes0,
// Bytes1 and Bytes2.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortFrames, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

struct InvalidUtf8 {
    const char* name;
    QByteArray payload;
};
void PrintTo(const InvalidUtf8& c, std::ostream* os) { *os << c.name; }

class InvalidPlainUtf8 : public ::testing::TestWithParam<InvalidUtf8> {};

TEST_P(InvalidPlainUtf8, IsAFrameFormatError) {
    // The bad bytes sit inside a JSON string, so a cut-off sequence is followed by the closing
    // quote and not by the end of the data.
    const QByteArray frame = header(0, 1, 24) + "{\"n\":\"" + GetParam().payload + "\"}";
    EXPECT_THROW(Communication::messageParser(frame, QString()), FrameFormatError);
}

// c0 af is a two-byte spelling of "/", ed a0 80 encodes the surrogate U+D800, and f4 90 80 80
// encodes U+110000, one past the last code point. e2 82 lacks its third byte.
INSTANTIATE_TEST_SUITE_P(
    Table, InvalidPlainUtf8,
    ::testing::Values(InvalidUtf8{"LoneFF", "\xff"}, InvalidUtf8{"LoneContinuation", "\x80"},
                      InvalidUtf8{"Overlong", "\xc0\xaf"}, InvalidUtf8{"Surrogate", "\xed\xa0\x80"},
                      InvalidUtf8{"BeyondUnicode", "\xf4\x90\x80\x80"},
                      InvalidUtf8{"TruncatedSequence", "\xe2\x82"},
                      InvalidUtf8{"Latin1Text", "caf\xe9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDecode, InvalidUtf8AtTheVeryEndIsAnError) {
    // Text after the closing brace is normally trimmed away, yet bad bytes there still throw, so
    // the check covers the whole payload and not just the part that is kept.
    EXPECT_THROW(Communication::messageParser(header(0, 1, 24) + "{}\xe2\x82", QString()),
                 FrameFormatError);
}
