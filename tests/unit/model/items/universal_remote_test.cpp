// The universal remotes: the remote records' stored form and reading rules,
// their ids and lookups, and the transmitter item's telegrams, queue, store
// answers, captures, reports and send progress.
#include "core/json.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/model_error.h"
#include "model/scenarios/scenario.h"
#include "support/family_world.h"
#include "support/log_capture.h"
#include "support/state_guards.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>

#include <set>

using namespace mahal;

namespace {

// Item 61 has type 24 and item 62 type 22, both in building 5 on device 7. The Transmitter fixture
// fetches 61 as the infrared item and 62 as the radio item, and kLearned names item 61 and
// building 5, so these numbers must change together.
Json remoteUser() {
    return test::familyUser(
        Json::parse(R"([{"id": 22, "name": "RF", "persian_name": "r", "dt": 1, "ot": 22, "log": 0},
                        {"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
        Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24},
                        {"id": 62, "building_id": 5, "device_id": 7, "item_type_id": 22}])"));
}

// A stored remote with every key, in the stored order.
const char* kLearned =
    R"({"id":"2345678","itemId":61,"viewType":3,"typeName":"","brand":"LG","brandId":4,"frameId":7,)"
    R"("frameName":"AKB","name":"TV","regionId":11,"buildingId":5,"freq":38000,"opt":0,"version":2,)"
    R"("learn":true,"loaded":false,"bits":32,"hasFooter":true,"header":[9000,4500],"one":[560,1690],)"
    R"("zero":[560,560],"footer":[560],"type":"IR","ac":false,"isRaw":false,"deepLearn":true,)"
    R"("acButtons":[{"name":"Cool_24","data":"1,2,3"}],)"
    R"("code":{"power":[[1,2],[3,4]],"temp":[[16],[17]],"buttons":[{"data":[5],"id":1,"mode":1,"temp":24,"fan":2}],)"
    R"("mode":1,"fan":2},)"
    R"("rows":[{"align":"spaceBetween","layouts":[{"id":"27","type":"Mute","keys":[{"id":1234567,"layId":0,"v":3,)"
    R"("tag":"Mute","data":[1,2,3]}],"flex":2,"buttonText":""},{"id":"28","type":"EnableDisable","keys":[],"flex":12,)"
    R"("buttonText":""}]}]})";

// Logs in before each test and holds the clock still, so ids and timings drawn from it can be
// compared exactly. Transmitter builds on this fixture.
class RemoteRecords : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override { logIn(remoteUser()); }
    // Undoes seedForTest, so a seed set by one test does not fix the ids drawn in the next.
    void TearDown() override { remote_ids::useSystemGenerator(); }
    // The expected group id "27" depends on this weekday and second, so moving the start breaks
    // KindsKeysAndTagNames. The progress tests advance the same clock.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 3), QTime(0, 0, 7))};  // a Tuesday
};

// Pins the stored form of a remote built by the constructor, in two passes: first the key names in
// order, then the text with its default values.
TEST_F(RemoteRecords, ANewRemoteWritesEveryKeyInOrderWithASevenDigitId) {
    URRemote r(*building, 61, QStringLiteral("TV"), 11);
    const Json j = r.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "itemId", "viewType", "typeName", "brand", "brandId", "frameId",
                                              "frameName", "name", "regionId", "buildingId", "freq", "opt", "version",
                                              "learn", "loaded", "bits", "hasFooter", "header", "one", "zero",
                                              "footer", "type", "ac", "isRaw", "deepLearn", "acButtons", "code",
                                              "rows"}));
    // The id is random, so the text is compared from the second key on. This works because "id" is
    // written first. Note the defaults that are not zero or empty: viewType is 1, type is "IR",
    // and code is a map of empty lists instead of null.
    const std::string rest = dumpCompact(j).substr(dumpCompact(j).find(",\"itemId\""));
    EXPECT_EQ(rest, R"(,"itemId":61,"viewType":1,"typeName":"","brand":"","brandId":0,"frameId":0,"frameName":"",)"
                    R"("name":"TV","regionId":11,"buildingId":5,"freq":0,"opt":0,"version":0,"learn":false,)"
                    R"("loaded":false,"bits":0,"hasFooter":false,"header":[],"one":[],"zero":[],"footer":[],)"
                    R"("type":"IR","ac":false,"isRaw":false,"deepLearn":false,"acButtons":[],)"
                    R"("code":{"power":[],"temp":[],"buttons":[],"mode":0,"fan":0},"rows":[]})");
    ASSERT_EQ(r.id.size(), 7);
    const auto v = r.id.toLongLong();
    EXPECT_GE(v, 1000000);
    // The upper bound is exclusive, so the largest id accepted is 9999998 and the smallest
    // 1000000. Both have seven digits.
    EXPECT_LT(v, 1000000 + 8999999);
}

