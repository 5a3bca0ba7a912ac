/*
 * Checks the bridge commands: the JSON they write, the command types they carry and the paged
 * scene replies they read. Telegrams reach COMM_BR_SEND_TELEGRAM either as one object or as a list
 * of ready JSON maps, and both end up in its packets array. The two scene replies share one set of
 * typed tests, so they must keep reading pages alike. Reading a page goes in two steps: fromJson
 * checks its outer shape, and records later converts the entries one by one.
 */
#include "protocol/commands/br/bridge_commands.h"
#include "core/json.h"
#include "protocol/telegrams/lighting_telegrams.h"
#include "command_json_case.h"

using namespace mahal;
using namespace mahal::testing_commands;

namespace {

class BridgeCommands : public LoggedInUser {};

// toggle takes the present state and asks for the other one: 0 gives active 1, while 1 and also 2
// give 0. It turns the text id into a number, so "12" becomes 12, and text that is no number, such
// as "ab12" or "", becomes 0. RUN_SCENE by contrast keeps its id as text.
TEST_F(BridgeCommands, WriteTheirKeysInOrder) {
    // The place of the common keys differs between commands. SEND_TELEGRAM and
    // CHANGE_SMART_SCENE_STATE write r and tick before their own keys, while RUN_SCENE and
    // IDENTIFY_DEVICE write them after. user comes last in every row.
    expectRows({
        {"SEND_TELEGRAM with one telegram",
         [] { return COMM_BR_SEND_TELEGRAM(SWC_UPDATE_OUTPUT(5, 1)).toJson(); },
         R"({"r":-1,"tick":0,"packets":[{"id":5,"com":2,"st":1}],"user":7})"},
        {"SEND_TELEGRAM keeps the maps and their order",
         [] {
             // Telegrams of different kinds can share one command. Each map keeps its own keys, so
             // br and temp appear only where the telegram has them, and an empty vector still
             // writes packets as [].
             return COMM_BR_SEND_TELEGRAM({SWC_UPDATE_OUTPUT(9, 0).toJson(),
                                           DC_UPDATE_OUTPUT(3, 0, 50).toJson(),
                                           NEWLIGHT_UPDATE_OUTPUT(4, 0, 80, 3000).toJson()})
                 .toJson();
         },
         R"({"r":-1,"tick":0,"packets":[{"id":9,"com":2,"st":0},{"id":3,"com":2,"st":0,"br":50},{"id":4,"com":2,"st":0,"br":80,"temp":3000}],"user":7})"},
        {"SEND_TELEGRAM of a region without switchable items",
         [] { return COMM_BR_SEND_TELEGRAM(std::vector<Json>{}).toJson(); },
         R"({"r":-1,"tick":0,"packets":[],"user":7})"},
        {"GET_ALL_ITEM_STATES", [] { return COMM_BR_GET_ALL_ITEM_STATES().toJson(); },
         R"({"r":-1,"tick":0,"user":7})"},
        {"GET_SCENE", [] { return COMM_BR_GET_SCENE().toJson(); }, R"({"r":-1,"tick":0,"user":7})"},
        {"GET_SMART_SCENE", [] { return COMM_BR_GET_SMART_SCENE().toJson(); },
         R"({"r":-1,"tick":0,"user":7})"},
        {"RUN_SCENE", [] { return COMM_BR_RUN_SCENE("1718").toJson(); },
         R"({"id":"1718","r":-1,"tick":0,"user":7})"},
        {"CHANGE_SMART_SCENE_STATE asks the opposite state",
         [] { return COMM_BR_CHANGE_SMART_SCENE_STATE::toggle("12", 1).toJson(); },
         R"({"r":-1,"tick":0,"id":12,"active":0,"user":7})"},
        {"CHANGE_SMART_SCENE_STATE of an inactive one",
         [] { return COMM_BR_CHANGE_SMART_SCENE_STATE::toggle("40", 0).toJson(); },
         R"({"r":-1,"tick":0,"id":40,"active":1,"user":7})"},
        {"CHANGE_SMART_SCENE_STATE of an id that is no number",
         [] { return COMM_BR_CHANGE_SMART_SCENE_STATE::toggle("ab12", 1).toJson(); },
         R"({"r":-1,"tick":0,"id":0,"active":0,"user":7})"},
        {"CHANGE_SMART_SCENE_STATE of an empty id",
         [] { return COMM_BR_CHANGE_SMART_SCENE_STATE::toggle("", 2).toJson(); },
         R"({"r":-1,"tick":0,"id":0,"active":0,"user":7})"},
        {"IDENTIFY_DEVICE", [] { return COMM_BR_IDENTIFY_DEVICE("B-3").toJson(); },
         R"({"uid":"B-3","r":-1,"tick":0,"user":7})"},
    });
}

// The class names end in the singular, but the types they carry are the plural COMM_BR_GET_SCENES
// and COMM_BR_GET_SMART_SCENES.
TEST_F(BridgeCommands, TypesFollowTheTable) {
    EXPECT_EQ(COMM_BR_GET_SCENE().commandType(), CommandTypes::COMM_BR_GET_SCENES);
    EXPECT_EQ(COMM_BR_GET_SMART_SCENE().commandType(), CommandTypes::COMM_BR_GET_SMART_SCENES);
    EXPECT_EQ(groupIDcommandID(COMM_BR_IDENTIFY_DEVICE("u").commandType()), (std::array<int, 2>{2, 13}));
    EXPECT_EQ(groupIDcommandID(COMM_BR_CHANGE_SMART_SCENE_STATE(1, 1).commandType()),
              (std::array<int, 2>{2, 9}));
}

// Both page replies read the same way.
template <class Page>
class PageReplies : public LoggedInUser {};
using PageTypes = ::testing::Types<COMM_BR_GET_SCENE, COMM_BR_GET_SMART_SCENE>;
// Each typed test below runs once for each class in PageTypes, with TypeParam standing for that
// class. A further page reply is covered by adding it to the list.
TYPED_TEST_SUITE(PageReplies, PageTypes);

// A null entry is kept as an empty slot, so the list still has two elements and Night stays at
// position 1. The total of 3 is accepted although this page holds only two entries.
TYPED_TEST(PageReplies, ReadOnePageWithTotal) {
    const auto page = TypeParam::fromJson(
        parse(R"({"done":1,"append":0,"total":3,"list":[null,{"id":"5","name":"Night"}],"r":0})"));
    EXPECT_EQ(page.done, 1);
    EXPECT_EQ(page.append, 0);
    EXPECT_EQ(page.r, 0);
    EXPECT_EQ(page.tick, 0);
    // This has to stop the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(page.list.size(), 2u);
    EXPECT_FALSE(page.list[0].has_value());
    ASSERT_TRUE(page.list[1].has_value());
    EXPECT_EQ((*page.list[1])["name"], "Night");
}

// list is the only key a page must have. done and append fall back to 0 whether they are missing
// or null, and a null total is accepted as well.
TYPED_TEST(PageReplies, ReadOnePageWithoutTotalDoneOrAppend) {
    const auto page = TypeParam::fromJson(parse(R"({"list":[]})"));
    EXPECT_EQ(page.done, 0);
    EXPECT_EQ(page.append, 0);
    EXPECT_EQ(page.r, -1);
    EXPECT_TRUE(page.list.empty());
    const auto nulls = TypeParam::fromJson(parse(R"({"done":null,"append":null,"total":null,"list":[]})"));
    EXPECT_EQ(nulls.done, 0);
    EXPECT_EQ(nulls.append, 0);
}

// A page is refused as a whole. One entry that is neither an object nor null is enough, even after
// valid ones, and the counters must be integers, so 1.0, true and "3" all fail.
TYPED_TEST(PageReplies, RejectInvalidPages) {
    const char* rows[] = {
        R"({"done":1})",                               // no list
        R"({"list":null})",                            // list null
        R"({"list":{"a":1}})",                         // list not a list
        R"({"list":[3]})",                             // entry not an object
        R"({"list":[null,"x"]})",                      // entry not an object
        R"({"done":"1","list":[]})",                   // done not an integer
        R"({"done":1.0,"list":[]})",                   // done a real
        R"({"append":true,"list":[]})",                // append not an integer
        R"({"total":"3","list":[]})",                  // total not an integer
        R"(null)",                                     // not an object
    };
    for (const char* text : rows)
        EXPECT_THROW(TypeParam::fromJson(parse(text)), JsonTypeError) << text;
}

TYPED_TEST(PageReplies, OneUnreadableRecordFailsThePage) {
    // fromJson accepts this page because each entry is an object or null. The numeric id is
    // noticed only when records runs the reader, which requires text.
    const auto page = TypeParam::fromJson(parse(R"({"list":[{"id":"1"},null,{"id":2}]})"));
    const auto readId = [](const Json& j) { return json_read::requiredText(j, "id"); };
    // The template keyword is needed because the type of page depends on TypeParam. Without it the
    // compiler would read the < as a comparison.
    EXPECT_THROW(page.template records<QString>(readId), JsonTypeError);
    const auto good = TypeParam::fromJson(parse(R"({"list":[{"id":"1"},null]})"));
    // records does not call for a value where the entry is null. That slot stays empty, so the
    // results keep the positions of the list.
    const auto records = good.template records<QString>(readId);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], QStringLiteral("1"));
    EXPECT_FALSE(records[1].has_value());
}

}  // namespace
