/*
 * Checks the COMM_SYS_* commands from three sides: the exact JSON a request writes, the first
 * bytes of the frame that Communication::prepareMessage builds, and what the fromJson readers make
 * of answers. The readers differ in how they take missing data, and the tests fix those
 * differences: net device lists may be absent, the GSM report needs its fields, and the Wi-Fi
 * report needs its list and reads an absent r as 0. The fixture installs user id 7 around each
 * test, because commands take their id from a source shared by the whole program.
 */
#include "protocol/commands/sys/net_devices.h"
#include "core/json.h"
#include "protocol/commands/sys/system_commands.h"
#include "protocol/commands/sys/wifi_commands.h"
#include "protocol/communication.h"
#include "command_json_case.h"

#include <QDateTime>

#include <memory>

using namespace mahal;
using namespace mahal::testing_commands;

namespace {

// No zone is given, so Qt takes the parts as local time; the SET_TIME rows expect the same hour,
// minute and second back.
QDateTime at(int y, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class SystemCommands : public LoggedInUser {};

TEST_F(SystemCommands, WriteTheirKeysInOrder) {
    // SET_TIME writes the year counted from 2000 (2025 gives 25) and a weekday one above Qt's
    // dayOfWeek, where Monday is 1 and Sunday 7: Monday writes 2, Saturday 7 and Sunday 8, not 1.
    // An unset list differs by command: NET_DEVICES writes null, WIFI_INFO writes []. The
    // WIFI_INFO row also shows that append and done, which its reader looks at in a report, stay
    // out of what is written.
    expectRows({
        {"SET_TIME on a Sunday",
         [] { return COMM_SYS_SET_TIME(at(2025, 3, 9, 14, 5, 30)).toJson(); },
         R"({"year":25,"month":3,"date":9,"day":8,"hour":14,"minutes":5,"seconds":30,"r":-1,"tick":0,"user":7})"},
        {"SET_TIME on a Monday",
         [] { return COMM_SYS_SET_TIME(at(2025, 3, 10, 0, 0, 0)).toJson(); },
         R"({"year":25,"month":3,"date":10,"day":2,"hour":0,"minutes":0,"seconds":0,"r":-1,"tick":0,"user":7})"},
        {"SET_TIME on a Saturday",
         [] { return COMM_SYS_SET_TIME(at(2031, 12, 27, 23, 59, 59)).toJson(); },
         R"({"year":31,"month":12,"date":27,"day":7,"hour":23,"minutes":59,"seconds":59,"r":-1,"tick":0,"user":7})"},
        {"SET_LOCATION keeps reals, whole ones too",
         [] { return COMM_SYS_SET_LOCATION(35.5, 51.0).toJson(); },
         R"({"latitude":35.5,"longitude":51.0,"r":-1,"tick":0,"user":7})"},
        {"SET_REMOTE", [] { return COMM_SYS_SET_REMOTE().toJson(); },
         R"({"learn":0,"r":-1,"tick":0,"user":7})"},
        {"RESTART of all boards puts r and tick first",
         [] { return COMM_SYS_RESTART(true, 0).toJson(); },
         R"({"r":-1,"tick":0,"resetAll":true,"id":0,"user":7})"},
        {"RESTART of one board", [] { return COMM_SYS_RESTART(false, 12).toJson(); },
         R"({"r":-1,"tick":0,"resetAll":false,"id":12,"user":7})"},
        {"GET_TIME", [] { return COMM_SYS_GET_TIME().toJson(); }, R"({"r":-1,"tick":0,"user":7})"},
        {"NET_DEVICES request sends null lists", [] { return COMM_SYS_NET_DEVICES().toJson(); },
         R"({"netItems":null,"netDevices":null,"r":-1,"tick":0,"user":7})"},
        {"GET_GSM_INFO", [] { return COMM_SYS_GET_GSM_INFO().toJson(); },
         R"({"signal":0,"isOk":false,"registered":false,"mqtt":false,"operator":"","simState":0,"r":-1,"tick":0,"user":7})"},
        {"WIFI_INFO request", [] { return COMM_SYS_WIFI_INFO().toJson(); },
         R"({"mac":"","connected":false,"ssid":"","pass":"","list":[],"r":-1,"tick":0,"user":7})"},
        {"WIFI_DISCONNECT", [] { return COMM_SYS_WIFI_DISCONNECT("B-17").toJson(); },
         R"({"uid":"B-17","r":-1,"tick":0,"user":7})"},
        {"WIFI_CONNECT takes pass, ssid, uid in that order",
         [] { return COMM_SYS_WIFI_CONNECT("p@ss", "خانه", "B-17", 3, 1).toJson(); },
         R"({"ssid":"خانه","pass":"p@ss","uid":"B-17","auth":3,"sameAsMain":1,"r":-1,"tick":0,"user":7})"},
        {"WIFI_CONNECT to an open network",
         [] { return COMM_SYS_WIFI_CONNECT("", "Cafe", "B-17").toJson(); },
         R"({"ssid":"Cafe","pass":"","uid":"B-17","auth":0,"sameAsMain":0,"r":-1,"tick":0,"user":7})"},
        {"CANCEL_SUPPORT", [] { return COMM_SYS_CANCEL_SUPPORT(41).toJson(); },
         R"({"uv":41,"r":-1,"tick":0,"user":7})"},
        {"DEVICES_INFO", [] { return COMM_SYS_DEVICES_INFO().toJson(); },
         R"({"r":-1,"tick":0,"user":7})"},
        {"SYNC_DEVICE with none chosen", [] { return COMM_SYS_SYNC_DEVICE().toJson(); },
         R"({"id":0,"r":-1,"tick":0,"user":7})"},
        {"GET_LOGS writes its reals with a decimal point",
         [] { return COMM_SYS_GET_LOGS().toJson(); },
         R"({"id":0,"temp":0.0,"hum":0.0,"t":0,"r":-1,"tick":0,"user":7})"},
        {"SET_RESCUE_CONFIG", [] { return COMM_SYS_SET_RESCUE_CONFIG("B-2").toJson(); },
         R"({"uid":"B-2","r":-1,"tick":0,"user":7})"},
    });
}

TEST_F(SystemCommands, OnlyWifiConnectTravelsInClear) {
    struct Row {
        // Held through the base class so one table can mix command types. The unique_ptr makes Row
        // move-only, which a plain array allows; a braced std::vector would have to copy its rows.
        std::unique_ptr<Command> command;
        CommandTypes type;
        int group, number;
        bool encrypted;
    };
    Row rows[] = {
        {std::make_unique<COMM_SYS_WIFI_CONNECT>("p", "s", "u"), CommandTypes::COMM_SYS_WIFI_CONNECT, 1, 31, false},
        {std::make_unique<COMM_SYS_WIFI_DISCONNECT>("u"), CommandTypes::COMM_SYS_WIFI_DISCONNECT, 1, 30, true},
        {std::make_unique<COMM_SYS_GET_GSM_INFO>(), CommandTypes::COMM_SYS_GET_GSM_INFO, 1, 26, true},
        {std::make_unique<COMM_SYS_SET_RESCUE_CONFIG>("u"), CommandTypes::COMM_SYS_SET_RESCUE_CONFIG, 1, 40, true},
        {std::make_unique<COMM_SYS_GET_LOGS>(), CommandTypes::COMM_SYS_GET_LOGS, 1, 37, true},
    };
    // The same key goes in for each row, so the first byte can't depend on whether a key is
    // present.
    const QString key = QStringLiteral("0123456789abcdef");
    for (const auto& row : rows) {
        SCOPED_TRACE(commandTypeName(row.type));
        EXPECT_EQ(row.command->commandType(), row.type);
        EXPECT_EQ(row.command->isEncrypted(), row.encrypted);
        const QByteArray frame =
            Communication::prepareMessage(*row.command, key, row.command->isEncrypted());
        // Ends the test on a short frame, as the three reads below would go past its end.
        ASSERT_GE(frame.size(), 3);
        // The frame opens with flag, group and number, and these stay readable when the flag is
        // set: GET_LOGS starts 1, 1, 37 and WIFI_CONNECT 0, 1, 31.
        EXPECT_EQ(frame[0], row.encrypted ? 1 : 0);
        EXPECT_EQ(frame[1], row.group);
        EXPECT_EQ(frame[2], row.number);
    }
}

TEST_F(SystemCommands, NetDevicesAnswerKeepsNullEntriesAndMissingLists) {
    const auto c = COMM_SYS_NET_DEVICES::fromJson(parse(
        R"({"netDevices":[{"id":3,"ip":"10.0.0.3","connected":true},null]})"));
    // Two layers of optional are at work, one for the list and one for each entry. Either may be
    // empty, so both are asserted before they are dereferenced.
    ASSERT_TRUE(c.netDevices.has_value());
    ASSERT_EQ(c.netDevices->size(), 2u);
    ASSERT_TRUE((*c.netDevices)[0].has_value());
    EXPECT_EQ((*c.netDevices)[0]->id, 3);
    EXPECT_EQ((*c.netDevices)[0]->ip, QStringLiteral("10.0.0.3"));
    EXPECT_TRUE((*c.netDevices)[0]->connected);
    EXPECT_TRUE((*c.netDevices)[0]->hasAddress());
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // argument.
    EXPECT_FALSE((NetDevice{4, "0.0.0.0", false}.hasAddress()));
    EXPECT_FALSE((*c.netDevices)[1].has_value());
    EXPECT_FALSE(c.netItems.has_value());
    EXPECT_EQ(c.r, -1);
    EXPECT_EQ(c.tick, 0);
    // Written back, the none entry is a null and the missing list null too.
    EXPECT_EQ(dumpCompact(c.toJson()),
              R"({"netItems":null,"netDevices":[{"id":3,"ip":"10.0.0.3","connected":true},null],"r":-1,"tick":0,"user":7})");

    // A null list and an empty one stay apart: netItems has no value, netDevices has one with
    // nothing in it. No value is what toJson writes as null, so folding the two together would
    // lose the difference.
    const auto nulls = COMM_SYS_NET_DEVICES::fromJson(parse(R"({"netItems":null,"netDevices":[],"r":0,"tick":5})"));
    EXPECT_FALSE(nulls.netItems.has_value());
    ASSERT_TRUE(nulls.netDevices.has_value());
    EXPECT_TRUE(nulls.netDevices->empty());
    EXPECT_EQ(nulls.r, 0);
    EXPECT_EQ(nulls.tick, 5);
}

TEST_F(SystemCommands, UnreadableAnswersAreTypeErrors) {
    const char* netDevices[] = {
        R"({"netItems":[{"id":1,"ip":"0.0.0.0"}]})",                      // entry lacks "connected"
        R"({"netItems":[{"id":"1","ip":"0.0.0.0","connected":false}]})",  // id as text
        R"({"netItems":[5]})",                                            // entry not an object
        R"({"netDevices":{"id":1}})",                                     // list not a list
        R"({"netDevices":[],"r":"0"})",                                   // r as text
        R"([])",                                                          // not an object
    };
    for (const char* text : netDevices)
        EXPECT_THROW(COMM_SYS_NET_DEVICES::fromJson(parse(text)), JsonTypeError) << text;

    // Each row breaks one field of an otherwise full report: operator missing, signal as text,
    // isOk as the number 1, simState null. The rows leave out r and tick too, but those are
    // optional and can't be the cause of the throw.
    const char* gsm[] = {
        R"({"signal":3,"isOk":true,"registered":true,"mqtt":false,"simState":1})",             // no operator
        R"({"signal":"3","isOk":true,"registered":true,"mqtt":false,"operator":"X","simState":1})",
        R"({"signal":3,"isOk":1,"registered":true,"mqtt":false,"operator":"X","simState":1})",
        R"({"signal":3,"isOk":true,"registered":true,"mqtt":false,"operator":"X","simState":null})",
    };
    for (const char* text : gsm)
        EXPECT_THROW(COMM_SYS_GET_GSM_INFO::fromJson(parse(text)), JsonTypeError) << text;
}

TEST_F(SystemCommands, GsmReportReadsEveryKey) {
    const auto c = COMM_SYS_GET_GSM_INFO::fromJson(parse(
        R"({"signal":21,"isOk":true,"registered":true,"mqtt":true,"operator":"IR-MCI","simState":2,"r":0})"));
    EXPECT_EQ(c.signal, 21);
    EXPECT_TRUE(c.isOk);
    EXPECT_TRUE(c.registered);
    EXPECT_TRUE(c.mqtt);
    // The key is operator, a reserved word in C++ that can't name a field, so it is read into
    // operatorName.
    EXPECT_EQ(c.operatorName, QStringLiteral("IR-MCI"));
    EXPECT_EQ(c.simState, 2);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.tick, 0);
    // Without "r" the report reads -1, unlike the Wi-Fi report.
    EXPECT_EQ(COMM_SYS_GET_GSM_INFO::fromJson(parse(
                  R"({"signal":0,"isOk":false,"registered":false,"mqtt":false,"operator":"","simState":0})"))
                  .r,
              -1);
}

TEST_F(SystemCommands, WifiReportReadsRAsZeroWhenAbsent) {
    // This report has no r, tick or append, so the checks below see the defaults. The second
    // report sends all three and shows that a sent r of -1 is kept, not turned into 0.
    const auto c = COMM_SYS_WIFI_INFO::fromJson(parse(
        R"({"mac":"AA:BB","connected":true,"ssid":"Home","pass":"x","done":1,)"
        R"("list":[{"isSecure":true,"ssid":"Home","signal":-40},null]})"));
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.tick, 0);
    EXPECT_FALSE(c.append);
    EXPECT_EQ(c.mac, QStringLiteral("AA:BB"));
    EXPECT_TRUE(c.connected);
    ASSERT_EQ(c.list.size(), 2u);
    ASSERT_TRUE(c.list[0].has_value());
    EXPECT_TRUE(c.list[0]->isSecure);
    EXPECT_EQ(c.list[0]->signal, -40);
    EXPECT_FALSE(c.list[1].has_value());
    EXPECT_EQ(dumpCompact(c.list[0]->toJson()), R"({"isSecure":true,"ssid":"Home","signal":-40})");