TEST_F(RemoteRecords, StoredRemotesReadBackToTheSameTextWithUnknownKeysAfterTheirOwn) {
    // Compares text, not values, so a changed key order or number form fails as well.
    EXPECT_EQ(dumpCompact(URRemote::fromJson(Json::parse(kLearned))->toJson()), kLearned);

    // A group's class comes from "type" alone; its keys are the stored ones.
    auto r = URRemote::fromJson(Json::parse(kLearned));
    // Stops here if a group is missing, because the lines below index both of them.
    ASSERT_EQ(r->rows.at(0).layouts.size(), 2u);
    EXPECT_EQ(r->rows[0].layouts[0].className(), "MuteLayout");
    EXPECT_EQ(r->rows[0].layouts[0].keys.at(0).v, 3);
    EXPECT_EQ(r->rows[0].layouts[1].className(), "EnableDisableLayout");
    EXPECT_TRUE(r->rows[0].layouts[1].keys.empty()) << "stored without keys, not the kind's default keys";
    EXPECT_EQ(r->code->temp.size(), 2u);

    // Keys a newer program wrote come back after the modelled ones, at every level.
    Json newer = Json::parse(kLearned);
    newer["zz"] = "kept";
    newer["rows"][0]["layouts"][0]["keys"][0]["colour"] = 5;
    // "swing" is not a modelled key of the code block, so it must be carried through and written
    // after "fan", the last modelled one.
    newer["code"]["swing"] = true;
    const Json back = URRemote::fromJson(newer)->toJson();
    // Checking the last key proves the position, where a plain lookup would only prove that the
    // value survived.
    EXPECT_EQ(std::prev(back.end()).key(), "zz");
    EXPECT_EQ(back["rows"][0]["layouts"][0]["keys"][0]["colour"], 5);
    EXPECT_EQ(dumpCompact(back["code"]), R"({"power":[[1,2],[3,4]],"temp":[[16],[17]],)"
                                         R"("buttons":[{"data":[5],"id":1,"mode":1,"temp":24,"fan":2}],"mode":1,"fan":2,"swing":true})");

    // A remote with "code": null has no codes and writes null again.
    Json none = Json::parse(kLearned);
    // Null is distinct from a wrong type: a code of 3 is refused in TheReadingRules, while null
    // and a missing key both read as no code.
    none["code"] = nullptr;
    auto noCode = URRemote::fromJson(none);
    EXPECT_FALSE(noCode->code.has_value());
    EXPECT_TRUE(noCode->toJson()["code"].is_null());
}

// Each case makes one change to a fresh copy of kLearned, then expects either a JsonTypeError or a
// remote that passes the optional check.
TEST_F(RemoteRecords, TheReadingRules) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool reads;
        // The default lets a case leave the check out; the loop tests for it before calling.
        std::function<void(const URRemote&)> check = nullptr;
    };
    // The table separates three kinds of input. Missing keys such as itemId, hasFooter, version,
    // layId, flex and buttonText refuse the remote. Others, such as bits, rows or a key's v, fall
    // back to 0, false or empty. Present but unreadable values are refused even where a missing
    // key is allowed: no type reads as IR, but "IR2" throws. The remote's id is the lenient one:
    // the number 1234567 becomes text, and a missing id becomes the text "null", which hasId()
    // does not count as an id.
    const Case cases[] = {
        {"as stored", [](Json&) {}, true},
        {"no itemId", [](Json& j) { j.erase("itemId"); }, false},
        {"name not text", [](Json& j) { j["name"] = 5; }, false},
        {"no hasFooter", [](Json& j) { j.erase("hasFooter"); }, false},
        {"no version", [](Json& j) { j.erase("version"); }, false},
        {"no opt, bits, lists, rows", [](Json& j) { for (auto k : {"opt", "bits", "header", "one", "zero", "footer", "rows", "isRaw", "deepLearn", "ac", "acButtons"}) j.erase(k); },
         true, [](const URRemote& r) { EXPECT_EQ(r.bits, 0); EXPECT_TRUE(r.rows.empty()); EXPECT_TRUE(r.acButtons.empty()); EXPECT_FALSE(r.deepLearn); }},
        {"id a number", [](Json& j) { j["id"] = 1234567; }, true, [](const URRemote& r) { EXPECT_EQ(r.id, "1234567"); }},
        {"no id", [](Json& j) { j.erase("id"); }, true, [](const URRemote& r) { EXPECT_EQ(r.id, "null"); EXPECT_FALSE(r.hasId()); }},
        {"no type", [](Json& j) { j.erase("type"); }, true, [](const URRemote& r) { EXPECT_EQ(r.type, RemoteType::IR); }},
        {"type Both", [](Json& j) { j["type"] = "Both"; }, true, [](const URRemote& r) { EXPECT_EQ(boardNumber(r.type), 3); }},
        {"type unknown", [](Json& j) { j["type"] = "IR2"; }, false},
        {"acButtons not a list", [](Json& j) { j["acButtons"] = Json::object(); }, false},
        {"code not a map", [](Json& j) { j["code"] = 3; }, false},
        {"no code", [](Json& j) { j.erase("code"); }, true, [](const URRemote& r) { EXPECT_FALSE(r.code); }},
        {"a code value not an integer", [](Json& j) { j["header"] = Json::array({1.5}); }, false},
        {"row align unknown", [](Json& j) { j["rows"][0]["align"] = "middle"; }, false},
        {"row without layouts", [](Json& j) { j["rows"][0].erase("layouts"); }, true,
         [](const URRemote& r) { EXPECT_TRUE(r.rows.at(0).layouts.empty()); }},
        {"group type unknown", [](Json& j) { j["rows"][0]["layouts"][0]["type"] = "Knob"; }, false},
        {"group id a number", [](Json& j) { j["rows"][0]["layouts"][0]["id"] = 27; }, false},
        {"group without flex", [](Json& j) { j["rows"][0]["layouts"][0].erase("flex"); }, false},
        {"group without buttonText", [](Json& j) { j["rows"][0]["layouts"][0].erase("buttonText"); }, false},
        {"key tag unknown", [](Json& j) { j["rows"][0]["layouts"][0]["keys"][0]["tag"] = "Rewind"; }, false},
        {"key without layId", [](Json& j) { j["rows"][0]["layouts"][0]["keys"][0].erase("layId"); }, false},
        {"key without id, v, data", [](Json& j) { for (auto k : {"id", "v", "data"}) j["rows"][0]["layouts"][0]["keys"][0].erase(k); },
         true, [](const URRemote& r) { const URKey& k = r.rows[0].layouts[0].keys[0]; EXPECT_EQ(k.id, 0); EXPECT_EQ(k.v, 0); EXPECT_TRUE(k.data.empty()); }},
        {"preset without keys", [](Json& j) { j["code"]["buttons"][0] = Json::object(); }, true,
         [](const URRemote& r) { EXPECT_EQ(r.code->buttons.at(0).temp, 0); }},
    };
    for (const Case& c : cases) {
        // Parsed anew for each case, so one case's change cannot leak into the next.
        Json j = Json::parse(kLearned);
        c.change(j);
        if (!c.reads) {
            EXPECT_THROW(URRemote::fromJson(j), JsonTypeError) << c.what;
            continue;
        }
        std::shared_ptr<URRemote> r;
        // Has to be an ASSERT: after a throw r is still null, and the lines below dereference it.
        ASSERT_NO_THROW(r = URRemote::fromJson(j)) << c.what;
        // Filling in defaults for missing keys must not raise this flag.
        EXPECT_FALSE(r->formatFixed) << c.what;
        if (c.check) c.check(*r);
    }
}

