// Renders of the alarm panel's pages in Persian, English and Arabic at a
// desktop and a phone window: the settings (with a recorder's voice
// chosen), the remotes, the users and the numbers; the password recovery at
// each step; the number form filled in; and the remote learning at each of
// its steps.
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/items/security/voice_recorder.h"
#include "model/knx_device.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/security_world.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/security/numbers_tab.h"
#include "ui/items/security/recover_password_dialog.h"
#include "ui/items/security/remotes_tab.h"
#include "ui/items/security/security_dialog.h"
#include "ui/items/security/security_opener.h"
#include "ui/widgets/keypad.h"
#include "ui/widgets/toggle_switch.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>

using namespace mahal;

namespace {

class SecurityPageRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Starts from the shared alarm user and extends its JSON before the login: a voice recorder,
    // three users and two contacts. After the login come the names, the connected board, the
    // recorder's file and a report from the panel. The recorder is added at the end of the items,
    // so the panel stays at position 0 and its zones at 1 and 2.
    void enter() {
        Json j = test::securityUser({});
        // Type 43 has to be there for item 80 below, which names it as its item_type_id.
        j["itemTypes"].push_back({{"id", 43}, {"name", "Recorder"}, {"persian_name", "ضبط"}, {"dt", 43}, {"ot", 43}, {"log", 0}});
        Json& b = j["buildings"][0];
        b["items"].push_back({{"id", 80}, {"name", "Recorder"}, {"item_type_id", 43}, {"building_id", 5},
                              {"device_id", 7}, {"region_id", 1}});
        // A new array takes the place of any users the shared JSON had, so the users page lists
        // just the three added here.
        b["users"] = Json::array();
        b["users"].push_back({{"id", 12}, {"name", toStd(inLanguage("سارا", "Sara", "سارة"))}, {"mobile", "09123456789"}});
        b["users"].push_back({{"id", 30}, {"name", toStd(inLanguage("رضا", "Reza", "رضا"))}, {"mobile", "09350000030"}});
        b["users"].push_back({{"id", 31}, {"name", toStd(inLanguage("نیما", "Nima", "نيما"))}, {"mobile", "09350000031"}});
        // Indexing a JSON object creates the key when it is absent, so this works whether or not
        // the panel already has options.
        Json& options = b["items"][0]["options"];
        // One contact has "call" 1 and the other 0, so the numbers page draws both states.
        options["contacts"] = Json::array();
        options["contacts"].push_back({{"id", 3}, {"call", 1}, {"mobile", "09121111111"},
                                       {"name", toStd(inLanguage("نگهبانی", "Guard house", "الحراسة"))}});
        options["contacts"].push_back({{"id", 4}, {"call", 0}, {"mobile", "02188776655"},
                                       {"name", toStd(inLanguage("دفتر", "Office", "المكتب"))}});
        // The JSON has to be complete by now: later edits to j would not reach the model built
        // from it.
        logIn(j);
        building->items[0]->storedName = inLanguage("دزدگیر خانه", "Home alarm", "إنذار المنزل");
        building->items[1]->storedName = inLanguage("راهرو", "Hall", "الممر");
        building->items[2]->storedName = inLanguage("آشپزخانه", "Kitchen", "المطبخ");
        board->setNetworkConnected(true);
        // The recorder holds the same file name that the report below gives as "voice", so the
        // chosen voice is one the recorder has. Change both together.
        item<VoiceRecorder>(80)->files = {{QStringLiteral("door.mp3")}};
        installSecurityOpener(mahal::test::shell());
        // The first raw string ends right after the opening quote of the name, and the next one
        // begins with its closing quote. The name is put in as plain text, so a quote or a
        // backslash in it would break the JSON. The second remote has no name at all, which gives
        // the page one named row and one without. Status 0 leaves the panel disarmed.
        report(R"([{"id":60,"status":0,"enableDelay":30,"alarmOff":600,"voice":"door.mp3",
                    "zones":[{"id":70,"status":1},{"id":71,"status":0}],
                    "remotes":[{"index":1,"code":77,"name":")" +
               toStd(inLanguage("ریموت ماشین", "Car remote", "جهاز السيارة")) +
               R"(","enableKey":1,"disableKey":2},{"index":2,"code":78,"enableKey":5,"disableKey":6}]}])");
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    // Opens the panel's dialog and turns to the given tab; returns null if the dialog did not
    // open, which the tests check.
    SecurityDialog* dialogAt(MyApp& window, int tab) {
        auto* d = openDialog<SecurityDialog>(owner(window), window.context(), item<Security>(60));
        if (!d) return nullptr;
        d->setDismissible(false);
        test::settle();
        // The tab bar may be absent, and then the dialog stays on the page it opened with. QTabBar
        // ignores an index outside its range.
        if (d->tabBar()) d->tabBar()->setCurrentIndex(tab);
        test::settle();
        return d;
    }
    // The window side is taken down first, while the panel and the building still exist.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(SecurityPageRenders, Pages) {
    const std::pair<const char*, int> pages[] = {{"settings", 1}, {"remotes", 2}, {"users", 3}, {"numbers", 4}};
    for (const auto& [what, tab] : pages) {
        // Adds the page's name to a failure message, since all four pages run through the same
        // lines.
        SCOPED_TRACE(what);
        // The tab is copied into the lambda by name because C++17 does not let a lambda capture a
        // structured binding directly.
        renderAll("security", what, QStringLiteral("/checkPhone"), [&, tab = tab](MyApp& window) {
            enter();
            ASSERT_NE(dialogAt(window, tab), nullptr);
        });
    }
}

