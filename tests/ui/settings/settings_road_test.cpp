// The building settings against the board peer on the local road and
// through the broker, with the account-server peer: the Clock tab reads the
// main board's clock and sets it from the server's, the support cancellation
// tells the server after the board's answer, and the restart reaches the
// board; every Wi-Fi command of the Wi-Fi tab and the connection dialog
// reaches the board on the road under test, and the board's answers come
// back.
#include "unit/comm/board_roads_fixture.h"

#include "core/clock.h"
#include "peers/account_server.h"
#include "peers/board_system.h"
#include "peers/board_wifi.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/settings/building_settings_dialog.h"
#include "ui/settings/clock_tab.h"
#include "ui/settings/location_tab.h"
#include "ui/widgets/tile_map_view.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/settings/wifi_tab.h"
#include "ui/dialogs/rename_dialog.h"
#include "support/account_settings.h"

#include <QLabel>
#include <QLineEdit>

#include <QPushButton>
#include <QTemporaryDir>

namespace mahal::test {
namespace {

// Drives the building settings dialog against a live board peer and account server, each test once
// per road. SetUp ties the building to board A and the account server to the signed-in user; a
// test prepares the board's state, calls open(), then acts with press() and confirm(). Results are
// read from the board through system(), wifi() and heard(), and from the server through
// requestsTo(). Replies arrive asynchronously over sockets, so effects are awaited with waitFor,
// and conditions that look at widgets call DialogHost::settle() first so that events are handled
// between polls.
class SettingsOnBothRoads : public BoardOnBothRoads {
protected:
    void SetUp() override {
        BoardOnBothRoads::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        building->device_id = boardA->id;
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        User* user = test::parts().auth->user();
        // The account's mobile has to be set before the next line, which seals the token with it.
        server->account.mobile = user->mobile.toStdString();
        user->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        user->buildings[0]->user_id = user->id;
        logIn();
    }
    void TearDown() override {
        // The dialogs go first, while the server, the building and the context they work with
        // still exist.
        host.reset();
        // The server is still null when SetUp returned early.
        if (server) server->stop();
        BoardOnBothRoads::TearDown();
    }
    // The dialog lives in the host, so the returned pointer holds only until the host is reset.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    BuildingSettingsDialog* open() {
        host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
        EXPECT_TRUE(host->exposed);
        auto* d = host->open<BuildingSettingsDialog>(host->app->context(), *building);
        return d;
    }
    // A null widget fails the test but returns from press() only; the test body goes on after it.
    void press(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        DialogHost::settle();
    }
    // Call it straight after the press that raises the question: the confirmation must be on top
    // of the dialog stack.
    void confirm() {
        auto* ask = qobject_cast<ConfirmationDialog*>(host->stack().top());
        ASSERT_NE(ask, nullptr);
        press(ask->confirmButton());
    }
    // Copies the state inside the callback, so the caller reads one snapshot. It does not follow
    // later changes, which is why the wait conditions call system() again on each poll.
    BoardSystem system() {
        BoardSystem copy;
        peerA->logic()->withSystem([&copy](BoardSystem& s) { copy = s; });
        return copy;
    }

    BoardWifi wifi() {
        BoardWifi copy;
        peerA->logic()->withWifi([&copy](BoardWifi& s) { copy = s; });
        return copy;
    }
    // The bodies of the Wi-Fi frames (group 1, command) the board heard on
    // the road under test, in order.
    std::vector<nlohmann::ordered_json> heard(int command) const {
        std::vector<nlohmann::ordered_json> out;
        if (GetParam() == Road::Local) {
            // On the local road the board peer's own frames are searched. Parsing without
            // exceptions turns a broken body into a discarded value instead of ending the test
            // with a throw.
            for (const PeerFrame& f : peerA->frames())
                if (f.decoded.ok && f.decoded.group == 1 && f.decoded.command == command)
                    out.push_back(nlohmann::ordered_json::parse(f.decoded.json, nullptr, false));
        } else {
            for (const auto& f : brokerPeer->frames())
                if (f.group() == 1 && f.command() == command) out.push_back(f.body());
        }
        return out;
    }

    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
    std::unique_ptr<DialogHost> host;
};

TEST_P(SettingsOnBothRoads, TheClockTabReadsAndSetsTheMainBoardsClock) {
    // The board's clock runs 400 days behind.
    peerA->logic()->withSystem([](BoardSystem& s) { s.clockOffset = -400LL * 86400; });
    // Set before the dialog opens, so the server time the tab gets is already this one.
    server->informationTime = "2024-03-01 10:20:30";
    auto* d = open();
    // The tab is found by its page number, not its position. If none matches, nothing is pressed
    // and the null check on the cast below fails.
    for (QPushButton* b : d->tabButtons())
        if (b->property("page").toInt() == int(SettingPages::Clock)) press(b);
    auto* tab = qobject_cast<ClockTab*>(d->selectedTab());
    ASSERT_NE(tab, nullptr);
    // Both clocks must be known: the board's is compared next, and the server's is what the
    // synchronize button sends.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return tab->deviceClock().has_value() && !tab->serverClockUnknown();
    }));
    const QDate behind = QDate::currentDate().addDays(-400);
    // One day of tolerance covers midnight passing between the two readings and a daylight-saving
    // shift within the 400 days of 86400 seconds.
    EXPECT_LE(std::abs(tab->deviceClock()->date().daysTo(behind)), 1);

    // Synchronize: the board takes the server's time and is asked again two
    // seconds later on the program's clock.
    ClockGuard clock(QDateTime::currentDateTime());
    auto* sync = d->surface()->findChild<QPushButton*>(QStringLiteral("clockSynchronize"));
    press(sync);
    ASSERT_TRUE(waitFor([&] { return system().lastSetTime.is_object(); }));
    const auto set = system().lastSetTime;
    // 2024-03-01 goes out with a two-digit year, and its weekday, a Friday, as 6 where Qt would
    // count 5.
    EXPECT_EQ(set["year"], 24);
    EXPECT_EQ(set["month"], 3);
    EXPECT_EQ(set["date"], 1);
    EXPECT_EQ(set["day"], 6);
    // The clock is moved by hand and tick() called directly, so the two seconds pass without
    // sleeping.
    Clock::advanceForTest(2000);
    tab->tick();
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return tab->deviceClock() && tab->deviceClock()->date() == QDate(2024, 3, 1);
    }));
}