TEST_F(RemoteRecords, KindsKeysAndTagNames) {
    EXPECT_EQ(printed(URKeyType::Power), "URKeyType.Power");
    EXPECT_EQ(printed(RemoteType::Both), "RemoteType.Both");
    EXPECT_EQ(name(LearnSteps::TempSet), "TempSet");
    EXPECT_EQ(name(ButtonLearnSteps::TempSelect), "TempSelect");
    EXPECT_EQ(name(URKeyType::Off), "Off");
    EXPECT_EQ(keyTypeNamed("Ten"), URKeyType::Ten);
    // The number of keys a new group of each kind starts with, and its width in a row of twelve
    // units.
    struct {
        URLayouts kind;
        std::size_t keys;
        std::int64_t flex;
    } kinds[] = {{URLayouts::Power, 1, 2}, {URLayouts::Volume, 2, 3}, {URLayouts::Navigator, 5, 6},
                 {URLayouts::Keypad, 11, 10}, {URLayouts::KeypadFour, 4, 12}, {URLayouts::UpDownDoorWithPause, 3, 12},
                 {URLayouts::OnOff, 2, 12}};
    for (const auto& k : kinds) {
        const URLayout l = URLayout::fromType(k.kind);
        EXPECT_EQ(l.keys.size(), k.keys) << name(k.kind).toStdString();
        EXPECT_EQ(l.flex, k.flex) << name(k.kind).toStdString();
        EXPECT_EQ(l.type, name(k.kind));
        // Group ids come from the clock, so each kind made at this moment gets the same one. The
        // keys' ids come from the random generator instead, hence the range check below.
        EXPECT_EQ(l.id, "27") << "Tuesday, seven seconds past midnight";
        for (const URKey& key : l.keys) EXPECT_GE(key.id, 1000000);
        // Reading back a group made from its kind must keep the drawn key ids and not create the
        // default keys again.
        EXPECT_EQ(URLayout::fromJson(l.toJson()).toJson(), l.toJson());
    }
    // Keypad has eleven keys, and the one after the digits must stay last.
    EXPECT_EQ(URLayout::fromType(URLayouts::Keypad).keys.back().tag, URKeyType::Ten);
    EXPECT_EQ(URLayout::fromType(URLayouts::UpDownDoorWithPause).keys[1].tag, URKeyType::Pause);
    EXPECT_EQ(tags(URKeyType::PageUp), (QStringList{"P+", "Page +", "Page_Up", "CH+", "Channel_Up"}));
    EXPECT_EQ(tags(URKeyType::OK), (QStringList{"OK", "Ok", "Enter"}));
    EXPECT_EQ(tags(URKeyType::Seven), QStringList{"7"});
    // Ten has no tag of its own, yet the list is not empty: it holds the single entry "Unknown".
    EXPECT_EQ(tags(URKeyType::Ten), QStringList{"Unknown"});
    EXPECT_EQ(tags(URKeyType::Right), (QStringList{"Right", "Navigate_Right"}));
}

// Seeding with 41 replays the same sequence, so the test knows the next two ids in advance. It
// then occupies the first and expects the second.
TEST_F(RemoteRecords, IdsAreDrawnAgainWhileTakenInTheBuildingOrTheRemote) {
    remote_ids::seedForTest(41);
    const std::int64_t first = remote_ids::draw();
    const std::int64_t second = remote_ids::draw();
    // Without two different draws the checks below could not tell a redraw from a collision.
    ASSERT_NE(first, second);

    // A stored remote holds the first id the generator will give.
    auto held = URRemote::fromJson(Json::parse(kLearned));
    // Overwrites the stored id with the one the rewound generator gives first, so the next remote
    // made in this building must collide with it.
    held->id = QString::number(first);
    building->remotes->remotes.push_back(held);
    // Rewinds the generator. The constructor of fresh draws first, finds it on the held remote,
    // and draws again to get second.
    remote_ids::seedForTest(41);
    URRemote fresh(*building, 61);
    EXPECT_EQ(fresh.id, QString::number(second)) << "drawn again, so a save cannot replace the other remote";

    // The same for a key within its remote.
    remote_ids::seedForTest(41);
    URRemote r(*building, 61);
    r.rows.push_back(URRow{});
    r.rows[0].layouts.push_back(URLayout::fromType(URLayouts::OnOff));
    // Plants the collision by hand on the first key, leaving the second key to meet it when it
    // asks for an id.
    r.rows[0].layouts[0].keys[0].id = first;
    // A reference into the key vector: it stays valid because no key is added to the group after
    // this.
    URKey& other = r.rows[0].layouts[0].keys[1];
    // Rewound again just before the call, because building the remote and its OnOff group has
    // already used up draws.
    remote_ids::seedForTest(41);
    other.createId(&r);
    EXPECT_EQ(other.id, second);
}

