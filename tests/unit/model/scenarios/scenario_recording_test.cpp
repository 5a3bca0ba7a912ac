// Recording into a scene (the merging rule, previews, remote presses, music
// steps) and reading its file back (the cleaning, the wait on the program's
// clock, what a failed read leaves), with a stand-in for the file transfer;
// the real transfer against the board peer is in the road tests.
#include "core/clock.h"
#include "core/json.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/music_player/volume.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "model/scenarios/scene_files.h"
#include "model/user.h"
#include "support/log_capture.h"
#include "support/model_support.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace mahal;

namespace scene_recording_test {

// Takes any JSON value, so a test can also pass entries that are not objects.
Json list(std::initializer_list<const char*> packets) {
    Json a = Json::array();
    for (const char* p : packets) a.push_back(Json::parse(p));
    return a;
}

// Gives the packets as text in their stored order, so one comparison covers order, keys and the
// spelling of numbers: 2.0 is told apart from 2.
std::vector<std::string> dumps(const Scenario& s) {
    std::vector<std::string> out;
    for (const Json& p : s.packets) out.push_back(dumpCompact(p));
    return out;
}

// The fixture user's first building, logged in; item 502 is a light.
class Recording : public ::testing::Test {
protected:
    // release() hands the user over to the shared_ptr, which is then its only owner.
    Recording() : login(std::shared_ptr<User>(User::fromJson(test::fixtureJson(), test::families()).release())) {}
    Building& home() { return *login.user().buildings[0]; }
    KnxDevice& main() { return *home().getDevice(); }
    test::LoggedIn login;
};

// A file transfer that holds its reads for the test to answer.
struct HeldReads {
    // One request waiting for its answer. A test ends it through answer() or fail(), which call
    // one of the two callbacks.
    struct Read {
        QString path;
        std::function<void(QByteArray)> received;
        std::function<void(int)> failed;
    };
    // The real table is copied in the initializer list, before the body replaces its receive
    // function. The lambda captures this, so the object must stay in place for as long as the
    // replacement is installed.
    HeldReads() : saved(test::table<SceneFileTransfer>()) {
        test::table<SceneFileTransfer>().receive = [this](KnxDevice&, const QString& path,
                                                          std::function<void(QByteArray)> r, std::function<void(int)> f) {
            // A path already held is refused and the new callbacks are dropped, so the second
            // caller can get no answer from this transfer.
            for (const Read& read : reads)
                if (read.path == path) return false;  // that file is on its way
            reads.push_back({path, std::move(r), std::move(f)});
            return true;
        };
        // The clock stands still from here and moves only when a test advances it, so a time limit
        // can be checked to the millisecond.
        Clock::setForTest(QDateTime::fromSecsSinceEpoch(1765000000));
    }
    // The table must be restored, or receive would go on pointing at a destroyed object. Loads
    // still waiting and the test clock are dropped too, so the next test does not inherit them.
    ~HeldReads() {
        test::table<SceneFileTransfer>() = saved;
        scene_loads::clear(mahal::test::engine().session());
        Clock::useSystemClock();
    }
    // Answers the oldest read, and needs at least one to be held. The entry leaves the list before
    // its callback runs, so a callback that asks for the same path again is not refused.
    void answer(const QByteArray& bytes) {
        Read r = std::move(reads.front());
        reads.erase(reads.begin());
        r.received(bytes);
    }
    // Works in the same order and under the same condition as answer(), but through the failure
    // callback.
    void fail() {
        Read r = std::move(reads.front());
        reads.erase(reads.begin());
        r.failed(2);
    }
    SceneFileTransfer saved;
    std::vector<Read> reads;
};

}  // namespace scene_recording_test

using namespace scene_recording_test;

