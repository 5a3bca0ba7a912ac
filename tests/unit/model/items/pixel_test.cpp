// Pixel strips on a board: rows from the options and the compact options,
// reports (program lists, references, the play acknowledgement, guarded
// types), the five telegrams, and program records with their files: the
// key order and value forms written, the tolerant reading of what a board
// hands back, fresh ids, and save and load through a stand-in transfer
// (refusals, failures, unsafe ids).
#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_files.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/log_capture.h"
#include "support/pixel_transfer_standin.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace mahal;

namespace {

// The user has five strips of item type 27, so one login covers the good and the refused options:
// 12 is the full case with two rows on device 9, 13 and 14 carry the other known types and no
// rows, and 15 and 16 must not become items. The tests rely on these ids and on the name "Hall",
// which turns up in the save messages.
Json pixelUser() {
    return test::familyUser(Json::parse(R"([{"id": 27, "name": "Pixel", "persian_name": "p", "dt": 1, "ot": 27, "log": 0}])"),
                            Json::parse(R"([{"id": 12, "item_type_id": 27, "name": "Hall",
                   "options": {"type": "rgb", "start_sensor_id": 40, "color_sequence": "GRB",
                     "devices": [{"id": 3, "device_id": 9, "pixel_start": 0, "pixel_count": 60, "is_backward": 0},
                                 {"id": 4, "device_id": 9, "pixel_start": 60, "pixel_count": 30, "is_backward": 1}]}},
                  {"id": 13, "item_type_id": 27, "options": {"type": "single"}},
                  {"id": 14, "item_type_id": 27, "options": {"type": "singleColor"}},
                  {"id": 15, "item_type_id": 27, "options": {"type": "neon"}},
                  {"id": 16, "item_type_id": 27,
                   "options": {"devices": [{"id": 1, "device_id": 1, "pixel_start": 0, "pixel_count": 5}]}}])"));
}

// The current language for a scope.
struct PixelLanguage {
    // The destructor sets Persian, not the language that was current before, so scopes of this
    // kind cannot be nested. Anything whose text is checked has to happen while the object is
    // alive, because the setting is global and the other checks expect Persian.
    explicit PixelLanguage(Language l) { AppLocalizations::setCurrent(l); }
    ~PixelLanguage() { AppLocalizations::setCurrent(Language::Fa); }
};

// A stand-in for the board's file transfer (it keeps what was asked and
// lets the test end each transfer), its snackbars without a title.
struct FakeTransfer : test::PixelTransferStandIn {
    FakeTransfer() { expectUntitledMessages = true; }
};

// Each test starts from a fresh login with strip 12 in hand. The assertions in SetUp are fatal, so
// a login that yields no board or no strip ends the test before its body can use a null pointer.
class PixelStrip : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(pixelUser());
        ASSERT_TRUE(board);
        strip = item<Pixel>(12);
        ASSERT_TRUE(strip);
    }
    // A program without an id shows as "?" instead of being left out, so a list of the wrong
    // length or with a missing id fails the comparison visibly.
    std::vector<QString> programIds() const {
        std::vector<QString> out;
        for (const auto& p : strip->programs) out.push_back(p->id.value_or(QStringLiteral("?")));
        return out;
    }

    // Fixed time makes program ids predictable: Monday is day 1 and 10:00 is 10 * 3600 = 36000
    // seconds into the day, which gives "136000".
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};  // a Monday
    std::shared_ptr<Pixel> strip;
};

TEST_F(PixelStrip, OptionsGiveTypesRowsAndTheCompactOptions) {
    EXPECT_EQ(strip->type, PixelType::rgb);
    // The folder is derived from the item id. Program files are addressed as this text plus the
    // program id, so the closing slash matters.
    EXPECT_EQ(strip->folder, QStringLiteral("/0:/Pixel_12/"));
    ASSERT_EQ(strip->devices.size(), 2u);
    const PixelRow& second = strip->devices[1];
    EXPECT_EQ(second.id, 4);
    // The row number is the place in the list counted from 1, not the row's own id: the second row
    // has id 4 and number 2. The Persian title of the first row uses the same count.
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.deviceId, 9);
    EXPECT_EQ(second.pixelStart, 60);
    EXPECT_EQ(second.pixelCount, 30);
    EXPECT_EQ(strip->devices[0].title, QStringLiteral("ردیف 1"));  // Persian is the default
    // The board gets short keys: "device_id" becomes "dId", "pixel_start" "ps", "pixel_count" "pc"
    // and "is_backward" "b". A sensor that is not set is written as null, not left out. The
    // comparison is on text, so key order counts too.
    EXPECT_EQ(dumpCompact(*strip->generateOptions()),
              R"({"start":40,"end":null,"type":"rgb","color_sequence":"GRB","devices":[)"
              R"({"id":3,"dId":9,"ps":0,"pc":60,"b":0},{"id":4,"dId":9,"ps":60,"pc":30,"b":1}]})");

    EXPECT_EQ(item<Pixel>(13)->type, PixelType::dim);
    EXPECT_EQ(item<Pixel>(14)->type, PixelType::singleColor);
    EXPECT_FALSE(item<Pixel>(15)) << "an unknown type leaves the strip out";
    EXPECT_FALSE(item<Pixel>(16)) << "a row without \"is_backward\" leaves the strip out";
    EXPECT_FALSE(item<Pixel>(13)->generateOptions()) << "no rows, no compact options";
}

