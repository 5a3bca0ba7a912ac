// The building's item logs: the reply files entries with their items, and
// the building page asks the main board only until a log reply has come.
#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/item_log.h"
#include "model/user.h"
#include "protocol/command.h"
#include "services/managers/log_manager.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace mahal;

namespace {

// The frame holds a zero byte, then the two numbers groupIDcommandID gives for the type. The
// reply's JSON goes to handleCommand as a separate argument, so no payload is needed here.
ReceivedCommand frame(CommandTypes t) {
    const auto pair = groupIDcommandID(t);
    QByteArray bytes;
    bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    return ReceivedCommand(bytes);
}

class LogManagerTest : public ::testing::Test {
protected:
    // fromJson's result gives up its pointer through release(), and the shared_ptr handed to login
    // becomes the sole owner.
    LogManagerTest() : login(std::shared_ptr<User>(User::fromJson(test::fixtureJson(), mahal::test::engine().families()).release())) {}
    Building& home() { return *login.user().buildings[0]; }
    // Adds up the records of every month. The item is dereferenced without a check, so the id must
    // be one the fixture holds.
    std::size_t logCount(std::int64_t itemId) {
        std::size_t n = 0;
        for (const auto& [month, records] : home().findItem(itemId)->logsByMonth()) n += records.size();
        return n;
    }
    test::LoggedIn login;
};

TEST_F(LogManagerTest, AReplyFilesEachReadableEntryWithItsItemAndSkipsTheRest) {
    LogManager logs(home());
    // 1403/01/01 is 2024-03-20.
    const Json reply = Json::parse(R"({"log": [
        {"id": 501, "t": 1710930000, "st": 1},
        {"id": 501, "t": 1710940000, "st": 0},
        {"id": 502, "t": 1710930000, "st": 1},
        {"id": 999, "t": 1710930000},
        {"id": null, "t": 1710930000},
        {"t": 1710930000},
        {"id": "501", "t": 1710930000},
        {"id": 503, "t": "soon"},
        7
    ]})");
    // Of the nine elements the first three count: two for 501 and one for 502. The string id "501"
    // must not raise 501's count to 3, and 503 is a real item whose entry falls out for its text
    // time.
    logs.handleCommand(frame(CommandTypes::COMM_SYS_GET_LOGS), reply);
    EXPECT_TRUE(home().logsReceived);
    EXPECT_EQ(logCount(501), 2u);
    EXPECT_EQ(logCount(502), 1u);
    EXPECT_EQ(logCount(503), 0u);
    // 1710930000 is 10:20 UTC on 2024-03-20, so the key is the Persian year followed by a
    // two-digit month.
    EXPECT_EQ(home().findItem(501)->logsByMonth().begin()->first, QStringLiteral("140301"));
}

TEST_F(LogManagerTest, OnlyALogListCountsAsReceived) {
    LogManager logs(home());
    // Three near misses: no "log" at all, a "log" that is an object, and a proper list under
    // another command type.
    logs.handleCommand(frame(CommandTypes::COMM_SYS_GET_LOGS), Json::parse(R"({"r": 0})"));
    logs.handleCommand(frame(CommandTypes::COMM_SYS_GET_LOGS), Json::parse(R"({"log": {"id": 501}})"));
    logs.handleCommand(frame(CommandTypes::COMM_SYS_GET_TIME), Json::parse(R"({"log": []})"));
    EXPECT_FALSE(home().logsReceived);
}

TEST_F(LogManagerTest, TheMainBoardIsAskedUntilTheFirstReplyAndTheMonthsAreMarked) {
    LogManager logs(home());
    // The sender is not passed to the manager. It is made before getLogs so that it is there when
    // the request goes out.
    test::RecordingSender sender;
    logs.getLogs(QDate(2024, 3, 25));  // 1403/01/05: Farvardin, so the month before is Esfand 1402
    ASSERT_EQ(sender.ofType(CommandTypes::COMM_SYS_GET_LOGS).size(), 1u);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_GET_LOGS)[0].board, home().getDevice());
    EXPECT_EQ(home().logMonths, (std::map<QString, bool>{{"140212", true}, {"140301", true}}));

    // An empty list is still a reply, so the next getLogs marks its months without sending, and
    // the count stays at 1.
    logs.handleCommand(frame(CommandTypes::COMM_SYS_GET_LOGS), Json::parse(R"({"log": []})"));
    logs.getLogs(QDate(2024, 5, 1));  // 1403/02/12
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_GET_LOGS).size(), 1u);
    // Month 2 marks 140301 again and adds 140302, which makes three keys with 140212.
    EXPECT_EQ(home().logMonths.size(), 3u);
    EXPECT_TRUE(home().logMonths.count(QStringLiteral("140302")));
}

TEST_F(LogManagerTest, MonthKeysAcrossTheTurnOfThePersianYear) {
    test::RecordingSender sender;
    struct Case {
        QDate day;
        std::map<QString, bool> months;
    } cases[] = {
        {QDate(2024, 3, 19), {{"140211", true}, {"140212", true}}},  // 1402/12/29, the year's last day
        {QDate(2024, 3, 20), {{"140212", true}, {"140301", true}}},  // 1403/01/01
        {QDate(2025, 3, 20), {{"140311", true}, {"140312", true}}},  // 1403/12/30, a leap year's last day
        {QDate(2025, 3, 21), {{"140312", true}, {"140401", true}}},  // 1404/01/01
        {QDate(2024, 10, 1), {{"140306", true}, {"140307", true}}},  // 1403/07/10: no leading zero lost
    };
    for (const Case& c : cases) {
        // The maps are compared whole, so marks left from the case before would fail this one.
        home().logMonths.clear();
        // The marks live in the building, so they outlast this temporary manager. For 1403/01/01
        // the month before month 1 is month 12 of 1402, hence 140212 and 140301.
        LogManager(home()).getLogs(c.day);
        EXPECT_EQ(home().logMonths, c.months) << c.day.toString(Qt::ISODate).toStdString();
    }
    // A month already marked keeps its value.
    home().logMonths = {{"140401", false}};
    // Year 1404 and month 1 form the key 140401, which is there with false; the call must neither
    // turn it true nor add a key.
    LogManager(home()).downloadLogs(1404, 1);
    EXPECT_EQ(home().logMonths, (std::map<QString, bool>{{"140401", false}}));
}

}  // namespace
