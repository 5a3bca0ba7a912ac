// The meter families' models on a board: the multi-meter's configuration
// map, prefixes and names; the level meter's sensors from the options and
// their board-database form; the lux meter's calibration map; the range
// meter's options telegram; the power manager's limit telegrams and their
// voltage conversion; and how each reads its reports (numbers where reals
// are expected, ignored or dropping types, the keys applied before a bad
// one).
#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/power/power.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/log_capture.h"
#include "support/family_world.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace mahal;

namespace {

// The current language for a scope; Persian again after it.
struct MetersLanguage {
    explicit MetersLanguage(Language l) { AppLocalizations::setCurrent(l); }
    // Sets Persian, not the language that was current before. Nested scopes would therefore leave
    // the outer one in Persian once the inner one ends.
    ~MetersLanguage() { AppLocalizations::setCurrent(Language::Fa); }
};

// Items 62 and 66 to 70 are level meters that differ in their options: a first input, none, no
// options at all, and three with a bad value. Tests look them up by these ids, so changing a
// record changes what its test proves.
Json metersUser() {
    return test::familyUser(Json::parse(R"([{"id": 9, "name": "POWER", "persian_name": "p", "dt": 1, "ot": 9, "log": 0},
                    {"id": 32, "name": "LuxMeter", "persian_name": "l", "dt": 1, "ot": 32, "log": 0},
                    {"id": 33, "name": "RangeMeter", "persian_name": "r", "dt": 1, "ot": 33, "log": 0},
                    {"id": 35, "name": "MultiMeter", "persian_name": "m", "dt": 1, "ot": 35, "log": 0},
                    {"id": 44, "name": "LevelMeter", "persian_name": "t", "dt": 1, "ot": 44, "log": 0}])"),
                            Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 35},
                  {"id": 62, "building_id": 5, "device_id": 7, "item_type_id": 44,
                   "options": {"first_input": 5, "sensors": [{"percent": 20}, {"percent": 80.5}]}},
                  {"id": 63, "building_id": 5, "device_id": 7, "item_type_id": 32},
                  {"id": 64, "building_id": 5, "device_id": 7, "item_type_id": 33},
                  {"id": 65, "building_id": 5, "device_id": 7, "item_type_id": 9},
                  {"id": 66, "building_id": 5, "device_id": 7, "item_type_id": 44,
                   "options": {"sensors": [{"percent": 10}, {"percent": 50}, {"percent": 90}]}},
                  {"id": 67, "building_id": 5, "device_id": 7, "item_type_id": 44},
                  {"id": 68, "building_id": 5, "device_id": 7, "item_type_id": 44,
                   "options": {"sensors": [{"percent": 30}, {"level": 1}, {"percent": 70}]}},
                  {"id": 69, "building_id": 5, "device_id": 7, "item_type_id": 44,
                   "options": {"first_input": "2", "sensors": [{"percent": 30}]}},
                  {"id": 70, "building_id": 5, "device_id": 7, "item_type_id": 44,
                   "options": {"sensors": [{"percent": 30}, 4]}}])"));
}

class Meters : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        logIn(metersUser());
        ASSERT_TRUE(board);
        multi = item<MultiMeter>(61);
        tank = item<LevelMeter>(62);
        lux = item<LuxMeter>(63);
        range = item<RangeMeter>(64);
        power = item<Power>(65);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_TRUE(multi && tank && lux && range && power);
    }

    // As a member it is built before SetUp runs, so the login already sees the fixed time.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    std::shared_ptr<MultiMeter> multi;
    std::shared_ptr<LevelMeter> tank;
    std::shared_ptr<LuxMeter> lux;
    std::shared_ptr<RangeMeter> range;
    std::shared_ptr<Power> power;
};

