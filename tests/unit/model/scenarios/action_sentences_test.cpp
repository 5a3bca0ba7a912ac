// The sentences of a program's actions in Persian, English and Arabic, as
// one table: recipients by user id or typed number, the items' lines with
// their blanks and line feeds, players, scenes and panels by name, long and
// short presses by "duration", and every fallback (names that are gone, a
// remote action without its key, a signal action); and the program view's
// line of an action, its delay's phrase first.
#include "core/duration.h"
#include "core/l10n/localization.h"
#include "model/scenarios/actions/action_sentences.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/scenario.h"
#include "support/family_world.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class ActionSentences : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        Json record = test::familyUser(
            Json::parse(R"([{"id": 1, "name": "Swl", "persian_name": "s", "dt": 1, "ot": 1, "log": 0},
                            {"id": 12, "name": "Player", "persian_name": "m", "dt": 12, "ot": 12, "log": 0},
                            {"id": 19, "name": "Security", "persian_name": "x", "dt": 19, "ot": 19, "log": 0}])"),
            Json::parse(R"([{"id": 31, "item_type_id": 1, "name": "Hall"},
                            {"id": 32, "item_type_id": 1, "name": "Porch"},
                            {"id": 41, "item_type_id": 12, "name": "Lounge"},
                            {"id": 51, "item_type_id": 19, "name": "Alarm"},
                            {"id": 52, "item_type_id": 1, "name": "NotAPanel"}])"));
        record["buildings"][0]["users"] = Json::parse(R"([{"id": 12, "name": "Sara"}, {"id": 14, "name": "Reza"}])");
        logIn(record);
        auto scene = std::make_shared<Scenario>();
        scene->id = QStringLiteral("3120");
        scene->name = QStringLiteral("Cinema");
        building->scenarios.push_back(scene);
    }
    void TearDown() override { AppLocalizations::setCurrent(Language::Fa); }

    QString sentence(const char* json, Language l) {
        AppLocalizations::setCurrent(l);
        return Then::fromJson(Json::parse(json))->generateString(*building);
    }
};

struct ActionCase {
    const char* action;
    const char* fa;
    const char* en;
    const char* ar;  // null: as English
};