TEST_F(RemoteRecords, LookupsOfAGoneBuildingOrItemFailSoftlyExceptGetBuilding) {
    URRemote here(*building, 61);
    EXPECT_EQ(&here.getBuilding(), building);
    EXPECT_EQ(here.getRemote(), item<UniversalRemote>(61).get());
    EXPECT_TRUE(here.isvalid());
    // Built from the session and a building id, with an item number the building does not hold.
    // The building is found, so the failure comes from the item lookup alone.
    URRemote noItem(&mahal::test::engine().session(), building->id, 999);
    EXPECT_EQ(noItem.getRemote(), nullptr);
    EXPECT_FALSE(noItem.isvalid());
    URRemote gone(*building, 61);
    // Changed after construction, which shows that the building is looked up by id at each call
    // and not remembered. getBuilding() throws here, while getRemote() gives null and isvalid()
    // gives false, so callers of the latter two need no try block.
    gone.buildingId = 404;
    EXPECT_THROW(gone.getBuilding(), ModelError);
    EXPECT_EQ(gone.getRemote(), nullptr);
    EXPECT_FALSE(gone.isvalid());
}

// Blanks around a number and a leading minus are accepted; anything else spoils the whole text,
// and no partial list comes back.
TEST(RemoteCodeText, ReadStrictlyAsCommaSeparatedIntegers) {
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(parseCodeText("9000,4500,560"), V({9000, 4500, 560}));
    EXPECT_EQ(parseCodeText(" 1, -2 ,3 "), V({1, -2, 3}));
    // Empty text is refused instead of giving an empty list. A trailing comma counts as a missing
    // number, and "1 2" shows that blanks do not separate values.
    for (const char* bad : {"", "1,,2", "[1,2]", "1,2]", "1.5,2", "1,2,", "1;2", "0x10", "1 2", "1],[2", "\"1\""})
        EXPECT_FALSE(parseCodeText(QString::fromLatin1(bad)).has_value()) << bad;
}

// ---- the transmitter item ----

// The remotes' file transfer replaced: every write kept, ended by the test.
struct RemoteFiles {
    // One transfer as the model asked for it. Calling done ends it with a result code, which lets
    // a test look at the state while the file is still on its way.
    struct Write {
        QString path;
        Json body;
        std::function<void(int)> done;
    };
    std::vector<Write> writes;
    // Paths whose transfer has not ended. The busy entry answers from this set, which is what
    // makes a second store request wait.
    std::set<QString> running;
    // Copied before the constructor body overwrites the entries, since member initializers run
    // first.
    RemoteFileTransfer saved = test::table<RemoteFileTransfer>();
    RemoteFiles() {
        auto& t = test::table<RemoteFileTransfer>();
        t.busy = [this](const KnxDevice&, const QString& path) { return running.count(path) > 0; };
        t.send = [this](KnxDevice&, const QString& path, const QByteArray& bytes, std::function<void(int)> done) {
            running.insert(path);
            // The path is released before done is called. The model sends a waiting store from
            // inside that callback, and would still find the board busy if the order were
            // reversed. Path and done are captured by value because they are parameters of a call
            // that has returned by then.
            writes.push_back({path, Json::parse(bytes.toStdString()), [this, path, done](int r) {
                                  running.erase(path);
                                  done(r);
                              }});
            return true;
        };
    }
    // The replaced entries capture this object, so they must not stay in the shared table after it
    // is gone.
    ~RemoteFiles() { test::table<RemoteFileTransfer>() = saved; }
};

class Transmitter : public RemoteRecords {
protected:
    void SetUp() override {
        // Must come first: the items looked up below exist only once the user is logged in.
        RemoteRecords::SetUp();
        ir = item<UniversalIRRemote>(61);
        rf = item<UniversalRFRemote>(62);
        // A fatal failure in SetUp keeps the test body from running, so tests can use both
        // pointers without checking.
        ASSERT_TRUE(ir && rf);
        // Not added to the building's list, so a test that needs it there must push it itself.
        remote = std::make_shared<URRemote>(*building, 61, QStringLiteral("TV"), 11);
        // A fixed id in place of the drawn one, so packets naming the remote can be compared as
        // text.
        remote->id = QStringLiteral("2345678");
        remote->freq = 38000;
        remote->isRaw = true;
    }
    // A code of n values counting up from 100: code(3) gives 100, 101, 102. Tests tell codes apart
    // by their length.
    static std::vector<std::int64_t> code(std::size_t n) {
        std::vector<std::int64_t> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = 100 + std::int64_t(i);
        return v;
    }
    // Gives null Json when nothing was sent, so a failed send shows up as a failed expectation and
    // not as a read past an empty list.
    Json last() const { return sent().empty() ? Json() : sent().back().packet; }

    RemoteFiles files;
    std::shared_ptr<UniversalIRRemote> ir;
    std::shared_ptr<UniversalRFRemote> rf;
    std::shared_ptr<URRemote> remote;
};