TEST_P(SettingsOnBothRoads, TheCancellationGoesToTheBoardFirstAndTheRestartReachesIt) {
    // Starts above zero so that the final wait for 0 can only pass through the cancellation.
    building->employeeAccessMinutes = 90;
    building->uv = 7;
    auto* d = open();
    press(d->currentPage()->findChild<QPushButton*>(QStringLiteral("supportCancelButton")));
    confirm();
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/building/users/cancelEmployeeAccess").size() == 1; }));
    // Checked without waiting: the server is told only after the board has answered, so once its
    // request is seen the board must have counted the cancellation.
    EXPECT_EQ(system().supportCancels, 1);
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return building->employeeAccessMinutes == 0;
    }));

    press(d->surface()->findChild<QPushButton*>(QStringLiteral("restartButton")));
    confirm();
    ASSERT_TRUE(waitFor([&] { return system().restarts == 1; }));
    EXPECT_EQ(system().lastRestart["resetAll"], true);
    EXPECT_EQ(system().lastRestart["id"], 0);
}

TEST_P(SettingsOnBothRoads, TheWifiCommandsReachTheBoardAndItsAnswersComeBack) {
    peerA->logic()->withWifi([](BoardWifi& wifi) {
        wifi.networks = {{"Home", true, -40, "right-password"}, {"Cafe", false, -70, ""}, {"Office", true, -90, "x"}};
        wifi.pageSize = 2;  // a full reply and an appended part
        wifi.ssid = "Home";
    });
    auto* d = open();
    for (QPushButton* b : d->tabButtons())
        if (b->property("page").toInt() == int(SettingPages::Wifi)) press(b);
    auto* tab = qobject_cast<WifiTab*>(d->selectedTab());
    ASSERT_NE(tab, nullptr);
    // Three entries prove that both parts arrived: with a page size of 2, the first reply alone
    // would give two.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return tab->statePage()->entries().size() == 3;
    })) << tab->state().networks.size();
    ASSERT_FALSE(heard(29).empty());
    // The query with its empty defaults.
    EXPECT_EQ(heard(29)[0]["mac"], "");
    EXPECT_EQ(heard(29)[0]["ssid"], "");
    EXPECT_EQ(heard(29)[0]["pass"], "");
    EXPECT_EQ(heard(29)[0]["connected"], false);
    EXPECT_EQ(heard(29)[0]["list"], nlohmann::ordered_json::array());
    EXPECT_EQ(tab->statePage()->defaultName()->text(), QStringLiteral("Home"));

    // A wrong password, then the right one.
    const auto join = [&](const QString& password) {
        // The entries are fetched anew on each call, so the second attempt does not rely on a
        // widget from before the first.
        press(tab->statePage()->entries()[0]);
        auto* prompt = qobject_cast<RenameDialog*>(host->stack().top());
        ASSERT_NE(prompt, nullptr);
        prompt->nameController()->setFocus();
        QTest::keyClicks(prompt->nameController(), password);
        press(prompt->confirmButton());
    };
    join(QStringLiteral("wrong-password"));
    ASSERT_TRUE(waitFor([&] { return heard(31).size() == 1; }));
    EXPECT_FALSE(wifi().connected);
    EXPECT_FALSE(tab->state().connected);
    join(QStringLiteral("right-password"));
    ASSERT_TRUE(waitFor([&] { return wifi().connected; }));
    // Joined: the board's report shows the network, with no refresh.
    EXPECT_TRUE(waitFor([&] {
        DialogHost::settle();
        return tab->state().connected && tab->statePage()->connectedNetwork()->text() == QStringLiteral("Home");
    })) << tab->statePage()->connectedNetwork()->text().toStdString();
    // The last connect frame is the one with the right password; the first belongs to the wrong
    // attempt.
    const auto connect = heard(31).back();
    EXPECT_EQ(connect["ssid"], "Home");
    EXPECT_EQ(connect["pass"], "right-password");
    EXPECT_EQ(connect["uid"], kUidA);
    EXPECT_EQ(connect["auth"], 0);
    EXPECT_EQ(connect["sameAsMain"], 0);

    // The connection dialog from the default network's edit button: the
    // board's confirmation closes it.
    press(tab->statePage()->editButton());
    auto* manual = qobject_cast<ManualConnectionDialog*>(host->stack().top());
    ASSERT_NE(manual, nullptr);
    // Becomes null if closing deletes the dialog, so the wait below can test for deleted or merely
    // hidden without touching a dangling pointer.
    QPointer<ManualConnectionDialog> alive(manual);
    // Selecting first makes the typed password replace whatever the field already holds instead of
    // adding to it.
    manual->passwordField()->selectAll();
    QTest::keyClicks(manual->passwordField(), QStringLiteral("right-password"));
    press(manual->confirmButton());
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return !alive || !alive->isVisible();
    }));

    // Disconnect: offered on the local road only; the board then reports
    // its state, which the tab shows.
    press(d->surface()->findChild<QPushButton*>(QStringLiteral("wifiRefresh")));
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return tab->state().connected;
    }));
    auto* off = d->surface()->findChild<QPushButton*>(QStringLiteral("wifiDisconnect"));
    // The broker run ends here, once the button is known to be absent; the rest is for the local
    // road.
    if (GetParam() == Road::Broker) {
        EXPECT_EQ(off, nullptr);
        return;
    }
    ASSERT_NE(off, nullptr);
    press(off);
    confirm();
    ASSERT_TRUE(waitFor([&] { return heard(30).size() == 1; }));
    EXPECT_EQ(heard(30)[0]["uid"], kUidA);
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return !tab->state().connected;
    }));
}

