// The GSM module and the voice recorder on their board: the module's
// report read key by key in its order and stopped at a bad key, the hex
// answers (UTF-8, UCS-2, and UCS-2 whose bytes also read as UTF-8 with
// control characters), each telegram exactly, nothing sent while the
// building records a scene; the recorder's list replaced by each report,
// its delete, and an upload that ends on the board's word or after 20 s
// without progress on the program's clock.
#include "core/clock.h"
#include "core/json.h"
#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/items/security/voice_recorder.h"
#include "support/family_world.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Drives the module and recorder models through a simulated login: packets go in as JSON text
// through report(), and the effects are read from the items' fields, the redraw counters and the
// log of sent telegrams. The fixture holds two modules, one with a number in its options and one
// without, and one recorder. Uploads builds on it and puts its own function in the
// RecordingTransfer table, so a test plays the board by calling the captured done and progress
// callbacks. Time moves by hand: a test advances the clock first, then calls tickUpload() to let a
// stall show.
class GsmWorld : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 20, "name": "GSM", "persian_name": "g", "dt": 20, "ot": 20, "log": 0},
                            {"id": 43, "name": "Recorder", "persian_name": "r", "dt": 43, "ot": 43, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 20, "options": {"mobile": "0912"}},
                            {"id": 62, "item_type_id": 20},
                            {"id": 63, "item_type_id": 43}])")));
    }
    std::shared_ptr<Gsm> gsm() const { return item<Gsm>(61); }
    std::shared_ptr<VoiceRecorder> recorder() const { return item<VoiceRecorder>(63); }
};

TEST_F(GsmWorld, TheModuleTakesItsNumberFromItsOptions) {
    EXPECT_EQ(gsm()->mobile, QStringLiteral("0912"));
    EXPECT_EQ(item<Gsm>(62)->mobile, QString());
    EXPECT_TRUE(gsm()->enableInternet);
}

TEST_F(GsmWorld, AReportIsReadInItsOrderAndStopsAtABadKey) {
    report(R"([{"id":61,"signal":17,"enableInternet":2,"isOk":true,"registered":false,"mqtt":true,"simState":1,
               "operator":"Op","com":4,"state":0,"result":"plain","hexResult":"0041"}])");
    EXPECT_EQ(gsm()->signal, 17);
    EXPECT_FALSE(gsm()->enableInternet) << "2 is not 1";
    EXPECT_EQ(gsm()->operatorName, QStringLiteral("Op"));
    // "0041" is the bytes 00 41, one UCS-2 unit, so "A" replaces the "plain" sent in the same
    // packet.
    EXPECT_EQ(gsm()->result, QStringLiteral("A")) << "the hex answer wins over the plain one";
    EXPECT_EQ(redraws[61], 1);
    EXPECT_EQ(redraws[62], 0) << "only the reporting module redraws";

    // A bad value ends the packet there: what came before stays, no redraw.
    struct Case {
        const char* packet;
        std::int64_t signal;
        QString operatorName;
    } cases[] = {
        {R"({"id":61,"signal":5,"registered":1,"operator":"X"})", 5, QStringLiteral("Op")},
        {R"({"id":61,"signal":"6","operator":"X"})", 5, QStringLiteral("Op")},
        {R"({"id":61,"signal":7,"operator":"Y","hexResult":"414"})", 7, QStringLiteral("Y")},
        {R"({"id":61,"signal":8,"operator":"Z","hexResult":"4G"})", 8, QStringLiteral("Z")},
    };
    // The cases form a chain and can't be reordered: signal and operator carry over from one to
    // the next. The first stops at "registered", where 1 is not a boolean, so signal becomes 5 but
    // the operator stays "Op". The second fails at "signal" itself and leaves that 5. The last two
    // get as far as the hex answer, which fails on three digits and on the letter G.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        // Zeroed for each case, so the check below counts this packet's redraws alone.
        redraws[61] = 0;
        report(std::string("[") + c.packet + "]");
        EXPECT_EQ(gsm()->signal, c.signal);
        EXPECT_EQ(gsm()->operatorName, c.operatorName);
        EXPECT_EQ(gsm()->result, QStringLiteral("A")) << "the answer before stays";
        EXPECT_EQ(redraws[61], 0);
    }
}

