// The building's devices dialog driven with real presses: its panels, where
// restart and identify go, who is offered the server configuration, the
// refresh until the main board answers, and a late answer after closing;
// the Wi-Fi action opens the board's Wi-Fi dialog.
#include "ui/dialogs/dialog_host.h"
#include "support/world.h"

#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/command_types.h"
#include "services/auth.h"
#include "support/loopback.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/settings/devices_dialog.h"
#include "model/reply_routes.h"
#include "ui/settings/device_wifi_dialog.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/widgets/connection_status.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace {

// Drives a real DevicesDialog with mouse clicks and checks what it draws and what it sends. SetUp
// logs in the fixture's user and keeps pointers to the building and its three boards. Tests
// usually change those models first and then call open(), which empties the record of sent
// commands, so later counts start with what the opening itself sends. The helpers find panels by
// the boardId property and finish section animations at once. Replies are played by calling a
// board's hook or routing a made-up command, never over a network.
class DevicesDialogTest : public ::testing::Test {
protected:
    // The loopback addresses are set before the user is loaded, and the login comes before any
    // dialog can open. A failed ASSERT in SetUp makes gtest skip the test body, so no test runs
    // against a window that never appeared.
    void SetUp() override {
        useLoopbackAddresses(settings);
        user = std::shared_ptr<User>(User::fromJson(fixtureJson(), mahal::test::engine().families()));
        login = std::make_unique<LoggedIn>(user);
        // A bare pointer into the user's building list, valid only while user holds that building.
        home = user->buildings.at(0).get();
        main = home->getDevice();   // 7, at 4353
        second = home->findDevice(8);
        third = home->findDevice(9);
        host = std::make_unique<DialogHost>(QSize(1024, 700));
        ASSERT_TRUE(host->exposed);
    }
    // The host goes first, so dialogs still open are destroyed while the login and the building
    // they refer to exist.
    void TearDown() override {
        host.reset();
        login.reset();
    }

    // The returned dialog belongs to the host, and the pointer is dead once the stack is closed
    // and deferred deletes are flushed.
    DevicesDialog* open() {
        sender.sent.clear();
        auto* d = host->open<DevicesDialog>(test::shell(), *home);
        finishAnimations(d);
        return d;
    }
    // Sets each section's animation to its end time, so that heights read afterwards are final
    // ones and no test has to wait for a running animation.
    static void finishAnimations(DevicesDialog* d) {
        for (auto* s : d->findChildren<ExpandableSection*>())
            s->animation()->setCurrentTime(s->animation()->duration());
        DialogHost::settle();
    }
    // The panels from top to bottom. A widget without the boardId property returns an invalid
    // QVariant, which counts as null, so it is left out.
    static QList<QWidget*> panels(DevicesDialog* d) {
        QList<QWidget*> out;
        for (QWidget* w : d->findChildren<QWidget*>(QStringLiteral("boardPanel")))
            if (!w->property("boardId").isNull()) out << w;
        // findChildren follows the object tree, not the screen. Sorting by y makes list index i
        // match the i that isExpanded(i) takes.
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return out;
    }
    // Searches afresh on every call, so the result is right even after the dialog has rebuilt its
    // panels. The helpers below use it without a null check: the id must be that of a shown board.
    static QWidget* panelOf(DevicesDialog* d, std::int64_t id) {
        for (QWidget* w : panels(d))
            if (w->property("boardId").toLongLong() == id) return w;
        return nullptr;
    }
    // A toggle: pressing the header of an open panel collapses it. The animation is finished
    // before returning, so a button in the opened panel can be clicked straight away.
    void pressHeader(DevicesDialog* d, std::int64_t id) {
        QWidget* header = panelOf(d, id)->findChild<QWidget*>(QStringLiteral("boardHeader"));
        QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        finishAnimations(d);
    }
    // The header is pressed only when the section has no height, because a press on an open panel
    // would close it. A failed ASSERT leaves only this helper; the calling test runs on.
    void press(DevicesDialog* d, std::int64_t id, const char* button) {
        // Open the panel so that its buttons are on screen.
        if (panelOf(d, id)->findChild<ExpandableSection*>()->height() == 0) pressHeader(d, id);
        auto* b = panelOf(d, id)->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isVisible()) << button;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        DialogHost::settle();
    }

    // Declared first and so destroyed last, after the sender, the user, the login and the host.
    SettingsGuard settings;
    // Holds the sent commands in order, which lets tests tell by index which press caused which
    // command.
    RecordingSender sender;
    std::shared_ptr<User> user;
    std::unique_ptr<LoggedIn> login;
    Building* home = nullptr;
    // Boards 7, 8 and 9 of the fixture, borrowed and not owned here.
    KnxDevice *main = nullptr, *second = nullptr, *third = nullptr;
    std::unique_ptr<DialogHost> host;
};