TEST_P(SettingsOnBothRoads, TheLocationTabReadsAndSetsTheBoardsLocationThenTellsTheServer) {
    // Nothing is expected to listen on this loopback port, so the map loads no tiles from outside.
    settings.set("map.tileServer", "https://127.0.0.1:1");
    // With no log to read, the computer's own position cannot move the map away from the board's.
    settings.set("location.nmeaFile", "/nonexistent/position.nmea");
    peerA->logic()->withSystem([](BoardSystem& s) {
        s.locationValid = true;
        s.latitude = 29.61;
        s.longitude = 52.53;
    });
    auto* d = open();
    for (QPushButton* b : d->tabButtons())
        if (b->property("page").toInt() == int(SettingPages::Location)) press(b);
    auto* tab = qobject_cast<LocationTab*>(d->selectedTab());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return tab->boardPosition().has_value();
    }));
    TileMapView* map = tab->mainView()->map();
    EXPECT_NEAR(map->centre().latitude, 29.61, 1e-9);
    // Differs from the board's 29.61 by 0.11, so the wait below cannot pass before the new
    // position is stored. Both values are exact in binary, which gives the short texts 29.5 and
    // 52.5 in the server request.
    map->moveTo({29.5, 52.5}, 13);
    press(d->surface()->findChild<QPushButton*>(QStringLiteral("locationConfirm")));
    ASSERT_TRUE(waitFor([&] { return std::abs(system().latitude - 29.5) < 1e-9; }));
    EXPECT_NEAR(system().longitude, 52.5, 1e-9);
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return server->requestsTo("/api/building/editBuilding").size() == 1;
    }));
    const auto edit = server->requestsTo("/api/building/editBuilding")[0];
    EXPECT_EQ(edit.queryValue("lat"), "29.5");
    EXPECT_EQ(edit.queryValue("lng"), "52.5");
    EXPECT_EQ(edit.queryValue("building_id"), std::to_string(building->id));
    EXPECT_TRUE(building->locationValid);
    EXPECT_NEAR(building->location->latitude, 29.5, 1e-9);
}

// Gives each TEST_P above one run per road, eight in all; roadName supplies the suffix that tells
// the runs apart.
INSTANTIATE_TEST_SUITE_P(Roads, SettingsOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