TEST_F(PixelStrip, EveryActionSendsItsTelegramAndChangesNothing) {
    // The cases run in order on one strip that has had no report, so each packet is built from the
    // initial values. That is also how leftovers would show: the timeout case sends 5000, yet the
    // configuration sent after it has 10000 again. Giving a brightness or a colour sends "st" 1
    // even where the state passed is 0, and asking for program mode with an empty list sends
    // false.
    struct {
        const char* what;
        std::function<void()> action;
        const char* packet;
    } cases[] = {
        {"tap while off", [&] { strip->onClick(nullptr); }, R"({"id":12,"com":2,"st":1,"br":100,"r":255,"g":255,"b":255})"},
        {"brightness switches on", [&] { strip->sendOnOffCommand(0, 40); },
         R"({"id":12,"com":2,"st":1,"br":40,"r":255,"g":255,"b":255})"},
        {"colour switches on", [&] { strip->sendOnOffCommand(std::nullopt, std::nullopt, 0xFF102030u); },
         R"({"id":12,"com":2,"st":1,"br":100,"r":16,"g":32,"b":48})"},
        {"stop programs", [&] { strip->sendOnOffCommand(0); }, R"({"id":12,"com":2,"st":0,"br":100,"r":255,"g":255,"b":255})"},
        {"timeout", [&] { strip->sendConfigOutputCommand({.timeout = 5000}); },
         R"({"id":12,"com":1,"sensorState":0,"stepDelay":5,"timeout":5000,"deactiveTime":0,"on_br":100,"off_br":0,)"
         R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"","endProgram":"",)"
         R"("programMode":false,"effect":0,"st":0,"r":255,"g":255,"b":255,"br":100})"},
        {"program mode without programs", [&] { strip->changeProgramMode(true); },
         R"({"id":12,"com":1,"sensorState":0,"stepDelay":5,"timeout":10000,"deactiveTime":0,"on_br":100,"off_br":0,)"
         R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"","endProgram":"",)"
         R"("programMode":false,"effect":0,"st":0,"r":255,"g":255,"b":255,"br":100})"},
        {"list", [&] { strip->getPixelPrograms(); }, R"({"id":12,"com":4})"},
        {"play", [&] { strip->playProgram("136000"); }, R"({"id":12,"pId":"136000","com":22})"},
        {"delete", [&] { strip->deleteProgram("136000"); }, R"({"id":12,"pId":"136000","com":23})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet) << c.what;
    }
    // One telegram per action: a second one sent before the expected packet would slip past the
    // check of the last one, but not past this count.
    EXPECT_EQ(packets().size(), std::size(cases));
    // The strip still has its initial state after all these commands; the values change when the
    // board reports them.
    EXPECT_EQ(strip->st, 0);
    EXPECT_EQ(strip->br, 100);

    // With a listed program, reported state and references, the
    // configuration carries them.
    report(R"([{"id":12,"st":1,"r":1,"g":2,"b":3,"br":70,"effect":19,"sensorState":1,)"
           R"("programs":[{"id":136000,"name":"A"},{"id":"2","name":"B"}],"startProgram":"2","programMode":true}])");
    // The first program id was reported as a number and the second as text; the reference "2"
    // finds its program and goes out as text. With a program listed, the mode is now sent as true.
    strip->changeProgramMode(true);
    EXPECT_EQ(lastSent(),
              R"({"id":12,"com":1,"sensorState":1,"stepDelay":5,"timeout":10000,"deactiveTime":0,"on_br":100,"off_br":0,)"
              R"("on_color":4294967295,"off_color":4278190080,"defaultProgram":"","startProgram":"2","endProgram":"",)"
              R"("programMode":true,"effect":19,"st":1,"r":1,"g":2,"b":3,"br":70})");
    // The reported state is 1, so the tap asks for 0, and it carries the reported brightness and
    // colour instead of the defaults.
    strip->onClick(nullptr);
    EXPECT_EQ(lastSent(), R"({"id":12,"com":2,"st":0,"br":70,"r":1,"g":2,"b":3})");
    strip->onLongClick(nullptr);
    const auto all = packets();
    // A long press ends with two telegrams, the program list first and the state request last, so
    // the check counts back from the end of everything sent so far.
    EXPECT_EQ(all[all.size() - 2], R"({"id":12,"com":4})");
    EXPECT_EQ(all.back(), R"({"id":12,"com":7})");
}