// A new packet does not overwrite the old one in place: the earlier packet of that item and
// command goes and the new one is added at the end. That is why the light's com 2 ends up behind
// com 3 and both remote presses.
TEST_F(Recording, OnePacketPerItemAndCommand_EveryRemotePressInOrder_AndEachIsPreviewed) {
    Scenario& scene = *home().recordingScenario;
    Item& light = *home().findItem(502);
    auto* onOff = dynamic_cast<OnOffItem*>(&light);
    ASSERT_NE(onOff, nullptr);
    // Counts the light's refreshes: its three packets give 3, and the presses of item 77 add none.
    int refreshed = 0;
    light.addViewCallback(static_cast<const QObject*>(nullptr), [&] { ++refreshed; });

    scene.handlePackets(list({R"({"id":502,"com":2,"st":1,"br":40})"}), main());
    EXPECT_EQ(onOff->st(), 1) << "the preview";
    scene.handlePackets(list({R"({"id":502,"com":3,"colour":5})"}), main());
    scene.handlePackets(list({R"({"id":77,"com":1,"remoteId":1234567,"code":"A1"})",
                              R"({"id":77,"com":1,"remoteId":1234567,"code":"A1"})"}),
                        main());
    // 2.0 counts as the same command as 2, so this replaces the first packet, while the stored
    // text keeps its 2.0.
    scene.handlePackets(list({R"({"id":502,"com":2.0,"st":0,"br":40})"}), main());
    EXPECT_EQ(onOff->st(), 0);
    EXPECT_EQ(dumps(scene), (std::vector<std::string>{R"({"id":502,"com":3,"colour":5})",
                                                       R"({"id":77,"com":1,"remoteId":1234567,"code":"A1"})",
                                                       R"({"id":77,"com":1,"remoteId":1234567,"code":"A1"})",
                                                       R"({"id":502,"com":2.0,"st":0,"br":40})"}));
    EXPECT_EQ(refreshed, 3);

    // A later telegram of the remote's item without "remoteId" takes the presses
    // of the same "com" with it, as any telegram of that item and command.
    scene.handlePackets(list({R"({"id":77,"com":1,"x":0})"}), main());
    // Four packets were held; both presses go and one telegram comes, 4 - 2 + 1 = 3.
    EXPECT_EQ(scene.packets.size(), 3u);

    // Not objects: dropped; an item the building lacks: kept, not shown.
    test::LogCapture log;
    // Only the bare 5 is dropped. The packet without an "id" is kept like the one of the unknown
    // item, so 3 + 2 = 5.
    scene.handlePackets(list({R"(5)", R"({"id":4040,"com":2})", R"({"com":2})"}), main());
    EXPECT_EQ(scene.packets.size(), 5u);
    EXPECT_TRUE(log.contains(QStringLiteral("not an object")));
}

TEST_F(Recording, WhatIsRecordedIsACopy_AndAReadSceneMergesLikeARecordedOne) {
    Json packets = list({R"({"id":502,"com":2,"st":1})"});
    Scenario scene;
    scene.handlePackets(packets, main());
    // Changed after recording; a scene sharing this value with the caller would now hold 9.
    packets[0]["st"] = 9;
    EXPECT_EQ(scene.packets.front()["st"], 1);

    // The packets of a file (duplicates included) go when the same item and
    // command is recorded again.
    auto read = Scenario::fromJson(Json::parse(
        R"({"id":"5","packets":[{"id":502,"com":2,"st":1},{"id":9,"com":2},{"id":502,"com":2,"st":0}]})"));
    // Both earlier packets of item 502 with com 2 go, not just the first one found. Item 9 moves
    // up and the new packet follows it.
    read->handlePackets(list({R"({"id":502,"com":2,"st":1,"br":7})"}), main());
    EXPECT_EQ(dumps(*read), (std::vector<std::string>{R"({"id":9,"com":2})", R"({"id":502,"com":2,"st":1,"br":7})"}));
    // A copy of the scene records on its own.
    Scenario copy = *read;
    copy.handlePackets(list({R"({"id":9,"com":2,"st":1})"}), main());
    EXPECT_EQ(read->packets.size(), 2u);
    EXPECT_EQ(dumps(copy), (std::vector<std::string>{R"({"id":502,"com":2,"st":1,"br":7})", R"({"id":9,"com":2,"st":1})"}));
}

