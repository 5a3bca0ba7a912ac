// Renders of the item frames and the device dialog, in Persian, English and
// Arabic at a desktop and a phone window: the tiles and main views of a key
// input and of the sensors, and the device dialog of a key input, of a
// sensor and of a shared dimmer with two pages.
#include "model/building.h"
#include "model/item.h"
#include "model/scenarios/scenario.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "support/model_support.h"
#include "screens/frames_showcase.h"
#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/climate/simple_sensors/sensor_views.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_link_pages.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/key/key_view.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/connection_status.h"
#include "model/knx_device.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>

using namespace mahal;

namespace {

// Draws item tiles, main views, device dialogs and connection icons from a small model built here.
// This function parses a user whose one building has six items, and logInModel() logs that user in
// again for each picture with names in the window's language. The tests then pick items by their
// place in the list: 0 key input, 1 motion, 2 fire, 3 wireless, 4 hub, 5 shared dimmer. Moving an
// entry in the JSON therefore changes which item a test shows and which name it gets.
std::shared_ptr<User> userWithDevices(const QString& key, const QString& motion, const QString& fire,
                                      const QString& dimmer) {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0},
                    {"id": 16, "name": "Fire", "persian_name": "f", "dt": 1, "ot": 16, "log": 0},
                    {"id": 41, "name": "Wireless", "persian_name": "w", "dt": 1, "ot": 41, "log": 0},
                    {"id": 26, "name": "Hub", "persian_name": "h", "dt": 1, "ot": 26, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "items": [{"id": 50, "building_id": 5, "item_type_id": 7},
                  {"id": 60, "building_id": 5, "item_type_id": 8},
                  {"id": 61, "building_id": 5, "item_type_id": 16},
                  {"id": 62, "building_id": 5, "item_type_id": 41},
                  {"id": 63, "building_id": 5, "item_type_id": 26},
                  {"id": 40, "building_id": 5, "item_type_id": 3, "shared": true}]}]})");
    // release() hands the parsed user to the shared pointer, which owns it from here on.
    auto user = std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
    auto& items = user->buildings[0]->items;
    // One name for each item, in the order of the JSON list. The loop below runs to the number of
    // items, so a seventh item needs a seventh name here or the loop reads past the array.
    const QString names[] = {key, motion, fire, QStringLiteral("RF-24"), QStringLiteral("Hub-1"), dimmer};
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->storedName = names[i];
    return user;
}

// The connection status icons: each way a board is reached, the signal
// bars at four strengths, and the broker cloud connected and not.
class StatusShowcase : public BaseDialogStructure {
public:
    explicit StatusShowcase(const QString& title)
        : BaseDialogStructure({.title = title,
                               .portraitSize = [](QSize w) { return QSize(capped(w.width(), 0.95, 600), 200); },
                               .landscapeSize = [](QSize w) { return QSize(capped(w.width(), 0.9, 600), 200); }}) {
        auto* grid = new QGridLayout(content());
        // The fields follow the order of the initializers: the three flags, the connection type
        // and signal, then the mode passed to the icon. That mode is empty for all boards but the
        // sixth, which is given Wire.
        struct {
            bool local, internet, blocked;
            std::int64_t connType, signal;
            std::optional<ConnectionMode> shown;
        } boards[] = {{true, false, false, 0, 0, {}},  {false, true, false, 0, 0, {}},
                      {false, true, false, 3, 31, {}}, {false, true, false, 3, 12, {}},
                      {false, true, false, 3, 0, {}},  {true, false, false, 0, 0, ConnectionMode::Wire},
                      {false, false, false, 0, 0, {}}, {false, false, true, 0, 0, {}}};
        int index = 0;  // two rows of four
        for (const auto& b : boards) {
            KnxDevice board(4353, 7, QStringLiteral("M7"));
            board.setUserBlocked(b.blocked);
            board.setNetworkConnected(b.local);
            board.setServerConnected(b.internet);
            board.connType = b.connType;
            board.signal = b.signal;
            // The place comes from the running index: the sixth board has index 5, so it goes to
            // row 1, column 1, counting from zero.
            grid->addWidget(new ConnectionStatus(board, b.shown, content()), index / 4, index % 4, Qt::AlignCenter);
            ++index;
        }
        // The row below the boards. The two icons get a fixed answer, true and false, in place of
        // the real broker's state, so both looks appear whatever the test's connection is.
        grid->addWidget(new ServerConnectionStatus(content(), [] { return true; }), 2, 1, Qt::AlignCenter);
        grid->addWidget(new ServerConnectionStatus(content(), [] { return false; }), 2, 2, Qt::AlignCenter);
    }
};

