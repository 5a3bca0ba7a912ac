// The IR brand database: each endpoint against the account-server peer (its
// path, the id appended where it goes, its parameters or JSON body, and
// what counts as done), the ids taken only as positive JSON integers, the
// editing access on a clock, the next frame, the alternating test codes,
// the save body of a frame's buttons and the combinations' mask.
#include "services/ir_brand_database.h"

#include "support/log_capture.h"
#include "support/state_guards.h"
#include "unit/services/account_fixture.h"

#include <QTimeZone>

namespace mahal::test {
namespace {

// Turns the callback style of the requests into plain return values, so that a test can make a
// request and check its outcome in one line.
class IRBrandRequests : public AccountFixture {
protected:
    // The login comes first because the requests carry the account's token in their Authorization
    // header.
    void SetUp() override {
        AccountFixture::SetUp();
        logInDirectly();
    }
    // A failed load also calls back, with nullopt, so a separate flag has to tell "answered with
    // nothing" from "not answered yet".
    std::optional<Json> loaded(const std::function<void(ir_brand_requests::Loaded)>& call) {
        bool done = false;
        std::optional<Json> out;
        call([&](std::optional<Json> r) {
            out = std::move(r);
            done = true;
        });
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(waitFor([&] { return done; }));
        return out;
    }
    // Here the optional itself shows whether the callback came. If it never does, the wait is
    // reported as a failure and the change counts as not done.
    bool changed(const std::function<void(ir_brand_requests::Changed)>& call) {
        std::optional<bool> out;
        call([&](bool r) { out = r; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
        return out.value_or(false);
    }
    // Without any request an empty record is returned, so the comparisons that follow fail instead
    // of back() being called on an empty list.
    RecordedRequest last() {
        const auto all = server->requests();
        return all.empty() ? RecordedRequest{} : all.back();
    }
};

// Checks only what is sent. The outcomes of the requests are dropped here and have their own test
// below.
TEST_F(IRBrandRequests, EachEndpointAsksItsPathWithItsParameters) {
    using Q = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        std::function<void(std::function<void()>)> call;  // runs the request, then done
        std::string path;
        Q query;
    };
    // Loads and changes call back with different types. These two wrappers discard the result and
    // give both the same shape, so one table can hold them all.
    auto load = [](std::function<void(ir_brand_requests::Loaded)> f) {
        return [f](std::function<void()> done) { f([done](std::optional<Json>) { done(); }); };
    };
    auto change = [](std::function<void(ir_brand_requests::Changed)> f) {
        return [f](std::function<void()> done) { f([done](bool) { done(); }); };
    };
    using namespace ir_brand_requests;
    const AccountClient a = accountClient();
    // An id goes into the path when something existing is changed, and a new frame's path still
    // needs its brand: setFrame/11 creates one under brand 11, setFrame/11/305 renames frame 305.
    // The flag of frames() adds the power_on parameter for air conditioners.
    const std::vector<Case> cases = {
        {"device kinds", load([a](Loaded d) { devices(a, d); }), "/api/remotes/getDevices", {}},
        {"brands of a kind", load([a](Loaded d) { brands(a, 1, d); }), "/api/remotes/getBrands", {{"device_id", "1"}}},
        {"a new brand", change([a](Changed d) { setBrand(a, "Nova", std::nullopt, d); }), "/api/remotes/setBrand",
         {{"name", "Nova"}}},
        {"a brand renamed", change([a](Changed d) { setBrand(a, "A&B =#", 12, d); }), "/api/remotes/setBrand/12",
         {{"name", "A&B =#"}}},
        {"frames", load([a](Loaded d) { frames(a, 11, false, d); }), "/api/remotes/getFrames",
         {{"brand_id", "11"}, {"power_off", "Power"}}},
        {"an air conditioner's frames", load([a](Loaded d) { frames(a, 21, true, d); }), "/api/remotes/getFrames",
         {{"brand_id", "21"}, {"power_off", "Power"}, {"power_on", "f_c_a_16"}}},
        {"a new frame", change([a](Changed d) { setFrame(a, "Acme 4", 11, std::nullopt, d); }),
         "/api/remotes/setFrame/11", {{"name", "Acme 4"}}},
        {"a frame renamed", change([a](Changed d) { setFrame(a, "تازه", 11, 305, d); }),
         "/api/remotes/setFrame/11/305", {{"name", "تازه"}}},
        {"buttons", load([a](Loaded d) { buttons(a, 301, d); }), "/api/remotes/getButtons", {{"frame_id", "301"}}},
        {"access granted", change([a](Changed d) { editingAccess(a, 301, true, d); }),
         "/api/remotes/activeEditingAccess/301", {}},
        {"access ended", change([a](Changed d) { editingAccess(a, 301, false, d); }),
         "/api/remotes/inactiveEditingAccess/301", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool done = false;
        c.call([&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // The cases run one after another and each is waited for, so the newest request is the one
        // this case made.
        const RecordedRequest r = last();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, c.path);
        // Both lists are sorted before they are compared, so the order in which parameters are
        // sent does not matter.
        Q query = r.query;
        std::sort(query.begin(), query.end());
        Q expected = c.query;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(query, expected);
        EXPECT_EQ(r.header("Authorization"), "Bearer " + server->account.token);
    }
    // A name travels encoded, never as a part of the path.
    const auto renamed = server->requestsTo("/api/remotes/setBrand/12");
    ASSERT_EQ(renamed.size(), 1u);
    // The decoded query cannot show how the name travelled, so the raw text is searched: in "A&B
    // =#" the & becomes %26, the space %20, = %3D and # %23. Unencoded, the & would have started
    // another parameter.
    EXPECT_NE(renamed[0].rawQuery.find("A%26B%20%3D%23"), std::string::npos) << renamed[0].rawQuery;
}

// The two kinds of request judge a reply differently: a load needs a JSON map whose "msg" is "ok",
// while a change needs only some reply text from a request that did not fail.
TEST_F(IRBrandRequests, LoadsAreDoneOnAnOkMapAndChangesOnAnyReply) {
    using namespace ir_brand_requests;
    const AccountClient a = accountClient();
    // The peer's database as the loads bring it.
    const auto kinds = loaded([a](Loaded d) { devices(a, d); });
    ASSERT_TRUE(kinds);
    EXPECT_EQ(irRecordList(*kinds, "devices", mahal::test::engine().settings()).size(), 5u);
    const auto acFrames = loaded([a](Loaded d) { frames(a, 21, true, d); });
    ASSERT_TRUE(acFrames);
    const Json tests = irRecordList(*acFrames, "testButtons", mahal::test::engine().settings());
    // A frame asked for with both power codes brings two test buttons, off first and on second;
    // the power test further down picks between such a pair.
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0]["name"], "Power");
    EXPECT_EQ(tests[1]["name"], "f_c_a_16");
    EXPECT_EQ(tests[1]["frame_id"], 401);
    const auto tvFrames = loaded([a](Loaded d) { frames(a, 11, false, d); });
    ASSERT_TRUE(tvFrames);
    EXPECT_EQ(irRecordList(*tvFrames, "testButtons", mahal::test::engine().settings()).size(), 2u) << "the Power codes of 301 and 305";

    // Refused ("msg" not "ok"), failed (no reply), and a reply not JSON.
    EXPECT_FALSE(loaded([a](Loaded d) { buttons(a, 777, d); }));
    // The body alone would pass as a good answer; the status 500 must be enough to refuse it.
    server->setReply("/api/remotes/getDevices", 500, R"({"msg":"ok"})");
    EXPECT_FALSE(loaded([a](Loaded d) { devices(a, d); }));
    server->setReply("/api/remotes/getDevices", 200, "<html>", "text/html");
    EXPECT_FALSE(loaded([a](Loaded d) { devices(a, d); }));
    // Valid JSON that holds both words, but as a list and not as a map with "msg" as a key.
    server->setReply("/api/remotes/getDevices", 200, R"(["msg","ok"])");
    EXPECT_FALSE(loaded([a](Loaded d) { devices(a, d); }));
    server->clearReplies();

    // Any reply text makes a change done, whatever it says.
    server->setReply("/api/remotes/setBrand", 200, R"({"msg":"no"})");
    EXPECT_TRUE(changed([a](Changed d) { setBrand(a, "x", std::nullopt, d); }));
    server->setReply("/api/remotes/setBrand", 500, "{}");
    // Status 500 makes the change fail although the body has text, so "any reply" means any reply
    // of a request that succeeded.
    EXPECT_FALSE(changed([a](Changed d) { setBrand(a, "x", std::nullopt, d); }));
    server->clearReplies();
}

TEST_F(IRBrandRequests, TheButtonsSaveAsAJsonBodyOnlyWhileTheFramesAccessLasts) {
    using namespace ir_brand_requests;
    const AccountClient a = accountClient();
    // One body with all three lists: a new button, new data for 4010 and the removal of 4011, so a
    // single save shows each effect.
    const Json body = Json::parse(R"({"insert_list":[{"name":"f_c_a_17","frequency":38000,"data":"1, 2"}],
                                      "update_list":[{"id":4010,"data":"9, 9"}],"delete_list":[{"id":4011}]})");
    // Not granted: refused, reported as not done.
    EXPECT_FALSE(changed([&](Changed d) { setButtons(a, 401, body, d); }));
    // The server grants this many minutes, and the end time read from the frame below is checked
    // against the same 30.
    server->irAccessMinutes = 30;
    ASSERT_TRUE(changed([a](Changed d) { editingAccess(a, 401, true, d); }));
    // The new variable already hides the function of the same name inside its own initialiser, so
    // the function is called by its qualified name.
    const auto frames = loaded([a](Loaded d) { ir_brand_requests::frames(a, 21, true, d); });
    ASSERT_TRUE(frames);
    const Json frame = irRecordList(*frames, "frames", mahal::test::engine().settings()).at(0);
    const auto end = irAccessEnd(frame);
    ASSERT_TRUE(end);
    // 30 minutes are 1800 seconds; anything from 1680 to 1920 passes, which leaves room for the
    // time the requests take.
    EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(*end)), 30 * 60, 120);

