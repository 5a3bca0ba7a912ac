// The command base: its defaults, the user it is made for, the common keys
// of its JSON and how a received body is read back; and ReceivedCommand.
#include "protocol/command.h"
#include "core/json.h"
#include "unit/protocol/test_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

using namespace mahal;
using test::ScopedUser;
using test::TestCommand;
using test::TestReply;

// Three ways of leaving r and tick out end in the same values. A bare type gives r -1 and tick 0,
// given numbers are kept as they are, and an explicit nullopt counts as not given. A new command
// is encrypted unless told otherwise.
TEST(CommandBase, DefaultsAndArguments) {
    const TestCommand plain(CommandTypes::COMM_SYS_PING);
    EXPECT_EQ(plain.r, -1);
    EXPECT_EQ(plain.tick, 0);
    EXPECT_EQ(plain.user, 0);  // nobody logged in
    EXPECT_TRUE(plain.isEncrypted());

    const TestCommand given(CommandTypes::COMM_SYS_PING, std::nullopt, true, 3, 12345);
    EXPECT_EQ(given.r, 3);
    EXPECT_EQ(given.tick, 12345);
    const TestCommand nulls(CommandTypes::COMM_SYS_PING, std::nullopt, true, std::nullopt, std::nullopt);
    EXPECT_EQ(nulls.r, -1);
    EXPECT_EQ(nulls.tick, 0);
}

// The source is shared by all commands and is asked while a command is being constructed. The
// lambda reads current by reference, so setting it to 0 changes what the second command gets,
// while the first keeps the 7 it has already stored.
TEST(CommandBase, UserComesFromTheLoginStateAtConstruction) {
    std::int64_t current = 7;
    // The setter hands back the source it replaces. It is kept here so that it can be put back at
    // the end.
    const Command::UserIdSource before = Command::setUserIdSource([&current] { return current; });
    const TestCommand first(CommandTypes::COMM_SYS_PING);
    current = 0;  // logged out
    const TestCommand second(CommandTypes::COMM_SYS_PING);
    // An empty source is allowed and means that nobody is logged in, so the user becomes 0.
    Command::setUserIdSource({});
    const TestCommand third(CommandTypes::COMM_SYS_PING);
    EXPECT_EQ(first.user, 7);
    EXPECT_EQ(second.user, 0);
    EXPECT_EQ(third.user, 0);

    // A source that throws must not stop a command from being built. The exception stays inside
    // the constructor and the user falls back to 0.
    Command::setUserIdSource([]() -> std::int64_t { throw std::runtime_error("no login state"); });
    const TestCommand fourth(CommandTypes::COMM_SYS_PING);
    Command::setUserIdSource(before);  // the login state's source again
    EXPECT_EQ(fourth.user, 0);
}

// A derived command writes its own keys ahead of r, tick and user. The comparison is on the
// compact text, so a change of key order fails even when the values are right.
TEST(CommandBase, OwnKeysFirstThenTheCommonOnes) {
    ScopedUser user(9);
    TestReply reply(Json::object());
    reply.value = QStringLiteral("v");
    reply.tick = 4;
    EXPECT_EQ(dumpCompact(reply.toJson()), R"({"value":"v","r":-1,"tick":4,"user":9})");
    EXPECT_EQ(dumpCompact(TestCommand(CommandTypes::COMM_SYS_PING).toJson()),
              R"({"r":-1,"tick":0,"user":9})");
}

// ---- Reading a received body -------------------------------------------------

struct BodyCase {
    // One body and what reading it should give. r and tick are compared only when typeError is
    // false, so the failing rows leave them at 0.
    const char* name;
    const char* json;
    bool typeError;
    std::int64_t r = 0, tick = 0;
};
// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class ReadBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(ReadBody, TakesDefaultsOrFailsWithATypeError) {
    const auto& c = GetParam();
    ScopedUser user(5);
    const auto json = parseJson(std::string_view(c.json));
    // The text has to be valid JSON first, so that a later exception comes from the type of a
    // value and not from a parse failure.
    ASSERT_TRUE(json.has_value()) << c.json;
    if (c.typeError) {
        EXPECT_THROW(TestReply{*json}, JsonTypeError);
        return;
    }
    const TestReply reply(*json);
    EXPECT_EQ(reply.r, c.r);
    EXPECT_EQ(reply.tick, c.tick);
    EXPECT_EQ(reply.user, 5);  // never read back
}

// Only JSON integers within the signed 64-bit range are taken for r and tick. 1.0 and 1e3 are
// whole in value but written as reals, so they fail, and 18446744073709551615 fits only an
// unsigned 64-bit number. A null value counts as an absent key, but a null body is an error.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadBody,
    ::testing::Values(
        BodyCase{"Empty", "{}", false, -1, 0},
        BodyCase{"Values", R"({"r":0,"tick":77,"user":99})", false, 0, 77},
        BodyCase{"NullsAreAbsent", R"({"r":null,"tick":null})", false, -1, 0},
        BodyCase{"LargestSigned", R"({"r":9223372036854775807,"tick":-9223372036854775808})", false,
                 INT64_MAX, INT64_MIN},
        BodyCase{"RAsText", R"({"r":"0"})", true},
        BodyCase{"RAsBoolean", R"({"r":true})", true},
        BodyCase{"RAsReal", R"({"r":1.0})", true},
        BodyCase{"RAsExponent", R"({"r":1e3})", true},
        BodyCase{"TickAsReal", R"({"tick":1.5})", true},
        BodyCase{"TickAsList", R"({"tick":[1]})", true},
        BodyCase{"TickBeyondSignedRange", R"({"tick":18446744073709551615})", true},
        BodyCase{"OwnKeyWrongType", R"({"value":1})", true},
        BodyCase{"BodyIsAList", "[1,2]", true},
        BodyCase{"BodyIsANumber", "7", true},
        BodyCase{"BodyIsNull", "null", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- ReceivedCommand ---------------------------------------------------------

TEST(ReceivedCommand, HoldsTheBytesAndLooksUpTheTypeFromTheHeader) {
    // Byte 0 is the flag, byte 1 the group and byte 2 the command. Here 04 is group 4 and hex 14
    // is command 20, the pair of COMM_AUDIO_BT_WPS_SET. The last byte, 2a, is body and does not
    // affect the type.
    const QByteArray bytes = QByteArray::fromHex("0104142a");
    const ReceivedCommand received(bytes);
    EXPECT_EQ(received.bytes(), bytes);
    EXPECT_EQ(received.commandType(), CommandTypes::COMM_AUDIO_BT_WPS_SET);
    EXPECT_TRUE(received.isEncrypted());
    EXPECT_EQ(ReceivedCommand(QByteArray(3, '\0')).commandType(), CommandTypes::COMM_NULL);
    // Group 7 has no command 2, so a well-formed header with an unknown pair gives COMM_NULL
    // instead of an error.
    EXPECT_EQ(ReceivedCommand(QByteArray::fromHex("000702")).commandType(), CommandTypes::COMM_NULL);
    // The flag byte plays no part in the type.
    EXPECT_EQ(ReceivedCommand(QByteArray::fromHex("ff0603")).commandType(), CommandTypes::COMM_SEARCH_BOARD);
}
