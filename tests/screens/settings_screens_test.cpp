// Renders of the building settings dialog in Persian, English and Arabic at
// the desktop and the phone window, against the account-server peer: the
// General, Clock, Users and Wi-Fi tabs (and the Wi-Fi connection dialog) as the building's admin, a plain user, an
// admin on support access and a wall panel.
#include "../ui/settings/settings_support.h"

#include "support/screen_renders.h"
#include "support/wait.h"
#include "support/world.h"
#include "ui/settings/clock_tab.h"
#include "services/service_manager.h"
#include "ui/settings/device_wifi_dialog.h"
#include "ui/settings/find_device_dialog.h"
#include "ui/settings/manual_connection_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace {

// The board's own clock reads 09:41:07 on 1 March 2024, with the year as two digits. The account
// server's time in SetUp is 09:41:12, so the Clock tab has two times five seconds apart to show.
Json settingsBoardTime() {
    return Json{{"time", {{"year", 24}, {"month", 3}, {"date", 1}, {"hour", 9}, {"minutes", 41}, {"seconds", 7}}},
                {"r", 0}};
}

// One world, with its server and boards, lasts through all windows and renders of a test. What one
// render changes in it is still there for the next, so the order of the renders matters and
// buildingFor resets what it sets.
class SettingsScreens : public ScreenRenders {
protected:
    enum class Viewer { Admin, User, Employee, Panel };

    // Runs after the world member has been built, and stops the test at once if that failed. The
    // rest gives the main board versions, an address and a connection, and the home a known admin.
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        world.server->informationTime = "2024-03-01 09:41:12";
        KnxDevice& main = world.mainBoard();
        main.sv = 12;
        main.boardDv = 34;
        main.setIp(QHostAddress(QStringLiteral("192.168.1.20")));
        main.setNetworkConnected(true);
        world.home().uv = 3;
        world.home().users.push_back(
            std::unique_ptr<User>(User::fromJson(Json{{"id", 12}, {"name", "سارا"}, {"mobile", "09123456789"},
                                                      {"role", "user"}, {"isAdmin", true}}, mahal::test::engine().families())));
    }
    void TearDown() override {
        // buildingFor sets this flag on the shared engine, not on the fixture. Left on, it would
        // make later tests run as a wall panel.
        test::engine().auth().setTouchPanel(false);
        ScreenRenders::TearDown();
    }

    // Puts the account in the viewer's position and returns the building to open. Traces of the
    // previous viewer are cleared first: in GeneralTab the wall panel comes right after the
    // support employee, and without the reset it would still have the employee link and the 90
    // minutes. The plain user gets the villa; the other three get the home.
    Building& buildingFor(Viewer v) {
        world.user->employees.clear();
        test::engine().auth().setTouchPanel(v == Viewer::Panel);
        Building& home = world.home();
        home.employeeAccessMinutes = 0;
        if (v == Viewer::User) return world.villa();
        if (v == Viewer::Employee) {
            auto link = std::make_shared<Employee>();
            // The link joins this building to the logged-in user's own id, which makes the user an
            // employee of the home.
            link->building_id = home.id;
            link->employee_id = world.user->id;
            link->active = true;
            world.user->employees.push_back(link);
            home.employeeAccessMinutes = 90;
        }
        return home;
    }
    // Opens the dialog for a viewer and turns to a page by clicking its tab, as a user would.
    BuildingSettingsDialog* open(Viewer v, SettingPages page) {
        auto* d = openDialog<BuildingSettingsDialog>(app->router().currentPage(), app->context(), buildingFor(v));
        settle();
        // The dialog opens on General, so that page needs no click. Tabs are found by their "page"
        // property and not by position, because the number of tabs may differ between viewers.
        if (page != SettingPages::General)
            for (QPushButton* b : d->tabButtons())
                if (b->property("page").toInt() == int(page)) QTest::mouseClick(b, Qt::LeftButton);
        settle();
        return d;
    }
    // Opens, runs the optional step, settles and saves, once per window. The step therefore runs
    // again for each window, with a new dialog but the same world.
    void render(const char* what, Viewer v, SettingPages page, const std::function<void(BuildingSettingsDialog*)>& then = {}) {
        forEachWindow(QStringLiteral("/checkPhone"), [&] {
            auto* d = open(v, page);
            if (then) then(d);
            settle();
            save("settings", what);
        });
    }

    // Declared before the world on purpose: members are built in this order and destroyed in
    // reverse, so the world lives entirely under the fixed time.
    ClockGuard clock{QDateTime(QDate(2024, 3, 1), QTime(9, 41, 0))};
    SettingsWorld world{{1024, 700}, Language::En, false};
};

