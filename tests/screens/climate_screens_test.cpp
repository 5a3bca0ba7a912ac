// Renders of the climate and actuator families in Persian, English and
// Arabic at a desktop and a phone window: the tiles and main views of the
// fan, door, door lock, water air cooler, transfer switch and the four
// kinds of curtain, and each family's dialog (the transfer switch's start
// question too).
#include "model/building.h"
#include "model/items/climate/ats/ats.h"
#include "model/items/climate/curtain/curtain.h"
#include "model/items/climate/door/door.h"
#include "model/items/climate/door_lock/door_lock.h"
#include "model/items/climate/fan/fan.h"
#include "model/items/climate/wac/wac.h"
#include "model/user.h"
#include <QGridLayout>
#include <QLabel>

#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/ats/ats_dialog.h"
#include "ui/items/climate/curtain/curtain_dialog.h"
#include "ui/items/climate/door/door_dialog.h"
#include "ui/items/climate/door_lock/door_lock_dialog.h"
#include "ui/items/climate/fan/fan_dialog.h"
#include "ui/items/climate/wac/wac_dialog.h"
#include "ui/items/item_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>

using namespace mahal;

namespace {

// The size of the name list in logInModel. It has to equal the number of entries in climateUser:
// with a larger value the extra names would be empty strings, and with a smaller one the list
// would not compile.
constexpr int kItems = 11;

// The tests find items by position, not by id: id 51 is position 0 and id 61 is position 10.
// Positions 0 to 4 are the fan, door, lock, cooler and transfer switch, 5 to 8 the curtains, 9 the
// motion sensor and 10 the key. Reordering the items means changing the indexes in logInModel and
// in each dialog test. The four curtains share type 23 and differ by their "type" option and
// timer.
Json climateUser() {
    return Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 4, "name": "Wac", "persian_name": "w", "dt": 1, "ot": 4, "log": 0},
                    {"id": 5, "name": "Lock", "persian_name": "l", "dt": 1, "ot": 5, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
                    {"id": 15, "name": "Fan", "persian_name": "f", "dt": 1, "ot": 15, "log": 0},
                    {"id": 21, "name": "Door", "persian_name": "d", "dt": 1, "ot": 21, "log": 0},
                    {"id": 23, "name": "Curtain", "persian_name": "c", "dt": 1, "ot": 23, "log": 0},
                    {"id": 40, "name": "ATS", "persian_name": "a", "dt": 1, "ot": 40, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "items": [{"id": 51, "building_id": 5, "item_type_id": 15},
                  {"id": 52, "building_id": 5, "item_type_id": 21},
                  {"id": 53, "building_id": 5, "item_type_id": 5},
                  {"id": 54, "building_id": 5, "item_type_id": 4},
                  {"id": 55, "building_id": 5, "item_type_id": 40},
                  {"id": 56, "building_id": 5, "item_type_id": 23, "options": {"type": "vertical_curtain", "timer": 7000}},
                  {"id": 57, "building_id": 5, "item_type_id": 23, "options": {"type": "horizontal_curtain", "timer": 5000}},
                  {"id": 58, "building_id": 5, "item_type_id": 23, "options": {"type": "horizontal_door", "timer": 12000}},
                  {"id": 59, "building_id": 5, "item_type_id": 23, "options": {"type": "vertical_door", "timer": 12000}},
                  {"id": 60, "building_id": 5, "item_type_id": 8},
                  {"id": 61, "building_id": 5, "item_type_id": 7}]}]})");
}

class ClimateScreens : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Runs inside the render callbacks rather than once in a SetUp, because inLanguage picks the
    // names and a login made once would carry one language's names into the other renders. It also
    // gives each render a fresh model, so nothing a dialog changed is left for the next.
    void logInModel() {
        const QString names[kItems] = {inLanguage("پنکه سقفی", "Ceiling fan", "مروحة السقف"),
                                       inLanguage("درب حیاط", "Yard gate", "بوابة الفناء"),
                                       inLanguage("قفل ورودی", "Entry lock", "قفل المدخل"),
                                       inLanguage("کولر آبی", "Air cooler", "المبرد"),
                                       inLanguage("ژنراتور", "Generator", "المولد"),
                                       inLanguage("کرکره", "Shutter", "المصراع"),
                                       inLanguage("پرده", "Drapes", "الستارة"),
                                       inLanguage("درب کشویی", "Sliding gate", "البوابة المنزلقة"),
                                       inLanguage("درب پارکینگ", "Garage door", "باب المرآب"),
                                       inLanguage("حرکت راهرو", "Hall motion", "حركة الممر"),
                                       inLanguage("کلید ورودی", "Entry key", "مفتاح المدخل")};
        logIn(climateUser());
        // The names stand in the same order as the items of climateUser, so the two lists have to
        // be edited together.
        nameItems({std::begin(names), std::end(names)});
        auto& items = building->items;
        // The fan's state points at two other items of the building by id: 60 under "sen" and 61
        // as "keyId". That is why the motion sensor and the key belong to this world although no
        // test here opens them. Removing either would leave the fan referring to an item that does
        // not exist.
        items[0]->onUpdateItem(Json::parse(R"({"st":1,"sen":{"id":60,"st":1,"timeout":90000},"keyId":61})"));
        items[1]->onUpdateItem(Json::parse(R"({"st":2})"));
        items[2]->onUpdateItem(Json::parse(R"({"st":0})"));
        items[3]->onUpdateItem(Json::parse(R"({"st":1,"pump":1,"speed":1})"));
        items[4]->onUpdateItem(Json::parse(R"({"st":1,"standbyTimeout":900000,"startCount":3})"));
        // Position 5 is skipped on purpose of the index, not by order: the vertical curtain and
        // the two curtain doors (5, 7 and 8) get no update and are drawn as the login leaves them,
        // while the horizontal curtain is given a state.
        items[6]->onUpdateItem(Json::parse(R"({"state":0})"));
    }
    // Asked again for each window, since each render passes in its own and a page kept from an
    // earlier one would be the wrong owner.
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }

    // The rendering base is torn down first and the model logged out after it, so the order is
    // from the views to the data they show. The base call must be written out because this
    // override replaces it.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }

};