// An action sends a request and does not touch the item; the fields change when the board reports.
// The multi-meter sends its whole configuration each time, with the fields not named in the call
// filled from the item: with just the type given, ac 0, range 1.0 and both maxima of 100.0 come
// from there. Range limits are cut toward zero, so 20.9 goes as 20 and -180.7 as -180, not -181.
// The power limits go out exactly as passed, so the caller has to convert them first.
TEST_F(Meters, EveryActionSendsItsTelegramExactlyAndLeavesTheItemAsItWas) {
    struct {
        const char* what;
        std::function<void()> action;
        const char* packet;
    } cases[] = {
        {"multi-meter quantity", [&] { multi->sendUpdateConfig({.type = MultiMeter::kVoltage}); },
         R"({"id":61,"com":1,"type":1,"ac":0,"range":1.0,"max":100.0,"max_display":100.0})"},
        {"multi-meter supply", [&] { multi->sendUpdateConfig({.ac = 1}); },
         R"({"id":61,"com":1,"type":0,"ac":1,"range":1.0,"max":100.0,"max_display":100.0})"},
        {"multi-meter ratio", [&] { multi->sendUpdateConfig({.range = 5.0, .max = 200.5}); },
         R"({"id":61,"com":1,"type":0,"ac":0,"range":5.0,"max":200.5,"max_display":100.0})"},
        {"multi-meter full scale", [&] { multi->sendUpdateConfig({.maxDisplay = 50.25}); },
         R"({"id":61,"com":1,"type":0,"ac":0,"range":1.0,"max":100.0,"max_display":50.25})"},
        {"lux calibration", [&] { lux->sendCalibration(-6); }, R"({"id":63,"com":1,"offset":-6})"},
        {"range options, fractions dropped", [&] { range->sendOptionsCommand(false, true, 90000, 20.9, -180.7); },
         R"({"id":64,"com":1,"min":20,"max":-180,"auto":false,"output":true,"timeout":90000})"},
        {"range auto", [&] { range->sendOptionsCommand(true, false, 0, 1, 100); },
         R"({"id":64,"com":1,"min":1,"max":100,"auto":true,"output":false,"timeout":0})"},
        {"voltage read", [&] { power->sendRequestStatusCommand(); }, R"({"id":65,"com":17})"},
        {"high limit", [&] { power->setHighVoltage(30); }, R"({"id":65,"com":3,"volt":30})"},
        {"low limit", [&] { power->setLowVoltage(40); }, R"({"id":65,"com":4,"volt":40})"},
    };
    for (const auto& c : cases) {
        c.action();
        EXPECT_EQ(lastSent(), c.packet) << c.what;
    }
    // As many packets as actions, so none of them sent a second telegram that lastSent() would
    // hide.
    EXPECT_EQ(packets().size(), std::size(cases));
    // These are the values from before the actions, although the calls above asked for voltage, a
    // full scale of 50.25, an offset of -6 and a high limit.
    EXPECT_EQ(multi->type, MultiMeter::kCurrent);
    EXPECT_EQ(multi->ac, 0);
    EXPECT_EQ(multi->maxDisplay, 100.0);
    EXPECT_EQ(lux->offset, 0);
    EXPECT_EQ(range->min, 0);
    EXPECT_TRUE(range->output);
    EXPECT_EQ(power->high, 250);

    // The rest of the configuration comes from what the board reported.
    report(R"([{"id":61,"type":2,"ac":1,"range":2,"max":40,"max_display":300}])");
    // Only max is given. The range reported as the whole number 2 goes back out as 2.0, since the
    // item holds it as a real.
    multi->sendUpdateConfig({.max = 80.0});
    EXPECT_EQ(lastSent(), R"({"id":61,"com":1,"type":2,"ac":1,"range":2.0,"max":80.0,"max_display":300.0})");
}

TEST_F(Meters, PowerLimitsTravelAsTheirDistanceFrom220Volts) {
    struct {
        std::int64_t limit, volt;
    } cases[] = {{250, 30}, {245, 25}, {230, 10}, {271, 51}, {220, 0}, {180, 40}, {190, 30}, {170, 50}, {213, 7}};
    // The sign is lost: 250 and 190 both give 30. The telegram's "com", 3 for the high limit and 4
    // for the low one, tells the board which side of 220 is meant.
    for (const auto& c : cases) EXPECT_EQ(Power::voltFromLimit(c.limit), c.volt) << c.limit;
}

