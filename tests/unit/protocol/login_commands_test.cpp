// Login and keep-alive commands of the local and broker roads: exact JSON
// out, defaults and type errors in.
#include "protocol/commands/mqtt/com_mqtt_extend_connection.h"
#include "core/json.h"
#include "protocol/commands/mqtt/com_mqtt_login.h"
#include "protocol/commands/mqtt/com_mqtt_ping.h"
#include "protocol/commands/mqtt/com_mqtt_reconnect.h"
#include "protocol/commands/sys/com_search_board.h"
#include "protocol/commands/sys/com_sys_extend_connection.h"
#include "protocol/commands/sys/com_sys_get_info.h"
#include "protocol/commands/sys/com_sys_login.h"
#include "protocol/commands/sys/com_sys_ping.h"
#include "protocol/commands/sys/com_tp_find.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {
Json J(const char* text) { return Json::parse(text); }
}  // namespace

TEST(SysLogin, AnswerFillsUidAndBoardIdFromEachOther) {
    // Each answer carries only one of the two ids, and the other is filled with the same text. The
    // second answer also lacks r and tick, which then read as -1 and 0.
    auto a = COMM_SYS_LOGIN::fromJson(J(R"({"uid":"U1","r":0})"));
    EXPECT_EQ(a.boardId, QStringLiteral("U1"));
    auto b = COMM_SYS_LOGIN::fromJson(J(R"({"boardId":"B1"})"));
    EXPECT_EQ(b.uid, QStringLiteral("B1"));
    EXPECT_EQ(b.r, -1);
    EXPECT_EQ(b.tick, 0);
}

TEST(SysLogin, AnswerTimeAndLocationDefaults) {
    auto none = COMM_SYS_LOGIN::fromJson(J("{}"));
    ASSERT_TRUE(none.time && none.location);
    // The year 19 belongs to an answer without any time key. An empty time object gives year 0, as
    // does a plain LoginTime{} in the request test below, so fromJson supplies the 19 itself.
    EXPECT_EQ(none.time->year, 19);
    EXPECT_EQ(none.location->valid, 0);
    auto empty = COMM_SYS_LOGIN::fromJson(J(R"({"time":{},"location":{"valid":1,"latitude":35,"longitude":51.4}})"));
    EXPECT_EQ(empty.time->year, 0);
    // The latitude arrives as the integer 35 and is accepted as a real.
    EXPECT_DOUBLE_EQ(empty.location->latitude, 35.0);
    EXPECT_DOUBLE_EQ(empty.location->longitude, 51.4);
    auto withIp = COMM_SYS_LOGIN::fromJson(J(R"({"ip":"127.0.0.9","r":6})"));
    ASSERT_TRUE(withIp.ip.has_value());
    EXPECT_EQ(withIp.ip->toString(), QStringLiteral("127.0.0.9"));
    // Text that is no address leaves ip unset without an error; a value of the wrong JSON type, as
    // in the next two lines, throws.
    EXPECT_FALSE(COMM_SYS_LOGIN::fromJson(J(R"({"ip":"nowhere"})")).ip.has_value());
    EXPECT_THROW(COMM_SYS_LOGIN::fromJson(J(R"({"uv":"3"})")), JsonTypeError);
    EXPECT_THROW(COMM_SYS_LOGIN::fromJson(J(R"({"time":{"year":"x"}})")), JsonTypeError);
}