TEST_F(ClimateScreens, TilesAndMainViews) {
    renderAll("climate", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // Takes positions 0 to 8, which are ids 51 to 59, and so leaves out the motion sensor and
        // the key. The range needs at least nine items in the building; with fewer, begin() + 9
        // would run past the end.
        std::vector<std::shared_ptr<Item>> shown(building->items.begin(), building->items.begin() + 9);
        openDialog<test::FramesShowcase>(owner(window), inLanguage("سرمایش و درب‌ها", "Climate and doors", "التبريد والأبواب"),
                                         shown);
        test::settle();
        // The showcase is itself a dialog, so exactly one on the stack means that it opened and
        // that nothing else came up over it. A failed ASSERT leaves this callback, not the whole
        // test function.
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(ClimateScreens, FanDialog) {
    renderAll("climate", "fan_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        // The position and the class go together: 0 is the fan in climateUser. The same holds for
        // the itemAt calls in the tests below.
        ASSERT_NE(openFanDialog(window.context(), owner(window), itemAt<Fan>(0)), nullptr);
        test::settle();
    });
}

TEST_F(ClimateScreens, DoorAndDoorLockDialogs) {
    renderAll("climate", "door_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openDoorDialog(window.context(), owner(window), itemAt<Door>(1)), nullptr);
        test::settle();
    });
    renderAll("climate", "door_lock_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        // Logs in again although the door render above already did, because each callback must
        // stand alone for its own window and language.
        logInModel();
        ASSERT_NE(openDialog<DoorLockDialog>(owner(window), itemAt<DoorLock>(2)), nullptr);
        test::settle();
    });
}

TEST_F(ClimateScreens, CoolerDialog) {
    renderAll("climate", "wac_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openWacDialog(window.context(), owner(window), itemAt<Wac>(3)), nullptr);
        test::settle();
    });
}

TEST_F(ClimateScreens, TransferSwitchDialogAndItsQuestion) {
    renderAll("climate", "ats_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openATSDialog(window.context(), owner(window), itemAt<ATS>(4)), nullptr);
        test::settle();
    });
    renderAll("climate", "ats_start_question", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ItemDialog* d = openATSDialog(window.context(), owner(window), itemAt<ATS>(4));
        ASSERT_NE(d, nullptr);
        test::settle();
        // The button is found by its object name, so renaming "startEntry" in the dialog breaks
        // this lookup. findChild gives null when there is no such child, hence the check before
        // the click.
        auto* start = d->findChild<ItemDialogButton*>(QStringLiteral("startEntry"));
        ASSERT_NE(start, nullptr);
        // click() acts as a user's press and does nothing on a disabled button, so the transfer
        // switch must be in a state that allows starting; the depth check below would catch it
        // otherwise.
        start->button()->click();
        test::settle();
        // Two dialogs are expected: the transfer switch's own and the question on top of it.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

// Opens the vertical curtain (position 5) and the horizontal one (position 6). The two curtain
// doors at 7 and 8 are rendered as tiles in TilesAndMainViews but have no dialog render here.
TEST_F(ClimateScreens, CurtainDialogs) {
    renderAll("climate", "curtain_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openCurtainDialog(window.context(), owner(window), itemAt<Curtain>(5)), nullptr);
        test::settle();
    });
    renderAll("climate", "curtain_horizontal_dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        ASSERT_NE(openCurtainDialog(window.context(), owner(window), itemAt<Curtain>(6)), nullptr);
        test::settle();
    });
}

}  // namespace