TEST_F(DevicesDialogTest, ThreeCollapsedPanelsWithTheirAddressesAndStep) {
    // Set before open(), since the panels are built from the model's state at that time.
    second->boardDv = second->dv;  // in step
    auto* d = open();
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("دستگاه ها"));
    const auto list = panels(d);
    ASSERT_EQ(list.size(), 3);
    // Stored order, collapsed, only the main board marked.
    EXPECT_EQ(list[0]->property("boardId").toLongLong(), 7);
    EXPECT_EQ(list[1]->property("boardId").toLongLong(), 8);
    EXPECT_EQ(list[2]->property("boardId").toLongLong(), 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(d->isExpanded(i));
        EXPECT_EQ(list[i]->findChild<ExpandableSection*>()->height(), 0);
    }
    EXPECT_NE(list[0]->findChild<QWidget*>(QStringLiteral("mainDeviceMark")), nullptr);
    EXPECT_EQ(list[1]->findChild<QWidget*>(QStringLiteral("mainDeviceMark")), nullptr);
    EXPECT_EQ(list[0]->findChild<FitLabel*>(QStringLiteral("boardUid"))->text(), main->uid);

    // 4353 reads 1; the card's colour follows the step.
    struct Row {
        KnxDevice* board;
        const char* address;
        bool inStep;
    };
    for (const Row& r : {Row{main, "آدرس : 1", false}, Row{second, "آدرس : 2", true}, Row{third, "آدرس : 3", false}}) {
        QWidget* p = panelOf(d, r.board->id);
        auto* address = p->findChild<QLabel*>(QStringLiteral("boardAddress"));
        EXPECT_EQ(address->text(), QString::fromUtf8(r.address));
        EXPECT_EQ(address->property("inStep").toBool(), r.inStep);
        // A board in step has a check mark where the others synchronise.
        EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("inStepMark")) != nullptr, r.inStep) << r.address;
        // Together the two checks cover presence and absence: board 8 must have the mark and no
        // sync button, boards 7 and 9 the reverse.
        EXPECT_EQ(p->findChild<QPushButton*>(QStringLiteral("syncButton")) != nullptr, !r.inStep) << r.address;
    }
    // The all-boards control always offers synchronising.
    auto* all = d->findChild<QPushButton*>(QStringLiteral("syncAllButton"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), QStringLiteral("همگام سازی"));

    // Pictures: 80 in a window wider than 500, else 50.
    EXPECT_EQ(DevicesDialog::imageSize(500), 50);
    EXPECT_EQ(DevicesDialog::imageSize(501), 80);
    // The fixture's window is 1024 wide, above the limit of 500, so the built panel uses 80.
    EXPECT_EQ(list[0]->findChild<QWidget*>(QStringLiteral("boardPicture"))->width(), 80);
}

// 480 is within the limit of 500 and gives 50. Widening the same open dialog's window to 1024 must
// change the pictures to 80 without opening it again.
TEST_F(DevicesDialogTest, APhoneWindowShowsSmallerPictures) {
    host = std::make_unique<DialogHost>(QSize(480, 800));
    ASSERT_TRUE(host->exposed);
    auto* d = open();
    for (QWidget* p : panels(d)) EXPECT_EQ(p->findChild<QWidget*>(QStringLiteral("boardPicture"))->width(), 50);
    host->app->resize(1024, 700);
    DialogHost::settle();
    for (QWidget* p : panels(d)) EXPECT_EQ(p->findChild<QWidget*>(QStringLiteral("boardPicture"))->width(), 80);
}

TEST_F(DevicesDialogTest, OpeningTwoPanelsKeepsBothCollapsingOneClosesAll) {
    auto* d = open();
    pressHeader(d, 7);
    pressHeader(d, 8);
    EXPECT_TRUE(d->isExpanded(0));
    EXPECT_TRUE(d->isExpanded(1));
    EXPECT_FALSE(d->isExpanded(2));
    EXPECT_GT(panelOf(d, 8)->findChild<ExpandableSection*>()->height(), 0);
    // Board 8 is open here, so this press collapses it, and board 7 must close along with it.
    pressHeader(d, 8);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(d->isExpanded(i)) << i;
}