TEST_F(Recording, RemovingARemoteDropsItsPressesOnlyAndClearsItsPreview) {
    Scenario scene;
    // Two remotes send on the same item and command, so only "remoteId" tells their presses apart.
    scene.handlePackets(list({R"({"id":77,"com":1,"remoteId":1234567,"code":"A1"})",
                              R"({"id":502,"com":2,"st":1})",
                              R"({"id":77,"com":1,"remoteId":7654321,"code":"B"})",
                              R"({"id":77,"com":1,"remoteId":1234567,"code":"A2"})"}),
                        main());
    URRemote remote(home(), 77, QStringLiteral("TV"));
    // The remote's id is text while the packets carry a number, so the match has to be by value.
    remote.id = QStringLiteral("1234567");
    Item& item = *home().findItem(502);
    int cleared = 0;
    item.addViewCallback(static_cast<const QObject*>(nullptr), [&] { ++cleared; });
    // The remote decides which packets go; the item passed with it only gets its preview cleared.
    // Its own packet, id 502, therefore stays.
    scene.removeRemotePackets(remote, item);
    EXPECT_EQ(dumps(scene), (std::vector<std::string>{R"({"id":502,"com":2,"st":1})",
                                                       R"({"id":77,"com":1,"remoteId":7654321,"code":"B"})"}));
    EXPECT_EQ(cleared, 1) << "the item was told its empty state";
}

TEST(SceneMusic, SyncReplacesTheStepOfTheSamePlayerAndPort_AndRebuildsHasMusic) {
    const Volume v;
    auto step = [&](std::int64_t player, std::int64_t port, const char* dir) {
        return std::make_shared<ScenarioMusic>(player, port, v, QString::fromUtf8(dir), ScenarioMusic::kRepeatAll, false);
    };
    Scenario s;
    s.syncMusic(step(12, 1, "a"));
    s.syncMusic(step(12, 2, "b"));
    s.syncMusic(step(30, 1, "c"));
    // One entry for each step, not for each player, so 12 appears twice.
    EXPECT_EQ(s.hasMusic, (std::vector<std::int64_t>{12, 12, 30}));
    const auto again = step(12, 2, "d");
    // Player 12 on port 2 already has step "b". It is removed and "d" is added at the end, so "c"
    // moves up to index 1 and hasMusic becomes 12, 30, 12.
    s.syncMusic(again);
    ASSERT_EQ(s.music.size(), 3u);
    EXPECT_EQ(s.music[0]->dir, QStringLiteral("a"));
    EXPECT_EQ(s.music[1]->dir, QStringLiteral("c"));
    EXPECT_EQ(s.music[2], again) << "the step itself, not a copy";
    EXPECT_EQ(s.hasMusic, (std::vector<std::int64_t>{12, 30, 12}));
}

TEST(SceneFile, TheTextIsCutAfterItsLastBraceAndCleanedOfNulAndBackspace) {
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    // The cut looks for the last brace and does not check that it matches. In the fourth case the
    // length 14 ends the bytes at the NUL: ten of JSON, two spaces, a stray brace and the NUL, and
    // the stray brace is kept. Spaces before the text go as well, a backspace inside a string is
    // removed, and text without a brace becomes empty.
    const Case cases[] = {
        {QByteArray("{\"id\":\"19\"}") + QByteArray(5, '\0') + "   ", R"({"id":"19"})"},
        {"  {\"a\":1}\n\x01garbage", R"({"a":1})"},
        {QByteArray("{\"a\":\"x\b\"}\b\b"), R"({"a":"x"})"},
        {QByteArray("{\"a\":[{}]}  }\0}", 14), R"({"a":[{}]}  })"},
        {"no brace at all", ""},
        {"", ""},
        {"{\"name\":\"شب\"}", "{\"name\":\"شب\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanSceneFileText(c.bytes), QString::fromUtf8(c.text)) << c.bytes.toStdString();
}

TEST_F(Recording, AnAsyncReadAppliesTheFileAndCompletesOnItsArrival) {
    HeldReads transfer;
    // The file below has no size, so 88 would survive a merge; replacing the whole record gives 0.
    auto scene = Scenario::fromJson(Json::parse(R"({"id":"330605","name":"list name","size":88})"));
    std::vector<QString> done;
    scene->loadScenarioAsync(main(), [&](const QString& t) { done.push_back(t); });
    ASSERT_EQ(transfer.reads.size(), 1u);
    EXPECT_EQ(transfer.reads[0].path, QStringLiteral("/0:/Scenes/330605"));

    // A second read of the same file starts nothing.
    std::vector<QString> second;
    // The transfer refuses this path while the first read is held. The caller is not told at once:
    // its callback stays with its wait.
    scene->loadScenarioAsync(main(), [&](const QString& t) { second.push_back(t); });
    EXPECT_EQ(transfer.reads.size(), 1u);

    const QByteArray file = R"({"id":"330605","name":"Night","packets":[{"id":502,"com":2,"st":1}]})";
    transfer.answer(file + QByteArray(3, '\0'));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], QString::fromUtf8(file));
    EXPECT_TRUE(scene->loaded);
    EXPECT_EQ(scene->name, QStringLiteral("Night"));
    EXPECT_EQ(scene->size, 0) << "the file's values, whole";
    EXPECT_EQ(scene->packets.size(), 1u);

    // The second caller waits out its time and gets nothing.
    EXPECT_TRUE(second.empty());
    // A tick one millisecond before the limit must leave the wait running, and a tick exactly at
    // the limit must end it.
    Clock::advanceForTest(Scenario::kLoadTimeoutMs - 1);
    scene_loads::tick(mahal::test::engine().session());
    EXPECT_TRUE(second.empty());
    Clock::advanceForTest(1);
    scene_loads::tick(mahal::test::engine().session());
    EXPECT_EQ(second, std::vector<QString>{QString()});
    // Neither wait is left: the first ended when the file arrived, the second when its time was
    // up.
    EXPECT_EQ(scene_loads::running(test::table<file_loads::Waits>()), 0);
}