// UTF-8 is tried first, and UCS-2 takes over when the UTF-8 text is invalid or holds control
// characters that the UCS-2 reading lacks. The bytes 06 27 06 44 are valid UTF-8 with two
// controls, but as pairs they give U+0627 U+0644. The result is nullopt for text that is not pairs
// of hex digits; "FF" is good hex that decodes neither way, and gives an empty text instead.
TEST(GsmHex, AnswersDecodeAsUtf8OrUcs2) {
    struct Case {
        const char* hex;
        std::optional<QString> text;
    } cases[] = {
        {"41", QStringLiteral("A")},
        {"", QString()},
        {"48656C6C6F0A", QStringLiteral("Hello\n")},              // UTF-8 with a line feed stays UTF-8
        {"D8B3D984D8A7D985", QStringLiteral("سلام")},               // UTF-8 Persian
        {"06CC", QString(QChar(0x06CC))},                            // not UTF-8: UCS-2
        {"06270644", QStringLiteral("ال")},                          // UTF-8 full of controls: UCS-2
        {"0041", QStringLiteral("A")},                               // a NUL in UTF-8: UCS-2
        {"0633064406270645", QStringLiteral("سلام")},               // UCS-2 Persian
        {"410042", QString(QStringLiteral("A")) + QChar(0) + QStringLiteral("B")},  // odd count: UTF-8 kept
        {"FF", QString()},                                           // neither
        {"0001", QString(QChar(0)) + QChar(1)},                      // controls either way: UTF-8 kept
        {"abc", std::nullopt},
        {"zz", std::nullopt},
        {"+1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(Gsm::hexToString(QString::fromLatin1(c.hex)), c.text);
    }
    // One byte can't fill a 16-bit unit, so this helper reports failure itself rather than
    // returning a shortened text.
    EXPECT_EQ(Gsm::decodeUCS2Bytes(QByteArray("\x06", 1)), std::nullopt);
}

TEST_F(GsmWorld, EachTelegramGoesExactlyAndNoneWhileTheBuildingRecords) {
    gsm()->onClick(nullptr);
    gsm()->sendUssd(QStringLiteral("*140*11#"), 1);
    gsm()->sendUssd(QString(), 0);
    gsm()->sendConfig(false);
    gsm()->sendConfig(true);
    // The whole list is compared, so an extra telegram or a changed order fails as well. The
    // booleans of sendConfig travel as 0 and 1.
    EXPECT_EQ(packets(), (std::vector<std::string>{
                             R"({"id":61,"com":4})",
                             R"({"id":61,"com":5,"ussd":"*140*11#","cancel":1})",
                             R"({"id":61,"com":5,"ussd":"","cancel":0})",
                             R"({"id":61,"enableInternet":0,"com":2})",
                             R"({"id":61,"enableInternet":1,"com":2})",
                         }));
    building->scenarioMode = true;
    gsm()->onClick(nullptr);
    gsm()->sendUssd(QStringLiteral("*140#"), 1);
    gsm()->sendConfig(false);
    recorder()->fullStateRequest();
    // The log still holds the five packets from above, so a count of 5 means the four calls made
    // while recording added nothing.
    EXPECT_EQ(packets().size(), 5u);
    building->scenarioMode = false;
}

TEST_F(GsmWorld, TheRecordersListIsTheBoardsLastAndADeleteOnlyAsks) {
    report(R"([{"id":63,"files":[{"name":"a.mp3"},{"name":"ب.mp3"}]}])");
    EXPECT_EQ(recorder()->recordingNames(), (std::vector<QString>{QStringLiteral("a.mp3"), QStringLiteral("ب.mp3")}));
    EXPECT_EQ(redraws[63], 1);
    report(R"([{"id":63}])");
    EXPECT_EQ(recorder()->files.size(), 2u) << "a report without files changes nothing";
    // The first entry is good and the second has no "name". The new list is not applied up to the
    // bad entry; the one already held stays.
    report(R"([{"id":63,"files":[{"name":"a.mp3"},{"title":"x"}]}])");
    EXPECT_EQ(recorder()->files.size(), 2u) << "a bad entry drops the whole list";

    recorder()->deleteRecording(QStringLiteral("a.mp3"));
    const auto deletes = sender.ofType(CommandTypes::COMM_FTP_DELETE_FILES);
    ASSERT_EQ(deletes.size(), 1u);
    // The 42 characters end just after the closing bracket of "files", so whatever follows in the
    // payload is left open.
    EXPECT_EQ(dumpCompact(deletes[0].json).substr(0, 42), R"({"path":"/0:/recorders/","files":["a.mp3"])");
    // The name stays listed after the request; the list follows the board's reports, not the
    // delete call.
    EXPECT_EQ(recorder()->files.size(), 2u);
}

class Uploads : public GsmWorld {
protected:
    void SetUp() override {
        GsmWorld::SetUp();
        // Copied before the replacement below. The lambda captures this fixture, so TearDown must
        // put the old entry back before the fixture is gone.
        saved = test::table<RecordingTransfer>();
        test::table<RecordingTransfer>().send = [this](KnxDevice& b, const QString& path, const QByteArray& bytes,
                                                       std::function<void(int)> d, std::function<void(int)> p) {
            board_ = &b;
            paths.push_back(path);
            sentBytes = bytes;
            done = std::move(d);
            progress = std::move(p);
            // Read when an upload starts, so a test sets it before calling saveRecording().
            return started;
        };
    }
    void TearDown() override { test::table<RecordingTransfer>() = saved; }

    RecordingTransfer saved;
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    KnxDevice* board_ = nullptr;
    std::vector<QString> paths;
    QByteArray sentBytes;
    // Each send overwrites both, so they belong to the latest upload.
    std::function<void(int)> done, progress;
    bool started = true;
    std::vector<bool> outcomes;
};

TEST_F(Uploads, DoneAsksForTheListAndAStallEndsFalseTwentySecondsAfterTheLastProgress) {
    recorder()->saveRecording(QStringLiteral("x.mp3"), "ID3", [this](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(paths, std::vector<QString>{QStringLiteral("/0:/recorders/x.mp3")});
    EXPECT_EQ(board_, board);
    EXPECT_EQ(sentBytes, QByteArray("ID3"));
    done(0);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_TRUE(recorder()->uploaded);
    EXPECT_EQ(lastSent(), R"({"id":63,"com":7})");

    // A long upload whose progress moves goes on; 20 s of nothing ends it.
    recorder()->saveRecording(QStringLiteral("y.mp3"), "ID3", [this](bool ok) { outcomes.push_back(ok); });
    // The five steps add up to 75 s, well past the limit, yet no gap between progress and tick
    // reaches 20 s, so the upload lives on.
    for (int i = 0; i < 5; ++i) {
        clock.advance(15000);
        progress(10 * i);
        recorder()->tickUpload();
    }
    EXPECT_EQ(outcomes.size(), 1u);
    // One millisecond short of the limit, counted from the last progress. The next millisecond
    // makes exactly 20000 and ends the upload, so the limit itself already counts as a stall.
    clock.advance(19999);
    recorder()->tickUpload();
    EXPECT_EQ(outcomes.size(), 1u);
    clock.advance(1);
    recorder()->tickUpload();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    // It was true after x.mp3, so the flag doesn't survive a later upload that fails.
    EXPECT_FALSE(recorder()->uploaded);
    done(0);  // the board's late word changes nothing
    EXPECT_EQ(outcomes.size(), 2u);

    // Refused by the board; one that never started ends as a stall.
    recorder()->saveRecording(QStringLiteral("z.mp3"), "ID3", [this](bool ok) { outcomes.push_back(ok); });
    // Code 0 meant success above; 1 ends the upload with false, with no tick needed.
    done(1);
    started = false;
    recorder()->saveRecording(QStringLiteral("w.mp3"), "ID3", [this](bool ok) { outcomes.push_back(ok); });
    clock.advance(VoiceRecorder::kUploadIdleMs);
    recorder()->tickUpload();
    // One outcome for each of the four uploads, in order: done, stalled, refused, not started.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false, false}));
}

TEST_F(Uploads, ARecorderWithoutABoardFailsAtOnce) {
    Item generic;
    generic.id = 99;
    generic.building_id = building->id;
    generic.device_id = 4242;
    VoiceRecorder orphan(generic);
    // No tick and no clock step follow, so the callback has to run within this call, and the
    // transfer function is not reached.
    orphan.saveRecording(QStringLiteral("x.mp3"), "ID3", [this](bool ok) { outcomes.push_back(ok); });
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(paths.empty());
}

}  // namespace