TEST(SysLogin, RequestKeyOrderWithTimeAndLocation) {
    COMM_SYS_LOGIN c(4, QStringLiteral("U"), 12, false, QStringLiteral("0912"), 5);
    c.time = LoginTime{};
    c.location = LoginLocation{};
    // No user source is installed here, so the id is set by hand to make the last key of the
    // output predictable.
    c.user = 12;
    // The comparison is on text, so key order counts. An unset ip is written as null and not left
    // out, and zero coordinates appear as 0.0 because they are reals.
    EXPECT_EQ(dumpCompact(c.toJson()),
              R"({"uv":4,"uid":"U","id":12,"isAdmin":false,"firstLogin":false,"mobile":"0912","forceLogin":false,)"
              R"("buildingId":5,"hv":"","sv":0,"name":"","version":0,"dv":0,"boardId":"",)"
              R"("time":{"sync":0,"valid":0,"year":0,"month":0,"date":0,"day":0,"hour":0,"minutes":0,"seconds":0},)"
              R"("location":{"valid":0,"latitude":0.0,"longitude":0.0},"ip":null,"ota":false,"r":-1,"tick":0,"user":12})");
    EXPECT_TRUE(c.isEncrypted());
}

TEST(SysPing, RequiresItsKeys) {
    auto p = COMM_SYS_PING::fromJson(J(R"({"dv":1,"uv":2,"id":3,"boardId":"B","sv":4,"r":0})"));
    p.user = 9;
    EXPECT_EQ(dumpCompact(p.toJson()), R"({"r":0,"tick":0,"dv":1,"uv":2,"id":3,"boardId":"B","sv":4,"user":9})");
    // The three texts lack dv, lack r, and give boardId as a number. A missing key and a wrong
    // type raise the same error, and r is required here although the login answer may omit it.
    for (const char* missing : {R"({"uv":2,"id":3,"boardId":"B","sv":4,"r":0})",
                                R"({"dv":1,"uv":2,"id":3,"boardId":"B","sv":4})",
                                R"({"dv":1,"uv":2,"id":3,"boardId":7,"sv":4,"r":0})"})
        EXPECT_THROW(COMM_SYS_PING::fromJson(J(missing)), JsonTypeError) << missing;
}

TEST(SysExtendConnection, BoardIdOrIdElseRejected) {
    EXPECT_EQ(COMM_SYS_EXTEND_CONNECTION::fromJson(J(R"({"id":"A1"})")).boardId, QStringLiteral("A1"));
    // With both keys present boardId wins over id, but the value goes out again under the key
    // "id".
    auto both = COMM_SYS_EXTEND_CONNECTION::fromJson(J(R"({"boardId":"B","id":"A","r":0})"));
    EXPECT_EQ(both.boardId, QStringLiteral("B"));
    both.user = 1;
    EXPECT_EQ(dumpCompact(both.toJson()), R"({"id":"B","r":0,"tick":0,"user":1})");
    EXPECT_THROW(COMM_SYS_EXTEND_CONNECTION::fromJson(J(R"({"r":0})")), JsonTypeError);
}

TEST(SysGetInfo, ComIsAlwaysOneAndEveryKeyRequired) {
    const char* full =
        R"({"uid":"U","hv":"H","sv":1,"name":"N","ip":"127.0.0.2","version":2,"dv":3,"uv":4,"id":5,"boardId":"B","com":9})";
    auto g = COMM_SYS_GET_INFO::fromJson(J(full));
    // The 9 received is replaced by 1. The value is ignored but the key is not optional, which the
    // erase below proves on an otherwise complete object.
    EXPECT_EQ(g.com, 1);
    EXPECT_EQ(g.r, -1);
    g.user = 0;
    EXPECT_EQ(dumpCompact(g.toJson()),
              R"({"hv":"H","sv":1,"name":"N","ip":"127.0.0.2","version":2,"dv":3,"uv":4,"uid":"U","id":5,"boardId":"B","com":1,"r":-1,"tick":0,"user":0})");
    Json noCom = J(full);
    noCom.erase("com");
    EXPECT_THROW(COMM_SYS_GET_INFO::fromJson(noCom), JsonTypeError);
}