TEST_F(DevicesDialogTest, RestartAndIdentifyGoToTheBoardOrElseToTheMainBoard) {
    // Only boards 7 and 9 get an address. Board 8 is left without one, which is what sends its
    // commands by way of the main board.
    main->setIp(QHostAddress(QStringLiteral("127.0.0.2")));
    third->setIp(QHostAddress(QStringLiteral("127.0.0.3")));
    auto* d = open();
    // The sub-board without an address: through the main board, with its own id.
    press(d, 8, "restartButton");
    auto restarts = sender.ofType(CommandTypes::COMM_SYS_RESTART);
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].board, main);
    EXPECT_EQ(restarts[0].json["id"], 8);
    EXPECT_EQ(restarts[0].json["resetAll"], false);
    press(d, 8, "identifyButton");
    auto identifies = sender.ofType(CommandTypes::COMM_BR_IDENTIFY_DEVICE);
    ASSERT_EQ(identifies.size(), 1u);
    EXPECT_EQ(identifies[0].board, main);
    // Identify names the board by uid, where restart used the numeric id.
    EXPECT_EQ(identifies[0].json["uid"], toStd(second->uid));
    // A board with its address: to itself.
    press(d, 9, "restartButton");
    // Fetched again to include the new press: index 0 is still board 8's restart, index 1 is board
    // 9's.
    restarts = sender.ofType(CommandTypes::COMM_SYS_RESTART);
    ASSERT_EQ(restarts.size(), 2u);
    EXPECT_EQ(restarts[1].board, third);
    EXPECT_EQ(restarts[1].json["id"], 9);

    // Without a main board a board without an address gets nothing.
    home->device_id = 0;
    // With device_id 0 the building has no main board. The static function is asked directly, so
    // the dialog need not be opened again.
    EXPECT_EQ(DevicesDialog::commandTarget(*home, *second), nullptr);
    EXPECT_EQ(DevicesDialog::commandTarget(*home, *third), third);
}

TEST_F(DevicesDialogTest, SynchronisingAskesTheMainBoard) {
    auto* d = open();
    auto* all = d->findChild<QPushButton*>(QStringLiteral("syncAllButton"));
    QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    // Board 9 is out of step in the fixture and therefore has this button. In step it would show
    // the mark instead, and press() would fail.
    press(d, 9, "syncButton");
    const auto syncs = sender.ofType(CommandTypes::COMM_SYS_SYNC_DEVICE);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].board, main);
    // Id 0 means all boards and comes from the common button; the 9 below comes from that board's
    // own.
    EXPECT_EQ(syncs[0].json["id"], 0);
    EXPECT_EQ(syncs[1].board, main);
    EXPECT_EQ(syncs[1].json["id"], 9);
    // Each press asks for the boards' state again (once at the opening).
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_DEVICES_INFO).size(), 3u);
}

TEST_F(DevicesDialogTest, TheServerConfigurationIsOfferedOnlyWhereItMayGo) {
    // The first, second and fourth values go into the models, the role into the user; offered is
    // the expected result.
    struct Case {
        const char* what;
        bool naming;
        bool admin;
        const char* role;
        bool configured;
        bool offered;
    };
    // The button needs naming on and a board not yet configured, and besides that either a
    // building admin or one of the roles employee_devices and agent. The first and last rows show
    // that being admin does not outweigh the other two conditions.
    const Case cases[] = {
        {"naming off", false, true, "admin", false, false},
        {"building admin", true, true, "user", false, true},
        {"a guest who is not the admin", true, false, "guest", false, false},
        {"an employee of the maker", true, false, "employee_devices", false, true},
        {"an agent", true, false, "agent", false, true},
        {"already delivered", true, true, "admin", true, false},
    };
    // Every row sets all four inputs, so nothing carries over from the row before. The rule is
    // checked on its own and then through the panel built from it.
    for (const Case& c : cases) {
        home->showAddresses = c.naming;
        home->isAdmin = c.admin;
        user->role = QString::fromLatin1(c.role);
        third->rescueConfigured = c.configured;
        EXPECT_EQ(DevicesDialog::mayConfigureServer(*home, user.get(), *third), c.offered) << c.what;
        auto* d = open();
        EXPECT_EQ(panelOf(d, 9)->findChild<QPushButton*>(QStringLiteral("rescueButton")) != nullptr, c.offered)
            << c.what;
        // Closing alone may leave the dialog waiting for deletion; the flush removes it before the
        // next row opens another.
        host->stack().closeAll();
        DialogHost::flushDeletes();
    }
    // Pressing it sends the rescue configuration through the main board.
    home->showAddresses = true;
    // The last row left this true and isAdmin true, so clearing it is what brings the button back
    // for the press below.
    third->rescueConfigured = false;
    auto* d = open();
    press(d, 9, "rescueButton");
    const auto rescue = sender.ofType(CommandTypes::COMM_SYS_SET_RESCUE_CONFIG);
    ASSERT_EQ(rescue.size(), 1u);
    EXPECT_EQ(rescue[0].board, main);
    EXPECT_EQ(rescue[0].json["uid"], toStd(third->uid));
}