TEST_F(Transmitter, TheTelegramsInTheirKeyOrder) {
    // Switches the remote to a decoded code, whose timing lists and bit count travel in the packet
    // beside the data.
    remote->isRaw = false;
    remote->bits = 32;
    remote->header = {9000, 4500};
    // A long click gives the duration 3000, an ordinary press 500 as checked next. Options left
    // out take defaults, such as temp 16.
    ir->sendCode(*remote, {1, 2, 3}, false, {.keyId = 77, .v = 2, .remoteId = 2345678, .longClicked = true});
    EXPECT_EQ(lastSent(), R"({"id":61,"com":3,"freq":38000,"opt":0,"header":[9000,4500],"footer":[],"one":[],"zero":[],)"
                          R"("bits":32,"hasFooter":false,"isRaw":false,"ac":false,"keyId":77,"v":2,"remoteId":2345678,)"
                          R"("fan":0,"mode":0,"temp":16,"swing":false,"st":1,"duration":3000,"type":1,"data":[1,2,3]})");
    ir->sendCode(*remote, {1}, false);
    EXPECT_EQ(last()["duration"], 500);

    // 100 raw values reach the limit for sending the code itself, so the packet has another com
    // and leaves the data out for the board to look up by key.
    ir->sendCode(*remote, code(100), true, {.keyId = 77, .v = 2});
    EXPECT_EQ(last()["com"], 5);
    EXPECT_FALSE(last().contains("data")) << "named by key";
    // "data" normally comes last, so "type" at the end confirms that nothing was put in its place.
    EXPECT_EQ(std::prev(last().end()).key(), "type");

    QObject owner;
    ASSERT_TRUE(ir->setLearn(*remote, true, true, &owner, [](const Json&) {}));
    EXPECT_EQ(lastSent(), R"({"id":61,"com":4,"type":1,"code":0,"enable":true,"deepLearn":true})");
    ASSERT_TRUE(ir->sendURRemoteStateRequest(2345678));
    EXPECT_EQ(lastSent(), R"({"id":61,"com":1,"remoteId":2345678})");
    ASSERT_TRUE(ir->sendRemotesList());
    EXPECT_EQ(lastSent(), R"({"id":61,"com":8,"remotes":[]})") << "an item without remotes";
    building->remotes->remotes.push_back(remote);
    // Belongs to the other item and must therefore be missing from the list item 61 sends.
    building->remotes->remotes.push_back(std::make_shared<URRemote>(*building, 62));
    ir->sendRemotesList();
    EXPECT_EQ(lastSent(), R"({"id":61,"com":8,"remotes":["2345678"]})");
    // Takes typed text, so the blanks disappear in parsing. This packet is a short one, without
    // key, remote or duration.
    ASSERT_TRUE(ir->sendCodeRaw(" 9000, 4500,560", 38000));
    EXPECT_EQ(lastSent(), R"({"id":61,"com":3,"freq":38000,"data":[9000,4500,560],"isRaw":true})");
}

// The two limits differ by one value. An ordinary raw infrared code changes its packet from 100
// values on, whereas a test code still goes whole at 100 and becomes a file at 101. Decoded and
// radio codes are sent whole at any length tried here.
TEST_F(Transmitter, HowACodeTravelsOnBothSidesOfTheThresholds) {
    struct {
        const char* what;
        UniversalRemote* item;
        std::size_t values;
        bool raw;
        bool test;
        int com;  // 0: as a file
        bool queued;
    } cases[] = {
        {"decoded", ir.get(), 300, false, false, 3, true},
        {"raw 99", ir.get(), 99, true, false, 3, true},
        {"raw 100", ir.get(), 100, true, false, 5, true},
        {"test raw 100", ir.get(), 100, true, true, 3, true},
        {"test raw 101", ir.get(), 101, true, true, 0, false},
        {"radio raw 500", rf.get(), 500, true, false, 3, true},
        {"radio test raw 500", rf.get(), 500, true, true, 3, true},
    };
    for (const auto& c : cases) {
        const std::size_t sentBefore = sent().size(), filesBefore = files.writes.size();
        // Cleared per case, so the size checked at the end counts this press alone.
        c.item->queue.clear();
        int called = 0;
        c.item->sendCode(*remote, code(c.values), c.raw, {.test = c.test, .callback = [&] { ++called; }});
        // The file route: no packet, no queue entry, and the callback runs only when the transfer
        // ends.
        if (c.com == 0) {
            EXPECT_EQ(sent().size(), sentBefore) << c.what << ": no packet";
            ASSERT_EQ(files.writes.size(), filesBefore + 1) << c.what;
            EXPECT_EQ(files.writes.back().path, "/0:/rawRemote");
            EXPECT_EQ(files.writes.back().body["com"], 3);
            EXPECT_EQ(files.writes.back().body["data"].size(), c.values);
            EXPECT_EQ(called, 0) << c.what << ": the callback waits for the board";
            files.writes.back().done(0);
            EXPECT_EQ(called, 1);
        } else {
            ASSERT_EQ(sent().size(), sentBefore + 1) << c.what;
            EXPECT_EQ(last()["com"], c.com) << c.what;
            // The data is in the packet exactly when com is 3; with com 5 the board has to ask for
            // it later.
            EXPECT_EQ(last().contains("data"), c.com == 3) << c.what;
            EXPECT_EQ(called, 1) << c.what;
        }
        ASSERT_EQ(c.item->queue.size(), c.queued ? 1u : 0u) << c.what;
        // Even when the packet left the data out, the queued copy keeps it, because a later store
        // request is answered from the queue.
        if (c.queued) {
            EXPECT_EQ(c.item->queue.back()["data"].size(), c.values) << c.what << ": the queue holds the code";
        }
    }
}