TEST_F(Meters, MultiMeterPrefixesAndNamesInEachLanguage) {
    struct {
        std::int64_t type, ac;
        const char* prefix;
        const char* faUnit;
        const char* enUnit;
        const char* faType;
        const char* enType;
    } cases[] = {
        {0, 0, "A --", "آمپر", "amper", "جریان", "Current"},
        {1, 1, "V ~", "ولت", "volt", "ولتاژ", "Voltage"},
        {2, 0, "W --", "وات", "watt", "توان", "Power"},
        {2, 5, "W ~", "وات", "watt", "توان", "Power"},
        {7, 1, "", "", "", "", ""},
        {-1, 0, "", "", "", "", ""},
    };
    // The fields are set directly, without a report, so values no report in this test sends, such
    // as type 7 or -1, can be tried. An unknown type gives empty texts, even with ac set. Any ac
    // other than 0 in the table reads as "~", as the row with 5 shows.
    for (const auto& c : cases) {
        multi->type = c.type;
        multi->ac = c.ac;
        EXPECT_EQ(multi->getPrefix(), QString::fromUtf8(c.prefix)) << c.type;
        {
            MetersLanguage fa(Language::Fa);
            EXPECT_EQ(multi->getPrefixName(), QString::fromUtf8(c.faUnit)) << c.type;
            EXPECT_EQ(multi->getType(), QString::fromUtf8(c.faType)) << c.type;
        }
        // Arabic has no words of its own here and gets the English ones.
        for (Language l : {Language::En, Language::Ar}) {
            MetersLanguage other(l);
            EXPECT_EQ(multi->getPrefixName(), QString::fromUtf8(c.enUnit)) << c.type;
            EXPECT_EQ(multi->getType(), QString::fromUtf8(c.enType)) << c.type;
        }
    }
    multi->type = 0;
    multi->ac = 0;
    multi->val = 12.0;
    // The value is written with two decimals, so 12 becomes 12.00 and 231.4 becomes 231.40,
    // followed by the prefix.
    EXPECT_EQ(multi->readingText(), QStringLiteral("12.00 A --"));
    multi->type = 1;
    multi->ac = 1;
    multi->val = 231.4;
    EXPECT_EQ(multi->readingText(), QStringLiteral("231.40 V ~"));
}

TEST_F(Meters, MultiMeterReportsTakeAnyNumberForRealsAndOpenTheSettingsOnlyAfterTheFirst) {
    // Set before the first report, so that the false from canConfigure() below comes from the
    // missing report and not from a missing right.
    building->isAdmin = true;
    EXPECT_TRUE(multi->awaitingFirstReport);
    EXPECT_FALSE(multi->canConfigure());
    report(R"([{"id":61,"other":1}])");
    EXPECT_TRUE(multi->awaitingFirstReport) << "no key of its own";
    EXPECT_EQ(redraws[61], 1) << "the views refresh also without a key";

    // A whole number is accepted where a real is expected, and one known key is enough to end the
    // wait.
    report(R"([{"id":61,"val":12}])");
    EXPECT_EQ(multi->val, 12.0);
    EXPECT_FALSE(multi->awaitingFirstReport);
    EXPECT_TRUE(multi->canConfigure());
    building->isAdmin = false;
    // The right is looked up at the moment of asking; no new report is needed for the change to
    // count.
    EXPECT_FALSE(multi->canConfigure());

    report(R"([{"id":61,"val":3.5,"type":1,"ac":1,"range":2,"max":400.5,"max_display":250}])");
    EXPECT_EQ(multi->val, 3.5);
    EXPECT_EQ(multi->type, 1);
    EXPECT_EQ(multi->ac, 1);
    EXPECT_EQ(multi->range, 2.0);
    EXPECT_EQ(multi->max, 400.5);
    EXPECT_EQ(multi->maxDisplay, 250.0);

    // "type" must be an integer: the keys before it stay, no redraw.
    test::LogCapture log;
    const int before = redraws[61];
    // "val" is read before "type", so 9 is kept. The fraction then ends the packet, and ac stays 1
    // although 0 was sent.
    report(R"([{"id":61,"val":9,"type":1.5,"ac":0}])");
    EXPECT_EQ(multi->val, 9.0);
    report(R"([{"id":61,"max_display":"x","val":1}])");
    EXPECT_EQ(multi->val, 1.0) << "read in the meter's key order: \"val\" before \"max_display\"";
    EXPECT_EQ(multi->type, 1);
    EXPECT_EQ(multi->ac, 1);
    EXPECT_EQ(multi->maxDisplay, 250.0);
    EXPECT_EQ(redraws[61], before);
}