TEST_F(Recording, AFailedReadLeavesTheRecordAsItWasAndCompletesEmptyAfterTenSeconds) {
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: the board reports a failure
    };
    // The cases fail at different stages. "NoBrace" is left empty by the cleaning, and "[{}]" is
    // cut to "[{}", which is no longer JSON. "AStepThatFails" parses, but its step lacks required
    // keys; its usable name "x" must not reach the record either.
    const Case cases[] = {{"MissingFile", {}},
                          {"NotJson", "{\"id\":\"19\",\"packets\":[}"},
                          {"NoBrace", "garbage"},
                          {"AStepThatFails", R"({"id":"19","name":"x","music":[{"id":1}]})"},
                          {"NotAnObject", "[{}]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so its clock, held reads and waits do not run over into the
        // next.
        HeldReads transfer;
        auto scene = Scenario::fromJson(Json::parse(R"({"id":"19","name":"listed"})"));
        std::vector<QString> done;
        scene->loadScenarioAsync(main(), [&](const QString& t) { done.push_back(t); });
        ASSERT_EQ(transfer.reads.size(), 1u);
        if (c.bytes.isEmpty()) transfer.fail();
        else transfer.answer(c.bytes);
        // A failure is not passed on at once. The caller hears of it when the time limit ends the
        // wait, just as if no answer had come.
        EXPECT_TRUE(done.empty());
        EXPECT_FALSE(scene->loaded) << "a read that failed marks nothing read";
        EXPECT_EQ(scene->name, QStringLiteral("listed"));
        Clock::advanceForTest(Scenario::kLoadTimeoutMs);
        scene_loads::tick(mahal::test::engine().session());
        // Comparing the whole list also proves that the callback ran exactly once.
        EXPECT_EQ(done, std::vector<QString>{QString()});
        EXPECT_FALSE(scene->loaded);
    }
}

TEST_F(Recording, AnIdThatIsNoSceneIdNamesNoBoardFile) {
    HeldReads transfer;
    // Only ASCII digits count: the last entry is 19 in Arabic-Indic digits, which a Unicode digit
    // test such as QChar::isDigit would accept. The fourth has 13 digits, one more than the
    // longest id accepted below.
    for (const char* id : {"../db.json", "", "12a", "1234567890123", " 19", "١٩"}) {
        auto scene = std::make_shared<Scenario>();
        scene->id = QString::fromUtf8(id);
        // Captured anew for each id, so the message found belongs to this one.
        test::LogCapture log;
        EXPECT_FALSE(scene->loadScenario(main(), [](const QString&) {})) << id;
        EXPECT_TRUE(scene->filePath().isEmpty()) << id;
        EXPECT_TRUE(log.contains(QStringLiteral("no scene id"))) << id;
    }
    EXPECT_TRUE(transfer.reads.empty());
    for (const char* id : {"1", "786399", "123456789012"}) EXPECT_TRUE(isSceneId(QString::fromUtf8(id))) << id;
}