TEST_F(SettingsScreens, GeneralTab) {
    render("general_admin", Viewer::Admin, SettingPages::General);
    render("general_user", Viewer::User, SettingPages::General);
    render("general_employee", Viewer::Employee, SettingPages::General);
    render("general_panel", Viewer::Panel, SettingPages::General);
}

TEST_F(SettingsScreens, ClockTab) {
    const auto answered = [this](BuildingSettingsDialog* d) {
        // qobject_cast gives null when another kind of tab is selected, so the check below also
        // proves that the tab click worked.
        auto* tab = qobject_cast<ClockTab*>(d->selectedTab());
        ASSERT_NE(tab, nullptr);
        // A wall panel wraps its requests for its own identity, which this
        // world does not give it: its server clock stays unknown.
        const std::size_t asked = world.server->requestsTo("/api/information").size();
        // The wait ends on the first of three events: the tab knows the server's clock, a wrapped
        // request has reached the server, or no information request had been made when the wait
        // began. The last one ends it on the first try.
        waitFor([&] {
            settle();
            return !tab->serverClockUnknown() || world.server->requestsTo("/api/deviceRequests").size() > 0 ||
                   asked == 0;
        }, 5000);
        // The board answers only after the wait for the server, so the picture is taken with both
        // replies handled.
        SettingsWorld::routeReply(world.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, settingsBoardTime());
    };
    render("clock_admin", Viewer::Admin, SettingPages::Clock, answered);
    render("clock_panel", Viewer::Panel, SettingPages::Clock, answered);
    // This error reply stays set for the rest of the test, so the render that needs it has to come
    // last.
    world.server->setReply("/api/information", 500, "{}");
    render("clock_unknown", Viewer::Admin, SettingPages::Clock, [this](BuildingSettingsDialog*) {
        // Waits for the request to reach the server, so the picture shows a failed answer and not
        // a tab that has yet to ask.
        waitFor([&] {
            settle();
            return !world.server->requestsTo("/api/information").empty();
        }, 5000);
    });
}

TEST_F(SettingsScreens, UsersTab) {
    // Added once, ahead of the renders: the villa is kept between windows, and adding them in a
    // render step would repeat them. One is an admin and one is not. Only the plain user's render
    // opens the villa; the other two show the home's users.
    world.villa().users.push_back(std::unique_ptr<User>(User::fromJson(
        Json{{"id", 99}, {"name", "Mina"}, {"mobile", "09121112222"}, {"role", "user"}, {"isAdmin", true}}, mahal::test::engine().families())));
    world.villa().users.push_back(std::unique_ptr<User>(User::fromJson(
        Json{{"id", 98}, {"name", "Ali"}, {"mobile", "09125556666"}, {"role", "user"}, {"isAdmin", false}}, mahal::test::engine().families())));
    render("users_admin", Viewer::Admin, SettingPages::Users);
    render("users_user", Viewer::User, SettingPages::Users);
    render("users_employee", Viewer::Employee, SettingPages::Users);
}

TEST_F(SettingsScreens, WifiTab) {
    // Comes before the render below, while the board has not yet sent any Wi-Fi list.
    render("wifi_no_reply", Viewer::Admin, SettingPages::Wifi);
    render("wifi_connected", Viewer::Admin, SettingPages::Wifi, [this](BuildingSettingsDialog*) {
        Json list = Json::array();
        // The four signals run from strong to very weak. The loop marks a network as secure unless
        // its signal is -62, so "Cafe Free" is the only open one; changing that number here means
        // changing it there too.
        const std::pair<const char*, int> nets[] = {{"Home", -35}, {"Cafe Free", -62}, {"Office-5G", -80},
                                                    {"Neighbour", -120}};
        for (const auto& [name, signal] : nets)
            list.push_back({{"isSecure", signal != -62}, {"ssid", name}, {"signal", signal}});
        // "Home" is both the connected network and an entry of the list, so the tab can match the
        // two.
        SettingsWorld::routeReply(world.mainBoard(), CommandTypes::COMM_SYS_WIFI_INFO,
                                  Json{{"mac", "24:0A:C4:00:00:01"}, {"connected", true}, {"ssid", "Home"},
                                       {"pass", "secret-pass"}, {"list", list}});
    });
}