TEST_F(Transmitter, TheQueueOfSixAndTheStoreAnswers) {
    // Seven presses for six places: the oldest is pushed out, leaving keys 2 to 7.
    for (int k = 1; k <= 7; ++k) ir->sendCode(*remote, code(150), true, {.keyId = k});
    ASSERT_EQ(ir->queue.size(), 6u);
    EXPECT_EQ(ir->queue.front()["keyId"], 2);

    // com 6 is the board asking for a code it does not hold. With no matching queue entry, nothing
    // is sent.
    report(R"([{"id":61,"com":6,"keyId":1}])");
    EXPECT_TRUE(files.writes.empty()) << "the first key is no longer queued";

    report(R"([{"id":61,"com":6,"keyId":3,"remoteId":999}])");  // matched by keyId alone
    ASSERT_EQ(files.writes.size(), 1u);
    const Json& body = files.writes[0].body;
    EXPECT_EQ(body["id"], 61);
    EXPECT_EQ(body["com"], 6);
    EXPECT_EQ(body["keyId"], 3);
    EXPECT_EQ(body["data"].size(), 150u);
    EXPECT_EQ(ir->queue.size(), 6u) << "kept until the board has the file";

    // A second request while the file is still going waits for it.
    report(R"([{"id":61,"com":6,"keyId":4}])");
    EXPECT_EQ(files.writes.size(), 1u);
    EXPECT_EQ(ir->waitingStores(), 1u);
    // Ending the first transfer does two things in one call: key 3 leaves the queue, taking it
    // from 6 to 5, and the waiting request for key 4 is sent.
    files.writes[0].done(0);
    EXPECT_EQ(ir->queue.size(), 5u) << "the stored code left the queue";
    ASSERT_EQ(files.writes.size(), 2u) << "the waiting request went once the board was free";
    EXPECT_EQ(files.writes[1].body["keyId"], 4);
    EXPECT_EQ(ir->waitingStores(), 0u);
}

// The two codes share their remote, fan, mode and temperature. They differ in swing and in length,
// 200 against 201 values, so the size of the file tells which one was chosen.
TEST_F(Transmitter, AnAirConditionerStoreRequestIsMatchedByItsValuesNotTheSwing) {
    remote->isRaw = true;
    ir->sendCode(*remote, code(200), true, {.ac = true, .remoteId = 2345678, .fan = 1, .mode = 2, .temp = 24, .swing = false});
    ir->sendCode(*remote, code(201), true, {.ac = true, .remoteId = 2345678, .fan = 1, .mode = 2, .temp = 24, .swing = true});
    // The request carries neither a key id nor a swing, so both codes fit and the one queued first
    // wins.
    report(R"([{"id":61,"com":6,"remoteId":2345678,"fan":1,"mode":2,"st":1,"temp":24}])");
    ASSERT_EQ(files.writes.size(), 1u);
    EXPECT_EQ(files.writes[0].body["data"].size(), 200u) << "the older one";
    EXPECT_EQ(files.writes[0].body["swing"], false);
}

TEST_F(Transmitter, CapturesInPiecesAreJoinedOnceAndIgnoredWithoutAHandler) {
    report(R"([{"id":61,"com":2,"data":{"capturedId":5,"data":[1,2]},"append":0,"done":1}])");
    EXPECT_EQ(ir->capturedId, 0) << "no handler: nothing changes";
    EXPECT_TRUE(ir->capturedData.empty());

    QObject owner;
    std::vector<std::vector<std::int64_t>> got;
    // The handler is tied to owner and receives the joined values once, when a piece marked done
    // arrives.
    ir->onCaptured.set(&owner, [&](const Json&, const std::vector<std::int64_t>& c) { got.push_back(c); });
    report(R"([{"id":61,"com":2,"data":{"capturedId":5,"data":[1,2],"freq":38000},"append":0}])");
    report(R"([{"id":61,"com":2,"data":{"capturedId":6,"data":[3]},"append":1}])");
    // Recognised by its repeated capturedId. If it were joined again, the result would be 1, 2, 3,
    // 3, 4, 5.
    report(R"([{"id":61,"com":2,"data":{"capturedId":6,"data":[3]},"append":1}])");  // again: ignored
    report(R"([{"id":61,"com":2,"data":{"capturedId":7,"data":[4,5]},"append":1,"done":1}])");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<std::int64_t>{1, 2, 3, 4, 5}));

    // A handler whose dialog closed gets nothing.
    {
        // Destroyed at the end of this block, while the handler stays registered. Setting it also
        // replaced the earlier handler: owner is still alive, yet the count stays at 1.
        auto gone = std::make_unique<QObject>();
        ir->onCaptured.set(gone.get(), [&](const Json&, const std::vector<std::int64_t>& c) { got.push_back(c); });
    }
    report(R"([{"id":61,"com":2,"data":{"capturedId":8,"data":[9]},"done":1}])");
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(Transmitter, ACaptureGrowingPastItsBoundIsDropped) {
    test::SettingsGuard settings;
    // A limit of 4 is crossed by the second piece: 3 values are held and 2 more would make 5.
    settings.set("remotes.captureLimit", 4);
    QObject owner;
    int calls = 0;
    ir->onCaptured.set(&owner, [&](const Json&, const std::vector<std::int64_t>&) { ++calls; });
    test::LogCapture log;
    report(R"([{"id":61,"com":2,"data":{"capturedId":1,"data":[1,2,3]},"append":0}])");
    report(R"([{"id":61,"com":2,"data":{"capturedId":2,"data":[4,5]},"append":1}])");
    // The last piece fits the limit by itself, but its capture was already dropped, so the done
    // mark must not deliver a fragment.
    report(R"([{"id":61,"com":2,"data":{"capturedId":3,"data":[6]},"append":1,"done":1}])");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ir->capturedData.empty());
    EXPECT_TRUE(log.contains("past 4 values dropped")) << log.joined().toStdString();
    // The next capture starts afresh.
    report(R"([{"id":61,"com":2,"data":{"capturedId":4,"data":[7,8]},"done":1}])");
    EXPECT_EQ(calls, 1);
}