// A sensor's id is the first input plus its position, so an input of 5 gives 5 and 6. The board's
// form keeps that first input and the bare percentages.
TEST_F(Meters, LevelMeterSensorsFromTheOptionsAndTheirBoardForm) {
    ASSERT_EQ(tank->sensors.size(), 2u);
    EXPECT_EQ(tank->sensors[0].toJson(), Json::parse(R"({"id":5,"percentage":20.0})"));
    // Compared as text, which also fixes how the number is written; comparing parsed values would
    // let 20 and 20.0 pass as equal.
    EXPECT_EQ(dumpCompact(tank->sensors[1].toJson()), R"({"id":6,"percentage":80.5})");
    EXPECT_EQ(dumpCompact(*tank->generateOptions()), R"({"first_input":5,"sensors":[20.0,80.5]})");

    auto numbered = item<LevelMeter>(66);
    ASSERT_EQ(numbered->sensors.size(), 3u);
    EXPECT_EQ(numbered->sensors[0].id, 1) << "numbered from 1 without a first input";
    EXPECT_EQ(numbered->sensors[2].id, 3);
    EXPECT_EQ(dumpCompact(*numbered->generateOptions()), R"({"first_input":1,"sensors":[10.0,50.0,90.0]})");

    auto bare = item<LevelMeter>(67);
    EXPECT_TRUE(bare->sensors.empty());
    // The result has to be tested before it is dereferenced, as a meter without options yields
    // none.
    EXPECT_FALSE(bare->generateOptions()) << "no options, no board-database options";

    // A bad entry stops the list there; the sensors before it stay.
    struct {
        std::int64_t id;
        std::size_t kept;
    } bad[] = {{68, 1}, {69, 0}, {70, 1}};
    // 68 stops at the entry without "percent", so the good 70 after it is lost too. 69 has a text
    // as first input and fails before the first sensor. 70 stops at an entry that is a plain
    // number.
    for (const auto& b : bad) EXPECT_EQ(item<LevelMeter>(b.id)->sensors.size(), b.kept) << b.id;
}