TEST_F(SettingsScreens, ManualConnectionDialog) {
    // Shared by the five renders below. The main board is passed as null when the dialog is for
    // the main board itself; an empty function means there is no further step before the picture.
    const auto show = [this](const char* what, KnxDevice& board, KnxDevice* main,
                             const std::function<void(ManualConnectionDialog*)>& then) {
        forEachWindow(QStringLiteral("/checkPhone"), [&] {
            // The home remembers a network between windows, so it is cleared to give each window
            // the same start.
            world.home().lastWifiSsid.clear();
            auto* d = openDialog<ManualConnectionDialog>(
                app->router().currentPage(), *test::parts().auth, mahal::test::engine().messages(),
                test::parts().services->wifiModuleManager, QStringLiteral("Home"), QStringLiteral("secret-pass"), board,
                main);
            settle();
            if (then) then(d);
            settle();
            save("settings", what);
        });
    };
    KnxDevice& main = world.mainBoard();
    // Board 8 must exist in the world, as the pointer is dereferenced at once. It is the board
    // that is not the main one.
    KnxDevice& other = *world.home().findDevice(8);
    show("manual_main", main, nullptr, {});
    show("manual_other", other, &main, {});
    show("manual_use_main", other, &main, [](ManualConnectionDialog* d) { d->useMainBox()->setChecked(true); });
    // The enum value is used as the row of the box, so the rows have to keep the order of
    // WifiSecurity.
    show("manual_open", main, nullptr,
         [](ManualConnectionDialog* d) { d->securityBox()->setCurrentIndex(int(WifiSecurity::Open)); });
    // No reply is routed to the board afterwards, so the dialog is caught while it waits.
    show("manual_waiting", main, nullptr, [](ManualConnectionDialog* d) { d->connectToWifi(); });
}

TEST_F(SettingsScreens, DeviceWifiAndFindDeviceDialogs) {
    KnxDevice& other = *world.home().findDevice(8);
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openDialog<DeviceWifiDialog>(app->router().currentPage(), *test::parts().auth, mahal::test::engine().messages(),
                                     test::parts().services->wifiModuleManager, other, &world.mainBoard());
        settle();
        // The reply goes to the board the dialog was opened for, not to the main one. It lists a
        // secure network with a good signal and an open one with a poor signal.
        SettingsWorld::routeReply(
            other, CommandTypes::COMM_SYS_WIFI_INFO,
            Json{{"mac", "24:0A:C4:00:00:08"}, {"connected", true}, {"ssid", "Home"}, {"pass", ""},
                 {"list", Json::array({Json{{"isSecure", true}, {"ssid", "Home"}, {"signal", -45}},
                                       Json{{"isSecure", false}, {"ssid", "Guest"}, {"signal", -85}}})}});
        settle();
        save("settings", "device_wifi");
    });
    // The same dialog on the same board, but with no reply routed this time.
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openDialog<DeviceWifiDialog>(app->router().currentPage(), *test::parts().auth, mahal::test::engine().messages(),
                                     test::parts().services->wifiModuleManager, other, &world.mainBoard());
        settle();
        save("settings", "device_wifi_no_reply");
    });
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openDialog<FindDeviceDialog>(app->router().currentPage(), app->context());
        settle();
        auto& auth = test::engine().services().authenticationManagement;
        // Three boards answer the search after the dialog has opened, each a different case:
        // building 0 with a QR code, building 0 with an empty one, and a board that reports
        // building 12.
        auth.handleSearchBoardCommand(Json{{"uid", "C4D5E6F7A8B9"}, {"qrCode", "QR_free-01"}, {"buildingID", 0}});
        auth.handleSearchBoardCommand(Json{{"uid", "D1D2D3D4D5D6"}, {"qrCode", ""}, {"buildingID", 0}});
        auth.handleSearchBoardCommand(Json{{"uid", "E9E8E7E6E5E4"}, {"qrCode", "QR9"}, {"buildingID", 12}});
        settle();
        save("settings", "find_device");
    });
}

}  // namespace