// Each report ends in one reply call, after the more specific handler if there is one. The
// recorded order proves both.
TEST_F(Transmitter, ReportsOfLearningStateAndTemperature) {
    QObject owner;
    std::vector<std::string> seen;
    ir->setLearn(*remote, true, false, &owner, [&](const Json& r) { seen.push_back("learn " + dumpCompact(r)); });
    ir->onAcState.set(&owner, [&](const Json& ac) { seen.push_back("ac " + dumpCompact(ac)); });
    ir->onReply.set(&owner, [&] { seen.push_back("reply"); });
    report(R"([{"id":61,"com":4,"enable":true}])");
    report(R"([{"id":61,"com":1,"ac":{"power":1,"temp":24}}])");
    // Rounded up, not to the nearest: 23.2 becomes 24. A report without com is still taken for its
    // temperature.
    report(R"([{"id":61,"temperature":23.2}])");
    EXPECT_EQ(ir->temperature, 24);
    report(R"([{"id":61,"com":9,"temperature":23}])");
    EXPECT_EQ(ir->temperature, 23);
    // The unreadable enable keeps the learn handler from being called and the unreadable
    // temperature leaves 23 in place, but the reply still comes.
    report(R"([{"id":61,"com":4,"enable":"x","temperature":"warm"}])");  // unreadable: handled as far as it reads
    EXPECT_EQ(ir->temperature, 23);
    EXPECT_EQ(seen, (std::vector<std::string>{R"(learn {"id":61,"com":4,"enable":true})", "reply",
                                              R"(ac {"power":1,"temp":24})", "reply", "reply", "reply", "reply"}));
}

// Progress goes from 1 when sent to 2 when confirmed, or to 3 when no confirmation comes, and then
// back to 0. Nothing moves by itself here: the test advances the clock and calls progressTick().
TEST_F(Transmitter, SendProgressOnTheClock) {
    std::vector<int> shown;
    QObject::connect(ir.get(), &UniversalRemote::progressChanged, [&](int p) { shown.push_back(p); });
    std::vector<int> second;
    QObject::connect(ir.get(), &UniversalRemote::progressChanged, [&](int p) { second.push_back(p); });

    ir->sendCode(*remote, {1}, false);
    clock.advance(1000);
    ir->progressTick();
    // This report is the board's confirmation, and the time until the return to 0 is counted from
    // it.
    report(R"([{"id":61,"com":12}])");
    EXPECT_EQ(ir->progress, 2);
    // One millisecond short of the 2000 a confirmation stays shown, so this tick must change
    // nothing.
    clock.advance(1999);
    ir->progressTick();
    EXPECT_EQ(ir->progress, 2);
    clock.advance(1);
    ir->progressTick();
    EXPECT_EQ(ir->progress, 0);

    ir->sendCode(*remote, {1}, false);
    // The whole wait of 4000 passes without a confirmation; the warning then stays for 2000 more.
    clock.advance(4000);
    ir->progressTick();
    EXPECT_EQ(ir->progress, 3) << "no confirmation";
    clock.advance(2000);
    ir->progressTick();
    EXPECT_EQ(ir->progress, 0);
    // Ticks that leave the value as it was emit nothing, so each step appears once.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 3, 0}));
    EXPECT_EQ(second, shown) << "every indicator follows";
}

TEST_F(Transmitter, ACodeThatCannotLeaveStillCallsBackAndWarns) {
    ir->device_id = 999;  // a board the building does not hold
    // Both device ids are replaced, so neither the item's own board nor the building's can be
    // found.
    building->device_id = 999;
    int called = 0;
    ir->sendCode(*remote, {1, 2}, false, {.callback = [&] { ++called; }});
    // The callback runs even though nothing could be sent, so a caller waiting on it is not left
    // hanging. Progress still starts at 1 and turns into the warning after 4000.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(ir->progress, 1);
    clock.advance(4000);
    ir->progressTick();
    EXPECT_EQ(ir->progress, 3);
}

TEST_F(Transmitter, WhoMayEditAirConditionerCodes) {
    for (const char* role : {"admin", "employee", "employee_devices", "agent"}) {
        user().role = QString::fromLatin1(role);
        EXPECT_TRUE(ir->hasAccessToEdit()) << role;
    }
    // A user with an empty role is refused like an ordinary one, so access has to be granted by
    // name.
    for (const char* role : {"user", "guest", ""}) {
        user().role = QString::fromLatin1(role);
        EXPECT_FALSE(ir->hasAccessToEdit()) << role;
    }
}

// A guest, by a guest login or by role, starts no learning, whatever screen
// asks; switching learning off still goes.
TEST_F(Transmitter, AGuestStartsNoLearning) {
    // Sets both marks together, so each case below has exactly one of them and shows that either
    // is enough.
    const auto asGuest = [this](bool login, const char* role) {
        user().guest = login;
        user().role = QString::fromLatin1(role);
    };
    struct Case {
        const char* who;
        bool login;
        const char* role;
    };
    for (const Case& c : {Case{"a guest login", true, "user"}, Case{"the guest role", false, "guest"}}) {
        SCOPED_TRACE(c.who);
        asGuest(c.login, c.role);
        QObject owner;
        test::LogCapture log;
        const std::size_t before = sent().size();
        EXPECT_FALSE(ir->setLearn(*remote, true, true, &owner, [](const Json&) {}));
        // The overload that takes a type in place of a remote has to refuse too, on the radio item
        // as well.
        EXPECT_FALSE(rf->setLearn(RemoteType::RF, true, false, &owner, [](const Json&) {}));
        EXPECT_EQ(sent().size(), before) << "nothing sent";
        EXPECT_TRUE(log.contains(QStringLiteral("a guest learns no code"))) << log.joined().toStdString();
        EXPECT_TRUE(ir->setLearn(*remote, false, true, &owner, [](const Json&) {}));
        // Exactly one packet more than before the refusals: the one that switches learning off.
        EXPECT_EQ(sent().size(), before + 1);
    }
    // The same call succeeds for an ordinary user, so the refusals above came from being a guest.
    asGuest(false, "user");
    QObject owner;
    EXPECT_TRUE(ir->setLearn(*remote, true, true, &owner, [](const Json&) {}));
}