TEST(PlainDiscovery, SearchIsEmptyAndTpFindWritesOnlyWhatIsSet) {
    COMM_SEARCH_BOARD search;
    EXPECT_EQ(dumpCompact(search.toJson()), "{}");
    EXPECT_FALSE(search.isEncrypted());
    COMM_TP_FIND bare(QStringLiteral("TP1"));
    EXPECT_EQ(dumpCompact(bare.toJson()), R"({"uid":"TP1"})");
    EXPECT_FALSE(bare.isEncrypted());
    COMM_TP_FIND master(QStringLiteral("B7"));
    master.fromMaster = true;
    // False is not the same as unset: forceUpdate must appear in the output once assigned, while
    // the bare command above writes its uid alone.
    master.forceUpdate = false;
    master.version = 17;
    master.port = 50123;
    EXPECT_EQ(dumpCompact(master.toJson()),
              R"({"uid":"B7","fromMaster":true,"forceUpdate":false,"version":17,"port":50123})");
}

TEST(MqttLogin, SentFormAndReplyDefaults) {
    // The arguments land in dv, id and uv in that order, as the JSON below shows.
    COMM_MQTT_LOGIN sent(6, 12, 2);
    sent.user = 12;
    EXPECT_EQ(dumpCompact(sent.toJson()),
              R"({"id":12,"dv":6,"uv":2,"sv":0,"ota":false,"conType":2,"boardId":"","deviceName":"","r":-1,"tick":0,"user":12})");
    auto reply = COMM_MQTT_LOGIN::fromJson(J(R"({"r":0})"));
    EXPECT_EQ(reply.id, 0);
    // A reply without conType reads as -1, although the command just sent carries 2. A missing r
    // reads as 0 here, where COMM_SYS_LOGIN gives -1.
    EXPECT_EQ(reply.conType, -1);
    EXPECT_FALSE(reply.ota);
    EXPECT_FALSE(reply.location.has_value());
    EXPECT_EQ(COMM_MQTT_LOGIN::fromJson(J("{}")).r, 0);
    auto full = COMM_MQTT_LOGIN::fromJson(J(R"({"r":3,"tick":77,"location":{"valid":1},"boardId":"B"})"));
    EXPECT_EQ(full.r, 3);
    EXPECT_EQ(full.tick, 77);
    EXPECT_EQ(full.location->valid, 1);
    EXPECT_THROW(COMM_MQTT_LOGIN::fromJson(J(R"({"dv":"1"})")), JsonTypeError);
}

TEST(MqttPing, RequiresIdDvUv) {
    // signal and connType are given, but sv and r are not: they come out as 0 and -1. Only id, dv
    // and uv are needed, unlike COMM_SYS_PING, which also insists on r.
    auto p = COMM_MQTT_PING::fromJson(J(R"({"id":1,"dv":2,"uv":3,"signal":-60,"connType":3})"));
    p.user = 5;
    EXPECT_EQ(dumpCompact(p.toJson()),
              R"({"id":1,"dv":2,"uv":3,"sv":0,"connType":3,"signal":-60,"r":-1,"tick":0,"user":5})");
    EXPECT_THROW(COMM_MQTT_PING::fromJson(J(R"({"id":1,"dv":2})")), JsonTypeError);
    EXPECT_THROW(COMM_MQTT_PING::fromJson(J(R"({"id":"1","dv":2,"uv":3})")), JsonTypeError);
}

TEST(MqttKeepAlive, CommonFieldsOnly) {
    COMM_MQTT_EXTEND_CONNECTION e;
    e.user = 4;
    EXPECT_EQ(dumpCompact(e.toJson()), R"({"r":-1,"tick":0,"user":4})");
    EXPECT_EQ(e.commandType(), CommandTypes::COMM_MQTT_EXTEND_CONNECTION);
    // An explicit null for r counts as absent and gives -1; it is not a type error.
    auto r = COMM_MQTT_RECONNECT::fromJson(J(R"({"r":null,"tick":3})"));
    EXPECT_EQ(r.r, -1);
    EXPECT_EQ(r.tick, 3);
    EXPECT_EQ(r.commandType(), CommandTypes::COMM_MQTT_RECONNECT);
}