TEST_F(SecurityPageRenders, RecoverySteps) {
    // One run goes through the whole recovery and saves three pictures on the way, so it uses
    // forEachWindow with its own save calls; renderAll takes just one.
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        enter();
        // 5 is the building's id and 60 the panel's.
        auto* d = openDialog<SecurityRecoverPasswordDialog>(owner(*app), app->context(), 5, 60);
        ASSERT_NE(d, nullptr);
        test::settle();
        // The first picture shows a code half entered: 2, 4, 6. The digits 8 and 0 then complete
        // it to 24680 before it is submitted.
        for (int digit : {2, 4, 6}) d->keypad()->pressDigit(digit);
        save("security", "recovery_1");
        for (int digit : {8, 0}) d->keypad()->pressDigit(digit);
        d->keypad()->submit();
        test::settle();
        // The second picture is taken with one digit of the new entry in place. The digits 2, 3
        // and 4 make it 1234, and submitting that leads to the third.
        d->keypad()->pressDigit(1);
        save("security", "recovery_2");
        for (int digit : {2, 3, 4}) d->keypad()->pressDigit(digit);
        d->keypad()->submit();
        test::settle();
        save("security", "recovery_3");
    });
}

TEST_F(SecurityPageRenders, NumberForm) {
    renderAll("security", "number_form", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The form is filled in but not submitted, so its callback has nothing to do.
        auto* form = openDialog<AddNumberDialog>(owner(window), mahal::test::engine().messages(),
                                                 [](const QString&, const QString&, bool) {});
        ASSERT_NE(form, nullptr);
        form->nameField()->setText(inLanguage("همسایه", "Neighbour", "الجار"));
        form->mobileField()->setText(QStringLiteral("09124443322"));
        form->callSwitch()->setChecked(true);
        test::settle();
    });
}

TEST_F(SecurityPageRenders, LearningSteps) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        enter();
        // Tab 2 is the remotes page, which lies behind the learning dialog in these pictures.
        ASSERT_NE(dialogAt(*app, 2), nullptr);
        auto* learning = openDialog<RemoteAddDialog>(owner(*app), app->context(), 5, 60);
        ASSERT_NE(learning, nullptr);
        test::settle();
        save("security", "learning_enable");
        // The board's messages are handed straight to the dialog, so no real remote is needed. Key
        // 3 is learned for arming and key 4 for disarming, and a third message, key 3 again, comes
        // before the last picture. All three carry code 90, which differs from the codes 77 and 78
        // of the remotes already stored.
        learning->captured(*board, Json::parse(R"({"code":90,"key":3})"));
        save("security", "learning_disable");
        learning->captured(*board, Json::parse(R"({"code":90,"key":4})"));
        learning->captured(*board, Json::parse(R"({"code":90,"key":3})"));
        save("security", "learning_finish");
    });
}

}  // namespace