TEST_F(Transmitter, WhileRecordingOnlyPressesLeaveAndTheyStillWarn) {
    // From here on the building is recording a scenario. Lists, learning and state requests report
    // false, and a click without a press sends nothing.
    building->scenarioMode = true;
    QObject owner;
    const std::size_t before = sent().size();
    EXPECT_FALSE(ir->sendRemotesList());
    EXPECT_FALSE(ir->setLearn(*remote, true, true, &owner, [](const Json&) {}));
    EXPECT_FALSE(ir->sendURRemoteStateRequest(2345678));
    ir->onClick(nullptr);
    EXPECT_EQ(sent().size(), before) << "neither sent nor taken into the scenario";

    ir->sendCode(*remote, {1, 2}, false, {.remoteId = 2345678});
    EXPECT_EQ(sent().size(), before + 1) << "the press goes to the transport, which records it";
    // The press started the usual progress, so a missing confirmation turns into the warning
    // during recording too.
    clock.advance(4000);
    ir->progressTick();
    EXPECT_EQ(ir->progress, 3);
}

}  // namespace

namespace {

// The demo's remotes read as this program reads them, and come back as the
// same text; each belongs to a transmitter of the demo, in its building.
TEST(RemoteDemo, TheDemosRemotesReadAndWriteBackUnchanged) {
    QFile f(test::testDataPath(QStringLiteral("demo/families/universal_remote.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto demo = parseJson(f.readAll().toStdString());
    ASSERT_TRUE(demo.has_value());
    // Item ids from all the demo's buildings together. A remote's building is checked separately,
    // by comparing its buildingId with the key it is listed under.
    std::set<std::int64_t> transmitters;
    for (const auto& [building, parts] : (*demo)["buildings"].items())
        for (const Json& i : parts["items"]) transmitters.insert(i["id"].get<std::int64_t>());
    int count = 0, learned = 0, ac = 0;
    for (const auto& [building, list] : (*demo)["remotes"].items())
        for (const Json& stored : list) {
            std::shared_ptr<URRemote> r;
            // Stops at the first remote that cannot be read, since r would be null below.
            ASSERT_NO_THROW(r = URRemote::fromJson(stored)) << dumpCompact(stored["name"]);
            EXPECT_EQ(r->toJson(), stored) << r->name.toStdString();
            EXPECT_EQ(std::to_string(r->buildingId), building);
            EXPECT_TRUE(transmitters.count(r->itemId)) << r->name.toStdString();
            ++count;
            ac += r->isAc();
            for (URKey* k : r->allKeys()) learned += !k->data.empty();
        }
    // These totals are tied to the demo file and must be updated when remotes are added to it or
    // removed.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ac, 2) << "a single- and a multi-mode air conditioner";
    // Counts keys that hold a code, so a demo whose keys lost their data fails even if it still
    // round-trips.
    EXPECT_GT(learned, 10);
}

}  // namespace

namespace {

// The row rule over the six alignments, empty and full rows included.
TEST(RemoteRows, TheTwelveUnitRowRule) {
    // Builds a row from an alignment and widths alone; the rule under test needs nothing else from
    // a group.
    auto row = [](RowAlign a, std::vector<std::int64_t> flexes) {
        URRow r;
        r.align = a;
        for (auto f : flexes) {
            URLayout l;
            l.flex = f;
            r.layouts.push_back(l);
        }
        return r;
    };
    using C = std::vector<RowCell>;
    // A cell is a group's index and its width, and the index -1 marks a spacer.
    const RowCell s5{-1, 5}, s10{-1, 10}, s3{-1, 3}, s6{-1, 6}, s12{-1, 12};
    // The space left of twelve units goes to spacers. Centring widths 3 and 4 leaves 5, halved to
    // 2 on each side, so one unit stays unused. spaceBetween puts both halves after the first
    // group: 3 and 3 leave 6, given as two spacers of 3, and a lone group of 2 is followed by 5
    // and 5. When nothing is left, or widths such as 10 and 6 exceed twelve, there are no spacers
    // and the groups keep their widths.
    struct {
        RowAlign align;
        std::vector<std::int64_t> flexes;
        C cells;
    } cases[] = {
        {RowAlign::start, {2}, {{0, 2}, s10}},
        {RowAlign::end, {2}, {s10, {0, 2}}},
        {RowAlign::center, {2}, {s5, {0, 2}, s5}},
        {RowAlign::spaceAround, {2}, {s5, {0, 2}, s5}},
        {RowAlign::spaceEvenly, {2}, {s5, {0, 2}, s5}},
        {RowAlign::spaceBetween, {3, 3}, {{0, 3}, s3, s3, {1, 3}}},
        {RowAlign::spaceBetween, {2}, {{0, 2}, s5, s5}},
        {RowAlign::center, {3, 4}, {{-1, 2}, {0, 3}, {1, 4}, {-1, 2}}},
        {RowAlign::center, {2, 2, 2, 2, 2, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {RowAlign::spaceBetween, {12}, {{0, 12}}},
        {RowAlign::start, {10, 6}, {{0, 10}, {1, 6}}},
        // Rows without groups: the spacers alone, whatever the alignment.
        {RowAlign::start, {}, {s12}},
        {RowAlign::end, {}, {s12}},
        {RowAlign::center, {}, {s6, s6}},
        {RowAlign::spaceBetween, {}, {s6, s6}},
        {RowAlign::spaceAround, {}, {s6, s6}},
        {RowAlign::spaceEvenly, {}, {s6, s6}},
    };
    for (const auto& c : cases) {
        const URRow r = row(c.align, c.flexes);
        EXPECT_EQ(rowCells(r), c.cells) << name(c.align).toStdString() << " with " << c.flexes.size() << " groups";
    }
}

}  // namespace