TEST_F(DevicesDialogTest, RefreshesOnItsPeriodUntilTheMainBoardAnswersAndNeverAfterClosing) {
    auto* d = open();
    const auto asked = sender.ofType(CommandTypes::COMM_SYS_DEVICES_INFO);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].board, main);
    ASSERT_NE(d->refreshTimer(), nullptr);
    EXPECT_TRUE(d->refreshTimer()->isActive());
    EXPECT_EQ(d->refreshTimer()->interval(), 3000);
    // The hook through which the main board's answer reaches the dialog. The test calls it
    // directly, so it must be set first.
    ASSERT_TRUE(main->onDevicesInfo);

    // The answer: the timer stops, the dialog redraws with the new state.
    second->boardDv = second->dv;
    // Taken after opening, so that exactly one rebuild can be put down to the answer.
    const int before = d->rebuilds();
    main->onDevicesInfo();
    EXPECT_FALSE(d->refreshTimer()->isActive());
    EXPECT_EQ(d->rebuilds(), before + 1);
    // boardDv changed after the dialog was built, so the mark can appear only if the rebuild read
    // the model again.
    EXPECT_NE(panelOf(d, 8)->findChild<QPushButton*>(QStringLiteral("inStepMark")), nullptr);

    // Closed, then gone: a late answer updates nothing of it and does not crash.
    QPointer<DevicesDialog> gone(d);
    host->stack().closeAll();
    // The QPointer turns null when the dialog is deleted, so this holds whether closing deletes at
    // once or later.
    const int closedAt = gone ? gone->rebuilds() : 0;
    main->onDevicesInfo();
    if (gone) { EXPECT_EQ(gone->rebuilds(), closedAt); }
    DialogHost::flushDeletes();
    EXPECT_TRUE(gone.isNull());
    // Now the dialog no longer exists, and the hook must still be callable without reaching for
    // it.
    main->onDevicesInfo();

    // No main board: nothing asked, and the timer keeps running.
    home->device_id = 0;
    auto* lone = open();
    EXPECT_TRUE(sender.ofType(CommandTypes::COMM_SYS_DEVICES_INFO).empty());
    // Only an answer stops the timer, and without a main board none has come.
    EXPECT_TRUE(lone->refreshTimer()->isActive());
}

TEST_F(DevicesDialogTest, ConnectionIconsFollowBoardChanges) {
    auto* d = open();
    // Looks the icon up on each call, so it stays right if a change rebuilds the panels.
    auto icon = [&](std::int64_t id) {
        return panelOf(d, id)->findChild<ConnectionStatus*>(QStringLiteral("boardStatus"));
    };
    ASSERT_NE(icon(7), nullptr);
    EXPECT_EQ(icon(7)->picture(), ConnectionStatus::Picture::Warning);
    // The main board's own mode; a sub-board's mode from the main board's report.
    main->setIp(QHostAddress(QStringLiteral("127.0.0.2")));
    main->setNetworkConnected(true);
    second->devicesInfoMode = ConnectionMode::Wire;
    // devicesInfoMode is a plain field, so its change has to be announced for the open dialog to
    // redraw.
    test::parts().knx->notify();
    DialogHost::settle();
    EXPECT_EQ(icon(7)->picture(), ConnectionStatus::Picture::Wifi);
    EXPECT_EQ(icon(8)->picture(), ConnectionStatus::Picture::Tree);
}

// Plays a Wi-Fi reply as if the given board had sent it: a zero byte, the command's group and its
// id, with the JSON body passed beside them.
void wifiReplyFrom(KnxDevice& board, const Json& body) {
    const auto pair = groupIDcommandID(CommandTypes::COMM_SYS_WIFI_INFO);
    QByteArray bytes;
    // The casts select the single-character append; a bare 0 could also be read as a null pointer.
    bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    test::engine().replyRoutes().route(board, ReceivedCommand(bytes), QString::fromStdString(body.dump()));
    DialogHost::settle();
}

// Names in the order the page lists them, so that a comparison also checks where appended entries
// land.
std::vector<QString> deviceWifiNames(DeviceWifiDialog* d) {
    std::vector<QString> out;
    for (WifiItemView* v : d->statePage()->entries()) out.push_back(v->item().ssid);
    return out;
}

