// Renders of a music player board's Bluetooth settings in Persian, English
// and Arabic at a desktop and a phone window: before the board's first
// report, and loaded (two paired phones, one routed to every player); the
// new PIN's edit, masked with the current PIN selected, and its refusal of
// a PIN that is not six digits.
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/music_player/bluetooth_config_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mahal;

namespace {

// The board is never contacted for its state: its reports are written as JSON and given to the
// dialog through updateView. A render logs in with two music players, opens the settings of the
// first and, except in the waiting picture, feeds in a report. The PIN pictures go one step
// further and open the edit from the loaded dialog. Each step is settled before the next one,
// since the next dialog is looked up at the top of the dialog stack.
class BluetoothScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // The returned pointer shares ownership with the building's list. It is null if the first item
    // is not a music player, which the callers check.
    std::shared_ptr<MusicPlayer> enter() {
        logIn(test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1}, {"id": 62, "item_type_id": 12, "on": 2}])")));
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ")});
        return std::dynamic_pointer_cast<MusicPlayer>(building->items.front());
    }
    // Gives null when something else is on top of the stack, so a failed opening shows up as a
    // failed assertion in the caller.
    BluetoothConfigDialog* open(MyApp& window, const std::shared_ptr<MusicPlayer>& player) {
        openBluetoothConfig(mahal::test::engine().messages(), player, window.router().currentPage());
        test::settle();
        return dynamic_cast<BluetoothConfigDialog*>(window.dialogs().top());
    }
    // The login ends only after the render fixture has been taken down, because the dialogs work
    // on a player of the logged-in building.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(BluetoothScreens, BeforeTheFirstReportAndLoaded) {
    renderAll("bluetooth", "waiting", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        auto player = enter();
        ASSERT_NE(player, nullptr);
        // No report is fed in, which is exactly the state this picture is about.
        ASSERT_NE(open(window, player), nullptr);
    });
    renderAll("bluetooth", "loaded", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        auto player = enter();
        ASSERT_NE(player, nullptr);
        BluetoothConfigDialog* d = open(window, player);
        ASSERT_NE(d, nullptr);
        // The two phones have different sources, 0 and 2, so the rows show both a phone routed to
        // every player and one with a route of its own.
        d->updateView(Json::parse(R"({"port":1,"r":0,"pin":"123456","name":"Mahal Audio","isSecure":true,
            "devices":[{"name":"Galaxy A52","address":"AA:BB:CC:DD:EE:01","source":0},
                       {"name":"iPhone 13","address":"AA:BB:CC:DD:EE:02","source":2}]})"));
        test::settle();
        ASSERT_EQ(d->deviceRows().size(), 2);
    });
    // Shared by both PIN pictures: an empty string stops at the opened edit, and any other text is
    // typed and confirmed.
    const auto pinEdit = [&](MyApp& window, const char* typed) {
        auto player = enter();
        ASSERT_NE(player, nullptr);
        BluetoothConfigDialog* d = open(window, player);
        ASSERT_NE(d, nullptr);
        // The report has to arrive before the PIN button is clicked, because the edit starts from
        // the current PIN.
        d->updateView(Json::parse(R"({"port":1,"r":0,"pin":"123456","name":"Mahal Audio","devices":[]})"));
        test::settle();
        QTest::mouseClick(d->pinButton(), Qt::LeftButton);
        test::settle();
        auto* edit = dynamic_cast<RenameDialog*>(window.dialogs().top());
        ASSERT_NE(edit, nullptr);
        // Tests the first character, so an empty string ends the lambda with the old PIN still
        // selected.
        if (!*typed) return;
        // Typing replaces the selected text. With 123456 selected, the field ends up holding
        // 12345; without the selection the digits would be added to the old ones.
        QTest::keyClicks(edit->nameController(), QString::fromLatin1(typed));
        QTest::mouseClick(edit->confirmButton(), Qt::LeftButton);
        test::settle();
    };
    renderAll("bluetooth", "pin_edit", QStringLiteral("/checkPhone"), [&](MyApp& window) { pinEdit(window, ""); });
    // Five digits are one short of the required six, so confirming leaves the edit open with its
    // refusal.
    renderAll("bluetooth", "pin_refused", QStringLiteral("/checkPhone"),
              [&](MyApp& window) { pinEdit(window, "12345"); });
}

}  // namespace