// The meter writes its options first, or {} if it has none, and then one closing line: the number
// built, or the error. Without options there is no closing line. A "sensors" value that is not a
// list counts as zero sensors built, not as an error.
TEST_F(Meters, LevelMeterTellsTheConsoleWhatItBuiltFromTheOptions) {
    struct Case {
        const char* options;  // nullptr: none
        QStringList lines;    // the level meter's console lines, in order
        QString failurePrefix;  // the last line begins so, the error after it
    };
    const QString failed = QStringLiteral("❌ خطا در ساخت سنسورها: ");
    const Case cases[] = {
        {R"({"first_input":5,"sensors":[{"percent":20},{"percent":80.5}]})",
         {QStringLiteral(R"(LevelMeter: {"first_input":5,"sensors":[{"percent":20},{"percent":80.5}]})"),
          QStringLiteral("✅ 2 سنسور از options ساخته شد")},
         {}},
        {R"({"sensors":7})", {QStringLiteral(R"(LevelMeter: {"sensors":7})"), QStringLiteral("✅ 0 سنسور از options ساخته شد")}, {}},
        {nullptr, {QStringLiteral("LevelMeter: {}")}, {}},
        {R"({"sensors":[{"percent":30},{"level":1}]})",
         {QStringLiteral(R"(LevelMeter: {"sensors":[{"percent":30},{"level":1}]})")},
         failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "none");
        Item record;
        record.id = 80;
        if (c.options) record.options = std::make_shared<Json>(Json::parse(c.options));
        // Must be in place before the meter is built, because the lines are written by the
        // constructor.
        test::LogCapture log;
        LevelMeter meter(record);
        QStringList lines;
        for (const QString& l : log.lines()) {
            const qsizetype at = l.indexOf(QStringLiteral("level_meter: "));
            // 13 is the length of "level_meter: ". The cut drops the tag and whatever the log puts
            // before it; lines without the tag are left out.
            if (at >= 0) lines << l.mid(at + 13);
        }
        if (!c.failurePrefix.isEmpty()) {
            // Stops here on a wrong count, since last() below needs a list that is not empty.
            ASSERT_EQ(lines.size(), c.lines.size() + 1) << lines.join(u'\n').toStdString();
            EXPECT_TRUE(lines.last().startsWith(c.failurePrefix)) << lines.last().toStdString();
            // Some error text must follow the prefix, but its wording is left open.
            EXPECT_GT(lines.last().size(), c.failurePrefix.size());
            lines.removeLast();
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// Here a value of the wrong type skips that key alone and the rest of the packet is still read,
// unlike the multi-meter, range meter and power reports, where it ends the packet.
TEST_F(Meters, LevelAndLuxReportsIgnoreOtherTypes) {
    MetersLanguage en(Language::En);
    EXPECT_FALSE(tank->level);
    // Persian although English is current: this text does not follow the language.
    EXPECT_EQ(tank->statusText(), QStringLiteral("سطح: نامشخص"));
    report(R"([{"id":62,"level":42.5}])");
    EXPECT_FALSE(tank->level);
    report(R"([{"id":62,"level":42}])");
    EXPECT_EQ(tank->level, 42);
    EXPECT_EQ(tank->statusText(), QStringLiteral("سطح: 42%"));
    // The text "50" is skipped and "valid" after it still counts. Once invalid, the status hides
    // the level, but 42 is kept in the field.
    report(R"([{"id":62,"level":"50","valid":false}])");
    EXPECT_EQ(tank->level, 42);
    EXPECT_FALSE(tank->valid);
    EXPECT_EQ(tank->statusText(), QStringLiteral("سطح: نامعتبر"));
    report(R"([{"id":62,"valid":0}])");
    EXPECT_FALSE(tank->valid);
    // Four reports, four redraws, including those whose value was ignored.
    EXPECT_EQ(redraws[62], 4) << "every report redraws";

    report(R"([{"id":63,"lux":50,"offset":4}])");
    EXPECT_EQ(lux->lux, 50);
    EXPECT_EQ(lux->offset, 4);
    // The pointer turns 2.7 degrees per percent: 50 gives 135, and 120 gives 324, as the angle is
    // not held at 100 percent.
    EXPECT_EQ(lux->pointerAngle(), 135.0);
    EXPECT_EQ(lux->readingText(), QStringLiteral("50%"));
    report(R"([{"id":63,"lux":50.0,"offset":"x"}])");
    EXPECT_EQ(lux->lux, 50);
    EXPECT_EQ(lux->offset, 4);
    report(R"([{"id":63,"lux":120}])");
    EXPECT_EQ(lux->pointerAngle(), 324.0);
    EXPECT_EQ(lux->readingText(), QStringLiteral("120%"));
    report(R"([{"id":63,"lux":33}])");
    // 33 times 2.7 has no exact binary form, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(lux->pointerAngle(), 89.1);
}

TEST_F(Meters, RangeMeterReportsAndItsAutoFlag) {
    report(R"([{"id":64,"distance":57,"max":180,"min":20,"output":false,"timeout":90000,"auto":true}])");
    EXPECT_EQ(range->distance, 57);
    EXPECT_EQ(range->max, 180);
    EXPECT_EQ(range->min, 20);
    EXPECT_FALSE(range->output);
    EXPECT_EQ(range->timeout, 90000);
    EXPECT_TRUE(range->autoMode);
    // "auto" is the lenient key: a number leaves it as it was and the packet still redraws, while
    // null switches it off.
    report(R"([{"id":64,"auto":1}])");
    EXPECT_TRUE(range->autoMode) << "a non-boolean auto is ignored";
    report(R"([{"id":64,"auto":null}])");
    EXPECT_FALSE(range->autoMode) << "null counts as false";
    EXPECT_EQ(redraws[64], 3);

    test::LogCapture log;
    // The distance is applied, "max" fails, and "min" after it is not reached, so 20 stays.
    report(R"([{"id":64,"distance":60,"max":"x","min":5}])");
    EXPECT_EQ(range->distance, 60);
    EXPECT_EQ(range->min, 20);
    report(R"([{"id":64,"distance":61.5}])");
    EXPECT_EQ(range->distance, 60);
    // A 1 for "output" ends the packet, where the same 1 for "auto" was passed over. Min was read
    // before it and becomes 7; the timeout after it stays 90000.
    report(R"([{"id":64,"min":7,"output":1,"timeout":5}])");
    EXPECT_EQ(range->min, 7);
    EXPECT_EQ(range->timeout, 90000);
    EXPECT_EQ(redraws[64], 3) << "a failing packet does not redraw";
}

TEST_F(Meters, PowerReportsTakeAnyNumberForTheVoltages) {
    report(R"([{"id":65,"state":1,"line":221,"main":0,"backup":219.5,"battery":0,"powerInUse":2,"high":245,
                "low":190}])");
    EXPECT_EQ(power->line, 221);
    EXPECT_EQ(power->main, 0.0);
    EXPECT_EQ(power->backup, 219.5);
    EXPECT_EQ(power->powerInUse, 2);
    EXPECT_EQ(power->high, 245);
    EXPECT_EQ(power->low, 190);
    // A whole-number voltage is a voltage like any other.
    report(R"([{"id":65,"main":221,"battery":12}])");
    EXPECT_EQ(power->main, 221.0);
    EXPECT_EQ(redraws[65], 2);

    test::LogCapture log;
    struct {
        const char* packet;
    } bad[] = {
        {R"({"id":65,"state":"on","line":1})"},
        {R"({"id":65,"line":2,"main":"220"})"},
        {R"({"id":65,"line":3,"battery":null,"high":1})"},
        {R"({"id":65,"line":4,"low":180.5})"},
    };
    // Carries the last line voltage from case to case, because the packet that fails at "state"
    // must leave it unchanged. The other three set it to 2, 3 and 4 before their bad key.
    std::int64_t lineBefore = 221;
    for (const auto& b : bad) {
        report(std::string("[") + b.packet + "]");
        EXPECT_EQ(power->high, 245) << b.packet;
        // The limits must be whole numbers, so 180.5 fails here although the backup voltage
        // accepts 219.5.
        EXPECT_EQ(power->low, 190) << b.packet;
        const Json p = Json::parse(b.packet);
        if (p.contains("state"))
            EXPECT_EQ(power->line, lineBefore) << "nothing after a bad state";
        else
            EXPECT_EQ(power->line, p["line"].get<std::int64_t>()) << "the keys before stay";
        lineBefore = power->line;
    }
    // The text "220" did not replace the value from the last good report, and the four failing
    // packets added no redraw to the two before them.
    EXPECT_EQ(power->main, 221.0);
    EXPECT_EQ(redraws[65], 2);
}

}  // namespace