TEST_F(DevicesDialogTest, TheWifiActionOpensTheBoardsWifiDialog) {
    auto* d = open();
    press(d, 8, "wifiButton");
    // The cast gives null when the topmost dialog is of another type, so the assertion also proves
    // which dialog opened.
    auto* wifi = qobject_cast<DeviceWifiDialog*>(host->stack().top());
    ASSERT_NE(wifi, nullptr);
    EXPECT_EQ(wifi->titleLabel()->text(), QStringLiteral("ارتباط"));
    // Asked on both roads, the board itself.
    auto asked = sender.ofType(CommandTypes::COMM_SYS_WIFI_INFO);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].board, second);
    EXPECT_EQ(asked[0].road, ConnectionMode::Local);
    EXPECT_EQ(asked[1].road, ConnectionMode::Internet);
    EXPECT_EQ(wifi->statePage()->statusText()->text(), QStringLiteral("نام مودم"));
    EXPECT_TRUE(wifi->statePage()->entries().empty());

    const auto net = [](const char* ssid) { return Json{{"isSecure", true}, {"ssid", ssid}, {"signal", -50}}; };
    // The main board's reply is not this dialog's.
    wifiReplyFrom(*main, Json{{"mac", "m"}, {"connected", true}, {"ssid", "Main"}, {"pass", ""},
                              {"list", Json::array({net("Main")})}});
    EXPECT_TRUE(wifi->statePage()->entries().empty());
    wifiReplyFrom(*second, Json{{"mac", "aa:bb"}, {"connected", true}, {"ssid", "Home"}, {"pass", "secret-pass"},
                                {"list", Json::array({net("Home"), net("Cafe")})}});
    EXPECT_EQ(deviceWifiNames(wifi), (std::vector<QString>{"Home", "Cafe"}));
    EXPECT_EQ(wifi->statePage()->connectedNetwork()->text(), QStringLiteral("Home"));
    // An appended part continues the list.
    wifiReplyFrom(*second, Json{{"mac", "aa:bb"}, {"connected", true}, {"ssid", "Home"}, {"pass", "secret-pass"},
                                {"list", Json::array({net("Office")})}, {"append", true}});
    EXPECT_EQ(deviceWifiNames(wifi), (std::vector<QString>{"Home", "Cafe", "Office"}));

    // Disconnect: to the board and to the main board, each on both roads.
    sender.sent.clear();
    QTest::mouseClick(wifi->disconnectButton(), Qt::LeftButton);
    DialogHost::settle();
    auto* ask = qobject_cast<ConfirmationDialog*>(host->stack().top());
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    DialogHost::settle();
    const auto off = sender.ofType(CommandTypes::COMM_SYS_WIFI_DISCONNECT);
    // Two boards on two roads make four: entries 0 and 1 are for board 8, entries 2 and 3 for the
    // main board.
    ASSERT_EQ(off.size(), 4u);
    EXPECT_EQ(off[0].board, second);
    EXPECT_EQ(off[2].board, main);
    // The uid is board 8's even in the commands to the main board, which tells it which board is
    // meant.
    for (const auto& s : off) EXPECT_EQ(s.json["uid"], second->uid.toStdString());

    // Edit: the connection dialog for this board with the main board.
    QTest::mouseClick(wifi->statePage()->editButton(), Qt::LeftButton);
    DialogHost::settle();
    auto* manual = qobject_cast<ManualConnectionDialog*>(host->stack().top());
    ASSERT_NE(manual, nullptr);
    EXPECT_NE(manual->useMainBox(), nullptr);
    // The first call closes the connection dialog, the second the Wi-Fi dialog beneath it, leaving
    // the devices dialog on top.
    host->stack().closeTop();
    host->stack().closeTop();
    DialogHost::settle();

    // A board that is its own main board is disconnected once a road.
    wifi = host->open<DeviceWifiDialog>(*test::parts().auth, mahal::test::engine().messages(),
                                        test::parts().services->wifiModuleManager, *main, main);
    DialogHost::settle();
    // Without this the four earlier disconnects would be counted too, giving 6 instead of 2.
    sender.sent.clear();
    QTest::mouseClick(wifi->disconnectButton(), Qt::LeftButton);
    DialogHost::settle();
    ask = qobject_cast<ConfirmationDialog*>(host->stack().top());
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    DialogHost::settle();
    // Board and main board are the same here, so one board on two roads gives 2 and not 4.
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_WIFI_DISCONNECT).size(), 2u);
}

}  // namespace