TEST_F(PixelStrip, ReportsApplyInOrderAndSkipOnlyWhatTheySay) {
    FakeTransfer files;
    // Colours come in two forms: separate channels for the current one, where 300 & 255 = 44 =
    // 0x2C, and whole ARGB numbers for the on and off colours, where 4278255360 is 0xFF00FF00. The
    // whole packet causes a single redraw.
    report(R"([{"id":12,"reset":1,"st":1,"r":300,"g":1,"b":2,"on_color":4278255360,"off_color":4294901760,)"
           R"("stepDelay":9,"timeout":3000,"deactiveTime":7,"on_br":80,"off_br":10,"effect":20,"effectsCount":5}])");
    EXPECT_EQ(strip->st, 1) << "\"st\" after \"reset\" wins";
    EXPECT_EQ(strip->color, 0xFF2C0102u) << "channels are taken modulo 256";
    EXPECT_EQ(strip->onColor, 0xFF00FF00u);
    EXPECT_EQ(strip->offColor, 0xFFFF0000u);
    EXPECT_EQ(strip->stepDelay, 9);
    EXPECT_EQ(strip->timeout, 3000);
    EXPECT_EQ(strip->deactiveTime, 7);
    EXPECT_EQ(strip->onBr, 80);
    EXPECT_EQ(strip->offBr, 10);
    EXPECT_EQ(strip->effect, 0) << "effect 20 is outside the twenty";
    EXPECT_EQ(strip->effectsCount, 5);
    EXPECT_EQ(redraws[12], 1);

    report(R"([{"id":12,"r":9,"b":9,"effect":19,"effectsCount":"x"}])");
    EXPECT_EQ(strip->color, 0xFF2C0102u) << "without \"g\" the colour stays";
    EXPECT_EQ(strip->effect, 19);
    EXPECT_EQ(strip->effectsCount, 5);
    // Effects are numbered from 0 to 19 but titled from 1, so effect 19 reads as 20.
    EXPECT_EQ(pixelEffectTitle(19), QStringLiteral("افکت 20"));

    // Lists: replaced, appended, references resolved after the list and
    // kept as the old entries when the list is replaced.
    report(R"([{"id":12,"programs":[{"id":1,"name":"A"},{"id":2,"name":"B"}],"defaultProgram":2}])");
    EXPECT_EQ(programIds(), (std::vector<QString>{"1", "2"}));
    ASSERT_TRUE(strip->defaultProgram);
    EXPECT_EQ(strip->defaultProgram->name, QStringLiteral("B"));
    EXPECT_EQ(strip->defaultProgram->title, QStringLiteral("B"));
    EXPECT_EQ(strip->defaultProgram->item, 12);
    // Keeping the pointer lets the later checks compare identity: the reference must be the very
    // same object even after a list without that program has replaced the old one.
    const PixelProgramPtr oldDefault = strip->defaultProgram;
    report(R"([{"id":12,"programs":[{"id":3,"name":"C"}],"append":1,"defaultProgram":""}])");
    EXPECT_EQ(programIds(), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(strip->defaultProgram, oldDefault) << "an empty id keeps the reference";
    // Without "append" the new list replaces all three entries. No program "9" is listed, so the
    // end reference stays null, while the default one still holds program B.
    report(R"([{"id":12,"programs":[{"id":4,"name":"D"}],"endProgram":"9"}])");
    EXPECT_EQ(programIds(), (std::vector<QString>{"4"}));
    EXPECT_EQ(strip->defaultProgram, oldDefault);
    EXPECT_FALSE(strip->endProgram);

    // The play acknowledgement, also under "users" which changes nothing.
    const int before = redraws[12];
    report(R"([{"id":12,"users":[1],"st":0,"com":22,"pId":4}])");
    EXPECT_EQ(strip->st, 1);
    ASSERT_EQ(files.messages.size(), 1u);
    EXPECT_EQ(files.messages[0], QStringLiteral("برنامه D اجرا شد"));
    EXPECT_EQ(redraws[12], before + 1);
    {
        PixelLanguage en(Language::En);
        report(R"([{"id":12,"com":22,"pId":"77"}])");
        // An id that is not in the list is still acknowledged, with an empty name, hence the two
        // spaces in the text.
        EXPECT_EQ(files.messages.back(), QStringLiteral("Program  run Successfully"));
    }

    // A wrong type drops the rest: no acknowledgement, no redraw.
    const int shown = int(files.messages.size()), drawn = redraws[12];
    report(R"([{"id":12,"st":0,"br":"x","timeout":1,"com":22,"pId":4}])");
    EXPECT_EQ(strip->st, 0) << "what came before stays";
    EXPECT_EQ(strip->timeout, 3000);
    EXPECT_EQ(int(files.messages.size()), shown);
    EXPECT_EQ(redraws[12], drawn);
    // A bad name in one entry leaves the old list untouched rather than half replaced, and the
    // effect count after it is not read.
    report(R"([{"id":12,"programs":[{"id":5,"name":7}],"effectsCount":9}])");
    EXPECT_EQ(programIds(), (std::vector<QString>{"4"}));
    EXPECT_EQ(strip->effectsCount, 5);
}

TEST_F(PixelStrip, ProgramIdsFromTheBoardThatWouldLeaveTheFolderAreDropped) {
    FakeTransfer files;
    test::LogCapture log;
    // The id becomes the last part of a file path, so an id with a slash, a backslash or nothing
    // in it is dropped while its good neighbour "136000" is kept. The default reference names a
    // dropped program and therefore finds nothing.
    report(R"([{"id":12,"programs":[{"id":"../../Scenes/1","name":"x"},{"id":"a/b","name":"y"},)"
           R"({"id":"a\\b","name":"z"},{"id":"","name":"e"},{"id":"136000","name":"ok"}],"defaultProgram":"a/b"}])");
    EXPECT_EQ(programIds(), (std::vector<QString>{"136000"}));
    EXPECT_FALSE(strip->defaultProgram);
    EXPECT_TRUE(log.contains(QStringLiteral("unusable id")));
    // A report of a thousand such entries says so in one line.
    log.clear();
    std::string many = R"([{"id":12,"programs":[)";
    for (int i = 0; i < 1000; ++i) many += R"({"id":"../)" + std::to_string(i) + R"(","name":"n"},)";
    many += R"({"id":"7","name":"ok"}]}])";
    report(many);
    EXPECT_EQ(programIds(), (std::vector<QString>{"7"}));
    EXPECT_EQ(log.lines().filter(QStringLiteral("unusable id")).size(), 1) << log.lines().size();
    EXPECT_TRUE(log.contains(QStringLiteral("1000 program(s)")));
    // Neither are such ids read or written.
    EXPECT_FALSE(strip->loadProgram(QStringLiteral(".."), [](PixelProgram) {}));
    PixelProgram bad(12, QStringLiteral("A"), QStringLiteral("../x"));
    EXPECT_FALSE(strip->saveProgram(bad, [] {}));
    EXPECT_TRUE(files.writes.empty());
    EXPECT_TRUE(files.reads.empty());
}

TEST(PixelProgramRecord, ANewProgramIsWrittenInItsKeyOrderAndForms) {
    // A new program has "rc" -1, whereas a file that lacks the key is read as 1, so the writer has
    // to put it out each time.
    PixelProgram p(12, QStringLiteral("A"), QStringLiteral("136000"));
    EXPECT_EQ(p.fileText(), QByteArray(R"({"id":"136000","item":12,"name":"A","repeat":false,"rc":-1,"delay":0,)"
                                       R"("endBr":0,"endColor":4278190080,"rows":[]})"));
    PixelRowProgram rgb;
    rgb.deviceId = 9;
    rgb.rowId = 3;
    rgb.min = 0;
    rgb.max = 60;
    // Copying the row first means the two differ only in kind, so the text below shows what kind
    // decides: an RGB row ends with two colours written as texts, a dim row with two brightness
    // numbers. The program's own "endColor" stays a number.
    PixelRowProgram dim = rgb;
    dim.kind = PixelRowProgram::Kind::Dim;
    p.rows = {rgb, dim};
    EXPECT_EQ(dumpCompact(p.toJson()["rows"]),
              R"([{"dId":9,"rId":3,"dOn":0,"dur":1000,"dir":0,"tr":0,"rc":1,"rd":0,"dOff":0,"min":0,"max":60,)"
              R"("offColor":"4278190080","onColor":"4294967295"},)"
              R"({"dId":9,"rId":3,"dOn":0,"dur":1000,"dir":0,"tr":0,"rc":1,"rd":0,"dOff":0,"min":0,"max":60,)"
              R"("offBr":0,"onBr":100}])");

    // Read back, every field agrees (the colours from their texts).
    p.repeat = true;
    p.rc = 3;
    p.delay = 250;
    p.endBr = 40;
    p.endColor = 0xFF123456u;
    p.rows[0].onColor = 0xFFABCDEFu;
    p.rows[1].onBr = 55;
    p.name = QStringLiteral("نور");
    // The three zero bytes stand behind the closing brace and must be ignored. Comparing the
    // written text again covers the fields in one go, including the Persian name and the colours
    // that pass through text.
    const PixelProgram back = PixelProgram::fromFile(p.fileText() + QByteArray(3, '\0'));
    EXPECT_EQ(back.fileText(), p.fileText());
    EXPECT_EQ(back.title, QStringLiteral("نور"));
    EXPECT_EQ(back.rows[0].kind, PixelRowProgram::Kind::Rgb);
    EXPECT_EQ(back.rows[0].onColor, 0xFFABCDEFu);
    EXPECT_EQ(back.rows[1].kind, PixelRowProgram::Kind::Dim);
}

TEST(PixelProgramRecord, FilesAreReadTolerantlyWhereTheFormAllowsAndRefusedOtherwise) {
    const PixelProgram p = PixelProgram::fromFile(QByteArray(
        R"(  {"id":"5","name":"A","repeat":false,"delay":0,"endBr":0,"endColor":4278190080}
)"));
    EXPECT_EQ(p.id, QStringLiteral("5"));
    EXPECT_EQ(p.rc, 1) << "a file without \"rc\"";
    EXPECT_EQ(p.item, 0);
    EXPECT_TRUE(p.rows.empty());

    // This row has both brightness values and also a colour text; the brightness values decide, so
    // it is read as dim. Its missing "rc" and "rd" become 1 and 0.
    const PixelProgram mixed = PixelProgram::fromFile(QByteArray(
        R"({"name":"A","repeat":false,"delay":0,"endBr":0,"endColor":0,"rows":[)"
        R"({"dId":1,"rId":1,"min":0,"max":5,"dir":0,"dur":1,"dOn":0,"tr":0,"dOff":0,"onBr":7,"offBr":1,"onColor":"1"}]})"));
    EXPECT_FALSE(mixed.id) << "no \"id\", no id";
    ASSERT_EQ(mixed.rows.size(), 1u);
    EXPECT_EQ(mixed.rows[0].kind, PixelRowProgram::Kind::Dim);
    EXPECT_EQ(mixed.rows[0].rc, 1);
    EXPECT_EQ(mixed.rows[0].rd, 0);

    // Text that is no JSON, a wrong outer form, wrong value types, incomplete rows and invalid
    // UTF-8 must all end in the same exception type, so a caller has one kind to catch. Row
    // colours have to be texts: the number 4294967295 is refused there, although "endColor" is a
    // number.
    const char* refused[] = {
        "",
        "no brace at all",
        R"([{"name":"A"}])",
        R"({"name":1,"repeat":false,"delay":0,"endBr":0,"endColor":0})",
        R"({"name":"A","repeat":0,"delay":0,"endBr":0,"endColor":0})",
        R"({"name":"A","repeat":false,"delay":"0","endBr":0,"endColor":0})",
        R"({"name":"A","repeat":false,"delay":0,"endBr":0,"endColor":0,"rows":[1]})",
        R"({"name":"A","repeat":false,"delay":0,"endBr":0,"endColor":0,"rows":[{"dId":1}]})",
        R"({"name":"A","repeat":false,"delay":0,"endBr":0,"endColor":0,"rows":[{"dId":1,"rId":1,"min":0,"max":5,)"
        R"("dir":0,"dur":1,"dOn":0,"tr":0,"dOff":0,"onColor":4294967295,"offColor":"0"}]})",
        "{\"name\":\"\xff\xfe\",\"repeat\":false,\"delay\":0,\"endBr\":0,\"endColor\":0}",
    };
    for (const char* text : refused) EXPECT_THROW(PixelProgram::fromFile(QByteArray(text)), JsonTypeError) << text;
}

TEST(PixelProgramRecord, IdsComeFromTheClockAndStepPastTakenOnes) {
    // The id is the weekday, Monday 1 to Sunday 7, followed by the seconds since midnight without
    // padding. Sunday at 00:00:07 therefore gives "77".
    EXPECT_EQ(PixelProgram::clockId(QDateTime(QDate(2026, 3, 2), QTime(10, 0))), QStringLiteral("136000"));
    EXPECT_EQ(PixelProgram::clockId(QDateTime(QDate(2026, 3, 8), QTime(0, 0, 7))), QStringLiteral("77"));
    PixelProgram p(1, QStringLiteral("A"), QStringLiteral("x"));
    const QDateTime at(QDate(2026, 3, 2), QTime(10, 0));
    p.generateId({QStringLiteral("136000"), QStringLiteral("136001")}, at);
    EXPECT_EQ(p.id, QStringLiteral("136002"));
    // Sunday's last second steps into Monday.
    p.generateId({QStringLiteral("786399")}, QDateTime(QDate(2026, 3, 8), QTime(23, 59, 59)));
    EXPECT_EQ(p.id, QStringLiteral("10"));
}

TEST_F(PixelStrip, ProgramsAreSavedAndLoadedThroughTheTransfer) {
    FakeTransfer files;
    report(R"([{"id":12,"programs":[{"id":"136000","name":"A"}]}])");
    // Made in the same second as a listed program, a new one gets its own id.
    PixelProgram fresh = strip->newProgram(QStringLiteral("B"));
    EXPECT_EQ(fresh.id, QStringLiteral("136001"));
    EXPECT_EQ(fresh.item, 12);

    int saved = 0;
    // Emptied so that the packet checks below see only what saving sends.
    sender.sent.clear();
    // True means only that the transfer has begun. The callback, the message and the list request
    // wait until it ends, as the checks before and after done(0) show.
    ASSERT_TRUE(strip->saveProgram(fresh, [&] { ++saved; }));
    EXPECT_FALSE(strip->saveProgram(fresh, [&] { ++saved; })) << "the same file is still being sent";
    ASSERT_EQ(files.writes.size(), 1u);
    EXPECT_EQ(files.writes[0].path, QStringLiteral("/0:/Pixel_12/136001"));
    EXPECT_EQ(files.writes[0].bytes, fresh.fileText());
    EXPECT_TRUE(packets().empty());
    files.writes[0].done(0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(lastSent(), R"({"id":12,"com":4})") << "the board lists its programs again";
    EXPECT_EQ(files.messages.back(), QStringLiteral("برنامه Hall با موفقیت ذخیره شد"));

    // A failed upload is no save: the user is told, the editor stays.
    {
        PixelLanguage ar(Language::Ar);
        // The first transfer has ended, so the same path is accepted again. The failure text is
        // chosen when the transfer ends, which is why done(9) is called inside the language scope.
        ASSERT_TRUE(strip->saveProgram(fresh, [&] { ++saved; }));
        files.writes.back().done(9);
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(files.messages.back(), QStringLiteral("فشل حفظ برنامج Hall"));
    // Still the one list request from the successful save: a failed one does not ask the board
    // again.
    EXPECT_EQ(packets().size(), 1u);

    PixelProgram noId = PixelProgram::fromJson(
        Json::parse(R"({"name":"A","repeat":false,"delay":0,"endBr":0,"endColor":0})"));
    // Without an id there is no file name to write to, so the save is refused at once.
    EXPECT_FALSE(strip->saveProgram(noId, [] {}));

    // Loading: the file's bytes up to the last "}", or nothing at all.
    std::vector<PixelProgram> loaded;
    ASSERT_TRUE(strip->loadProgram(QStringLiteral("136001"), [&](PixelProgram p) { loaded.push_back(p); }));
    ASSERT_EQ(files.reads.size(), 1u);
    EXPECT_EQ(files.reads[0].path, QStringLiteral("/0:/Pixel_12/136001"));
    files.reads[0].received(fresh.fileText() + "\r\n");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, QStringLiteral("B"));
    test::LogCapture log;
    // A file cut off in the middle has no closing brace. The callback is not run, so the caller
    // never gets a half-filled program, and the log is the only trace checked here.
    files.reads[0].received("{\"name\":");
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("not read")));
}

}  // namespace