// Keeps one logged-in model at a time for the tests. The building pointer belongs to the user held
// by loggedIn, so it is good only until that login is reset, and logInModel() renews it on every
// call.
class ItemScreens : public test::ScreenRenders {
protected:
    // Logs the user of the window's language in for the model.
    void logInModel() {
        // The old login is ended before the new one is made. With the assignment alone, the new
        // one would be built first and the old one destroyed after it, so its ending could undo
        // the new login.
        loggedIn.reset();
        loggedIn = std::make_unique<test::LoggedIn>(userWithDevices(
            inLanguage("کلید ورودی", "Entry key", "مفتاح المدخل"),
            inLanguage("حرکت راهرو", "Hall motion", "حركة الممر"),
            inLanguage("دود آشپزخانه", "Kitchen smoke", "دخان المطبخ"), inLanguage("لوستر", "Chandelier", "الثريا")));
        building = loggedIn->user().buildings[0].get();
        // Item 40 is the dimmer marked as shared in the JSON. This entry ties it to the building
        // it comes from, by a name in the window's language.
        auto entry = std::make_shared<SharedItem>();
        entry->item_id = 40;
        entry->src_building_name = inLanguage("ویلا", "Villa", "الفيلا");
        building->sharedItems.push_back(entry);
    }
    // at() throws on an index outside the list, so a wrong index fails the test and doesn't read
    // stray memory.
    std::shared_ptr<Item> item(int index) const { return building->items.at(index); }

    // The windows go before the login, since their views hold items of its building.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        loggedIn.reset();
    }

    std::unique_ptr<test::LoggedIn> loggedIn;
    Building* building = nullptr;
};

TEST_F(ItemScreens, TilesAndMainViews) {
    renderAll("items", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        std::vector<std::shared_ptr<Item>> shown;
        // All six items, which the showcase lays out in two rows of three.
        for (int i = 0; i < 6; ++i) shown.push_back(item(i));
        openDialog<test::FramesShowcase>(window.router().currentPage(), inLanguage("آیتم‌ها", "Items", "العناصر"),
                                   shown);
        test::settle();
        // A depth of 1 means the showcase is open and nothing else, such as a message, has come up
        // over it.
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

// While a scenario is recorded, the items it holds shake and their main
// views carry the cancel badge.
TEST_F(ItemScreens, TilesAndMainViewsWhileRecording) {
    renderAll("items", "frames_recording", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        logInModel();
        auto scene = std::make_shared<Scenario>();
        // The packets name items 40 and 61, the dimmer and the fire sensor, so those two are drawn
        // as held by the scenario and the other four are not.
        scene->packets = {Json::parse(R"({"id":40,"com":2,"st":1,"br":50})"), Json::parse(R"({"id":61,"com":7})")};
        building->recordingScenario = scene;
        // Both the scenario and the mode are set before the showcase is opened, so the frames are
        // made with the recording already on. The next window logs in a new building, so neither
        // is carried over.
        building->scenarioMode = true;
        std::vector<std::shared_ptr<Item>> shown;
        for (int i = 0; i < 6; ++i) shown.push_back(item(i));
        openDialog<test::FramesShowcase>(window.router().currentPage(), inLanguage("ضبط سناریو", "Recording", "التسجيل"), shown);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(ItemScreens, DeviceDialogs) {
    struct {
        const char* what;
        int index;
        // Read only as zero or not: any other number adds both link pages to the dialog.
        int pages;
    } cases[] = {{"key_dialog", 0, 0}, {"sensor_dialog", 2, 0}, {"dimmer_dialog", 5, 2}};
    for (const auto& c : cases) {
        renderAll("items", c.what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            logInModel();
            auto shownItem = item(c.index);
            // The key input's face is made directly, the others come from the registry of item
            // views. It has no parent yet and is handed to the dialog in the options below.
            QWidget* face =
                c.index == 0 ? new KeyView(shownItem) : mahal::test::shell().itemViews->makeView(shownItem, nullptr);
            ASSERT_NE(face, nullptr);
            // The dimmer's dialog shows the shared sensor and key pages,
            // the motion sensor linked and no key.
            std::vector<ItemDialogPage*> pages;
            if (c.pages) {
                auto dimmer = std::dynamic_pointer_cast<Dimmer>(shownItem);
                ASSERT_NE(dimmer, nullptr);
                // State given as a board's update, before the pages are made, so they have it from
                // the start. The sensor id 60 is the motion sensor of this building, and the
                // update names no key.
                dimmer->onUpdateItem(Json::parse(
                    R"({"id":40,"st":1,"br":80,"sen":{"id":60,"st":1,"timeout":90000,"on_br":90,"off_br":5}})"));
                // The callback holds the dimmer by shared pointer, so the dimmer lives as long as
                // the page may ask for it. It reads the sensor at the time of the call and returns
                // a copy, so the page sees later updates but can't change the dimmer through it.
                LinkPage sensor = sensorLinkPage(mahal::test::engine().messages(), 
                    {.building = building, .sensor = [dimmer] { return Sensor(dimmer->sensor); }, .sendToEach = {}},
                    nullptr);
                LinkPage key = keyLinkPage(
                    {.building = building, .keyId = [dimmer] { return dimmer->keyId; }, .sendToEach = {}}, nullptr);
                ASSERT_TRUE(sensor.page && key.page);
                // The order here is the order in which the dialog is given them: the sensor page,
                // then the key page.
                pages = {sensor.page, key.page};
            }
            openDialog<ItemDialog>(window.router().currentPage(), window.context(),
                                   ItemDialog::Options{.item = shownItem, .face = face, .pages = pages});
            test::settle();
            ASSERT_EQ(window.dialogs().depth(), 1);
        });
    }
}

TEST_F(ItemScreens, ConnectionStatus) {
    // No login is needed, as the showcase makes its own boards and uses no items.
    renderAll("items", "status", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        openDialog<StatusShowcase>(window.router().currentPage(), inLanguage("وضعیت اتصال", "Connection", "الاتصال"));
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

}  // namespace