    ASSERT_TRUE(changed([&](Changed d) { setButtons(a, 401, body, d); }));
    const RecordedRequest r = last();
    EXPECT_EQ(r.path, "/api/remotes/setButtons/401");
    EXPECT_TRUE(r.query.empty());
    // The body is parsed and dumped again so that spacing cannot make a difference between the two
    // texts.
    EXPECT_EQ(Json::parse(r.body).dump(), body.dump()) << "keys, order and entries as built";
    const auto after = loaded([a](Loaded d) { buttons(a, 401, d); });
    ASSERT_TRUE(after);
    const Json list = irRecordList(*after, "buttons", mahal::test::engine().settings());
    // Button 4010 keeps its place with the new data. With 4011 gone, the inserted button moves up
    // to index 1.
    EXPECT_EQ(list[0]["data"], "9, 9");
    EXPECT_EQ(list[1]["name"], "f_c_a_17") << "16 stays, 16's old neighbour deleted, 17 inserted at the end";
}

// ---- the rules without a server ----

TEST(IRBrandRules, IdsAreOnlyPositiveJsonIntegers) {
    struct Case {
        const char* record;
        std::optional<std::int64_t> id;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the id must stay an integer all
    // the way. 18446744073709551615 is 2^64 - 1 and does not fit a signed 64-bit id. 12.0 is a
    // floating-point number in JSON and is refused although its value is whole, and text such as
    // "../1" must never become part of a path.
    const Case cases[] = {
        {R"({"id":12})", 12},
        {R"({"id":9007199254740993})", 9007199254740993},
        {R"({"id":"12"})", std::nullopt},
        {R"({"id":"../1"})", std::nullopt},
        {R"({"id":12.5})", std::nullopt},
        {R"({"id":12.0})", std::nullopt},
        {R"({"id":true})", std::nullopt},
        {R"({"id":0})", std::nullopt},
        {R"({"id":-3})", std::nullopt},
        {R"({"id":18446744073709551615})", std::nullopt},
        {R"({"id":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([12])", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(irRecordId(Json::parse(c.record)), c.id) << c.record;
    // The device kind is held to the same strictness: the number 9 is an air conditioner, the text
    // "9" is not.
    EXPECT_TRUE(irIsACBrand(Json::parse(R"({"device_id":9})")));
    EXPECT_FALSE(irIsACBrand(Json::parse(R"({"device_id":"9"})")));
    EXPECT_FALSE(irIsACBrand(Json::parse(R"({"device_id":1})")));
}

// An answer's list is taken up to the limit: the records past it are
// dropped with a log line, and entries that are no records never count.
TEST(IRBrandRules, AListIsTakenUpToTheLimitOfRecords) {
    SettingsGuard settings;
    // The default has to be read before the next line lowers the limit.
    EXPECT_EQ(kIRRecordListLimit.get(test::engine().settings()), 5000) << "the default";
    settings.set("remotes.brandListLimit", 100);
    // Three entries that are no records stand first. If they counted towards the limit of 100, the
    // last id taken would be 97 and not 100.
    Json reply = {{"msg", "ok"}, {"brands", Json::array({1, "x", nullptr})}};
    for (int i = 1; i <= 200000; ++i) reply["brands"].push_back(Json{{"id", i}, {"name", "Brand"}});
    LogCapture log;
    const Json list = irRecordList(reply, "brands", mahal::test::engine().settings());
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.front()["id"], 1);
    EXPECT_EQ(list.back()["id"], 100);
    // The total in the log line is the raw length of the list, 200000 records and the 3 other
    // entries.
    EXPECT_TRUE(log.contains(QStringLiteral("taken up to 100 of 200003 records, the rest dropped"))) << log.joined().toStdString();
    reply["brands"] = Json::array({1, Json{{"id", 1}}, Json{{"id", 2}}});
    // Cleared so that the earlier line is not counted: leaving out an entry that is no record,
    // with the limit not reached, logs nothing.
    log.clear();
    EXPECT_EQ(irRecordList(reply, "brands", mahal::test::engine().settings()).size(), 2u);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(IRBrandRules, EditingAccessLastsUntilItsEnd) {
    // The moment is passed in and not read from the clock, so the cases lie exactly one minute to
    // either side of it.
    const QDateTime now(QDate(2024, 3, 1), QTime(10, 20, 30));
    struct Case {
        const char* frame;
        bool active;
    };
    // The end itself no longer counts: 10:20:30 equals now and is inactive. A date without a time
    // is refused even though 2024-03-02 lies ahead, and so is a number, since only text with a
    // full date and time is read.
    const Case cases[] = {
        {R"({"edit_access_exp_at":"2024-03-01 10:21:30"})", true},
        {R"({"edit_access_exp_at":"2024-03-01T10:21:30"})", true},
        {R"({"edit_access_exp_at":"2024-03-01T10:21:30.000000"})", true},
        {R"({"edit_access_exp_at":"2024-03-01 10:19:30"})", false},  // ended a minute ago
        {R"({"edit_access_exp_at":"2024-03-01 10:20:30"})", false},
        {R"({"edit_access_exp_at":"2024-03-02"})", false},
        {R"({"edit_access_exp_at":"tomorrow"})", false},
        {R"({"edit_access_exp_at":""})", false},
        {R"({"edit_access_exp_at":null})", false},
        {R"({"edit_access_exp_at":1709288490})", false},
        {R"({})", false},
    };
    for (const Case& c : cases) EXPECT_EQ(irEditingEnabled(Json::parse(c.frame), now), c.active) << c.frame;
    // A time with its zone is that moment.
    const QDateTime utc(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    // Moments are compared, not clock faces. Read as local time in a zone ahead of UTC by 3:30,
    // the text 10:30 would be 07:00 UTC and already over; with its Z it is half an hour ahead.
    EXPECT_TRUE(irEditingEnabled(Json::parse(R"({"edit_access_exp_at":"2024-03-01T10:30:00Z"})"), utc));
    EXPECT_FALSE(irEditingEnabled(Json::parse(R"({"edit_access_exp_at":"2024-03-01T09:30:00Z"})"), utc));
}

TEST(IRBrandRules, TheNextFrameIsTheNextGreaterIdInListOrder) {
    const Json frames = Json::parse(R"([{"id":301},{"id":"x"},{"id":305},{"id":303}])");
    // The first greater id in list order wins, not the nearest one: after 301 comes 305 at index
    // 2, although 303 at index 3 is closer. The entry with the id "x" is passed over but still
    // counts in the index.
    EXPECT_EQ(irNextFrame(frames, 301), std::optional<std::size_t>(2));
    EXPECT_EQ(irNextFrame(frames, 303), std::optional<std::size_t>(2));
    EXPECT_EQ(irNextFrame(frames, 305), std::nullopt);
    EXPECT_EQ(irNextFrame(Json::array(), 1), std::nullopt);
}

TEST(IRBrandRules, ThePowerTestAlternatesWhenAFrameHasTwoCodes) {
    // Frame 1 lists its on code first, so getting "off" at the first press shows that the choice
    // goes by name and not by position.
    const Json tests = Json::parse(R"([
        {"frame_id":1,"name":"f_c_a_16","data":"on"},{"frame_id":1,"name":"Power","data":"off"},
        {"frame_id":2,"name":"Power","data":"only"},
        {"frame_id":3,"name":"Power","data":"a"},{"frame_id":3,"name":"Power","data":"b"},
        {"frame_id":"4","name":"Power","data":"not mine"}])");
    // The flag is read and then turned by each pick: true sends "off" and becomes false, false
    // sends "on" and becomes true, and the third press sends "off" again and leaves it false.
    bool offNext = true;
    std::vector<std::string> sent;
    for (int i = 0; i < 3; ++i) sent.push_back((*irPickTestButton(tests, 1, offNext))["data"]);
    EXPECT_EQ(sent, (std::vector<std::string>{"off", "on", "off"}));
    EXPECT_FALSE(offNext);
    // One code: the same each time, the flag kept.
    for (int i = 0; i < 2; ++i) EXPECT_EQ((*irPickTestButton(tests, 2, offNext))["data"], "only");
    EXPECT_FALSE(offNext);
    // Two codes that do not alternate: the first when the one wanted is missing.
    EXPECT_EQ((*irPickTestButton(tests, 3, offNext))["data"], "a");
    EXPECT_EQ((*irPickTestButton(tests, 3, offNext))["data"], "a");
    EXPECT_FALSE(irPickTestButton(tests, 4, offNext)) << "a frame id given as text belongs to no frame";
    EXPECT_FALSE(irPickTestButton(tests, 9, offNext));
}

TEST(IRBrandRules, TheSaveBodyListsInsertsUpdatesAndDeletesByName) {
    // Two loaded buttons share the name f_c_a_17. Matching goes by name and finds the first of
    // them, which is why the updates below carry id 3 twice.
    const Json loaded = Json::parse(R"([{"id":1,"name":"Power","data":"1"},{"id":2,"name":"f_c_a_16","data":"2"},
                                        {"id":3,"name":"f_c_a_17","data":"3"},{"id":4,"name":"f_c_a_17","data":"4"}])");
    struct Case {
        const char* what;
        const char* working;
        const char* body;
    };
    // In the third case f_c_a_16 was learned again without an id and gets the loaded id 2.
    // f_c_a_18 has no loaded namesake and is inserted with all its fields. No f_c_a_17 is left in
    // the working list, so both 3 and 4 are deleted. A list with no entries is left out of the
    // body.
    const Case cases[] = {
        {"unchanged: every loaded name updated, nothing else", nullptr,
         R"({"update_list":[{"id":1,"data":"1"},{"id":2,"data":"2"},{"id":3,"data":"3"},{"id":3,"data":"4"}]})"},
        {"the off code deleted and captured again: updated with its loaded id",
         R"([{"id":2,"name":"f_c_a_16","data":"2"},{"id":3,"name":"f_c_a_17","data":"3"},{"id":4,"name":"f_c_a_17","data":"4"},
             {"name":"Power","frequency":38000,"data":"9, 9"}])",
         R"({"update_list":[{"id":2,"data":"2"},{"id":3,"data":"3"},{"id":3,"data":"4"},{"id":1,"data":"9, 9"}]})"},
        {"a combination learned again with one degree",
         R"([{"id":1,"name":"Power","data":"1"},{"name":"f_c_a_16","frequency":38000,"data":"7"},
             {"name":"f_c_a_18","frequency":38000,"data":"8"}])",
         R"({"insert_list":[{"name":"f_c_a_18","frequency":38000,"data":"8"}],
             "update_list":[{"id":1,"data":"1"},{"id":2,"data":"7"}],"delete_list":[{"id":3},{"id":4}]})"},
        {"everything gone", "[]", R"({"delete_list":[{"id":1},{"id":2},{"id":3},{"id":4}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null working text stands for an unchanged list, so the loaded buttons are used on both
        // sides.
        const Json working = c.working ? Json::parse(c.working) : loaded;
        EXPECT_EQ(irButtonsSaveBody(loaded, working).dump(), Json::parse(c.body).dump());
    }
    // With nothing to save the body is still an empty object, not null.
    EXPECT_EQ(irButtonsSaveBody(Json::array(), Json::array()).dump(), "{}");
    // A loaded button without an id can be neither updated nor deleted.
    EXPECT_EQ(irButtonsSaveBody(Json::parse(R"([{"id":"5","name":"Power"}])"), Json::array()).dump(), "{}");
}