    const auto more = COMM_SYS_WIFI_INFO::fromJson(parse(
        R"({"mac":"","connected":false,"ssid":"","pass":"","append":true,"list":[],"r":-1,"tick":3})"));
    EXPECT_TRUE(more.append);
    EXPECT_EQ(more.r, -1);
    EXPECT_EQ(more.tick, 3);
}

TEST_F(SystemCommands, WifiReportRejectsWhatTheScreensCannotShow) {
    // Here the list is required and null is no substitute, unlike in NET_DEVICES. done may be left
    // out, as the second report of the test above does, but when present it must be a whole
    // number: both "1" and 1.5 throw. The last two rows fail on an entry without isSecure and on
    // connected given as text.
    const char* rows[] = {
        R"({"mac":"","connected":false,"ssid":"","pass":""})",                         // no list
        R"({"mac":"","connected":false,"ssid":"","pass":"","list":null})",             // null list
        R"({"connected":false,"ssid":"","pass":"","list":[]})",                        // no mac
        R"({"mac":"","connected":false,"ssid":"","pass":"","done":"1","list":[]})",    // done as text
        R"({"mac":"","connected":false,"ssid":"","pass":"","done":1.5,"list":[]})",    // done a real
        R"({"mac":"","connected":false,"ssid":"","pass":"","list":["Home"]})",         // entry not an object
        R"({"mac":"","connected":false,"ssid":"","pass":"","list":[{"ssid":"x","signal":1}]})",
        R"({"mac":"","connected":"yes","ssid":"","pass":"","list":[]})",
    };
    for (const char* text : rows)
        EXPECT_THROW(COMM_SYS_WIFI_INFO::fromJson(parse(text)), JsonTypeError) << text;
}

}  // namespace