TEST_F(ActionSentences, EveryKindInEveryLanguage) {
    const ActionCase cases[] = {
        // A call to a typed number, to a user (the name wins over a number),
        // and to a user who has gone (nothing behind the opening).
        {R"({"type":5,"id":0,"number":"0912","record_name":""})", "با \u20660912\u2069 تماس گرفته شود", "Call with \u20660912\u2069", nullptr},
        {R"({"type":5,"id":14,"number":"0912","record_name":"hello.mp3"})",
         "تماس با Reza و پخش فایل ضبط شده \u2066hello.mp3\u2069",
         "Call with Reza and play recorded file \u2066hello.mp3\u2069", nullptr},
        {R"({"type":5,"id":99,"number":"0912","record_name":""})", "با  تماس گرفته شود", "Call with ", nullptr},
        // An SMS: the number without a user, else the user, else nobody.
        {R"({"type":2,"id":0,"number":"0935","message":"Hi"})", "پیام Hi به \u20660935\u2069 فرستاده شود",
         "send Hi message to \u20660935\u2069", nullptr},
        {R"({"type":2,"id":12,"number":"0935","message":"Hi"})", "پیام Hi به Sara فرستاده شود",
         "send Hi message to Sara", nullptr},
        {R"({"type":2,"id":99,"number":"","message":"Hi"})", "پیام Hi به  فرستاده شود", "send Hi message to ",
         nullptr},
        // Items: one line each; a missing item ends the sentence there.
        {R"({"type":4,"items":[{"id":31,"st":1},{"id":32,"st":2}]})", " Hall وصل شود \n Porch تغییر وضعیت دهد",
         " Hall be On \n Porch toggle status", nullptr},
        {R"({"type":4,"items":[{"id":31,"st":0},{"id":77,"st":1},{"id":32,"st":1}]})", " Hall قطع شود \n",
         " Hall be off \n", nullptr},
        {R"({"type":4,"items":[{"id":77,"st":1}]})", "", "", nullptr},
        {R"({"type":4,"items":[]})", "", "", nullptr},
        // Music and volume, and their players gone.
        {R"({"type":6,"music":{"id":41,"playState":2,"dir":"/1:","playMode":0,"shuffle":0,"port":1,"onlineMusics":[]}})",
         "پخش صوت در Lounge", "Play song on Lounge", nullptr},
        {R"({"type":6,"music":{"id":41,"playState":0,"dir":"","playMode":0,"shuffle":0,"port":1,"onlineMusics":[]}})",
         "توقف صوت در Lounge", "Stop song on Lounge", nullptr},
        {R"({"type":6,"music":{"id":9,"playState":2,"dir":"","playMode":0,"shuffle":0,"port":1,"onlineMusics":[]}})",
         "پخش صوت در ", "Play song on ", nullptr},
        {R"({"type":8,"music":{"id":41,"playState":10,"dir":"","playMode":0,"shuffle":0,"port":1,"onlineMusics":[]}})",
         "تنظیم صدا در Lounge", "Set Volume in Lounge", nullptr},
        {R"({"type":8,"music":null})", "تنظیم صدا در ", "Set Volume in ", nullptr},
        // A remote key by its duration; without a key command, a short press.
        {R"({"type":7,"remoteId":"5","remoteName":"TV","remoteButtonName":"Power",)"
         R"("command":{"id":61,"com":5,"duration":3000}})",
         "دکمه Power از TV برای مدت طولانی فشرده شود", "button Power from TV pressed for long time", nullptr},
        {R"({"type":7,"remoteId":"5","remoteName":"TV","remoteButtonName":"Mute",)"
         R"("command":{"id":61,"com":5,"duration":500}})",
         "دکمه Mute از TV برای مدت کوتاه فشرده شود", "button Mute from TV pressed for short time", nullptr},
        {R"({"type":7,"remoteId":"5","remoteName":"TV","remoteButtonName":"OK"})",
         "دکمه OK از TV برای مدت کوتاه فشرده شود", "button OK from TV pressed for short time", nullptr},
        // A scene by name, or not found.
        {R"({"type":1,"id":"3120"})", "سناریو Cinema اجرا شود", "scenario Cinema be executed", nullptr},
        {R"({"type":1,"id":"1"})", "سناریو یافت نشد", "scenario not found", nullptr},
        // An alarm panel by mode; an id that names no panel (even another
        // item) reads as an unknown item.
        {R"({"type":3,"id":51,"mode":1})", "Alarm فعال شود", "Alarm be activated", "Alarm يتم تفعيله"},
        {R"({"type":3,"id":51,"mode":2})", "Alarm قطع شود", "Alarm be off", nullptr},
        {R"({"type":3,"id":51,"mode":3})", "Alarm آژیر بکشد", "Alarm sound the alarm", nullptr},
        {R"({"type":3,"id":51,"mode":0})", "Alarm آژیر بکشد", "Alarm sound the alarm", nullptr},
        {R"({"type":3,"id":52,"mode":1})", "آیتم شناسایی نشد", "Unknown item", nullptr},
        // A signal: the opening and the status word, Persian everywhere.
        {R"({"type":9,"status":0})", "سیگنال موفقیت", "سیگنال موفقیت", "سیگنال موفقیت"},
        {R"({"type":9,"status":2})", "سیگنال هشدار", "سیگنال هشدار", "سیگنال هشدار"},
        {R"({"type":9,"status":1})", "سیگنال خطا", "سیگنال خطا", "سیگنال خطا"},
        // A kind this program does not know says nothing.
        {R"({"type":42,"x":1})", "", "", nullptr},
    };
    for (const ActionCase& c : cases) {
        EXPECT_EQ(sentence(c.action, Language::Fa), QString::fromUtf8(c.fa)) << c.action;
        EXPECT_EQ(sentence(c.action, Language::En), QString::fromUtf8(c.en)) << c.action;
        EXPECT_EQ(sentence(c.action, Language::Ar), QString::fromUtf8(c.ar ? c.ar : c.en)) << c.action;
    }
}

TEST_F(ActionSentences, TheLineStartsWithTheDelaysPhrase) {
    auto action = Then::fromJson(Json::parse(R"({"type":1,"id":"3120","delay":90000})"));
    AppLocalizations::setCurrent(Language::En);
    const QString delay = QStringLiteral("After ") + Time::fromMilliseconds(90000).getTimeString() + u' ';
    EXPECT_EQ(actionLine(*action, *building), delay + QStringLiteral("scenario Cinema be executed"));
    action->setDelay(0);
    EXPECT_EQ(action->delay, 0);
    EXPECT_EQ(actionLine(*action, *building), QStringLiteral("scenario Cinema be executed"));
    EXPECT_EQ(dumpCompact(action->toJson(QString())), R"({"id":"3120","delay":0,"type":1})");
    AppLocalizations::setCurrent(Language::Fa);
    action->setDelay(90000);
    EXPECT_TRUE(actionLine(*action, *building).startsWith(QStringLiteral("بعد از ")));
    EXPECT_EQ(action->toJson(QString())["delay"], 90000);
}

TEST(SecurityThenModes, StoredNumbersAndPrintedForms) {
    const struct {
        SecurityThenMode mode;
        std::int64_t stored;
        const char* printed;
    } modes[] = {{SecurityThenMode::enable, 1, "SecurityThenMode.enable"},
                 {SecurityThenMode::disable, 2, "SecurityThenMode.disable"},
                 {SecurityThenMode::alarm, 3, "SecurityThenMode.alarm"}};
    for (const auto& m : modes) {
        EXPECT_EQ(storedMode(m.mode), m.stored);
        EXPECT_EQ(securityThenModeOf(m.stored), m.mode);
        EXPECT_EQ(toString(m.mode).toStdString(), m.printed);
    }
    for (std::int64_t none : {-1, 0, 4}) EXPECT_FALSE(securityThenModeOf(none).has_value()) << none;
}

}  // namespace