TEST(IRBrandRules, TheMaskHoldsEveryCombinationANameContains) {
    // Four names set a bit: f_c_a_16, t_h_2_24, f_f_3_16 and zt_d_1_9, which has t_d_1 inside it.
    // Power, the names with x or q in place of a known letter, and the name that is a number set
    // none.
    const Json buttons = Json::parse(R"([{"name":"Power"},{"name":"f_c_a_16"},{"name":"t_h_2_24"},{"name":"f_f_3_16"},
                                         {"name":"x_c_1_16"},{"name":"f_q_1_16"},{"name":7},{"name":"zt_d_1_9"}])");
    const std::uint32_t mask = irACCodeMask(buttons);
    // The shift binds tighter than &, so the wanted bit is moved to the bottom and then cut out.
    // The combination must have a bit of its own, because -1 is no valid shift.
    auto has = [&](bool swing, ACMode m, ACFan f) { return bool(mask >> irACCombinationBit(swing, m, f) & 1u); };
    EXPECT_TRUE(has(false, ACMode::cool, ACFan::auto_));
    EXPECT_TRUE(has(true, ACMode::heat, ACFan::two));
    EXPECT_FALSE(has(false, ACMode::heat, ACFan::two)) << "swing on only";
    EXPECT_TRUE(has(false, ACMode::fan, ACFan::three));
    EXPECT_TRUE(has(true, ACMode::dry, ACFan::one)) << "contained, not at the start";
    EXPECT_FALSE(has(false, ACMode::cool, ACFan::one));
    // The exact count shows that the names that are no combination added no bits of their own.
    EXPECT_EQ(__builtin_popcount(mask), 4);
    // The automatic mode has no place in the mask; callers must test for -1 before they shift by
    // the result.
    EXPECT_EQ(irACCombinationBit(false, ACMode::auto_, ACFan::one), -1);

    // A copy is changed so that the original list is still there for the size comparison.
    Json list = buttons;
    // The return value is the number of buttons removed, one for each call, which accounts for the
    // list being two shorter afterwards.
    EXPECT_EQ(irRemoveButtons(list, acCombinationKey(true, ACMode::heat, ACFan::two)), 1u);
    EXPECT_EQ(irRemoveButtons(list, QStringLiteral("Power"), true), 1u);
    EXPECT_EQ(list.size(), buttons.size() - 2);
    // The numbers are joined with a comma and a space, the form the buttons' data has in the lists
    // above; no numbers give empty text.
    EXPECT_EQ(irCodeText({90, 45, 5}), "90, 45, 5");
    EXPECT_EQ(irCodeText({}), "");
}

}  // namespace
}  // namespace mahal::test
