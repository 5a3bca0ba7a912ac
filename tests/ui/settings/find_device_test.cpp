// The find-device dialog with real presses: the board search goes out once
// per opening and per refresh, forced to the local road, to a board record
// with no address; the answers are cards in arrival order, one per uid;
// the buttons by "buildingID" and the user's own boards; the registration
// link only for a plain QR code; answers without a text uid are dropped;
// the connect-to-modem button sends to the found board only.
#include "ui/settings/settings_support.h"

#include "services/service_manager.h"
#include "ui/settings/find_device_dialog.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/context/external_links.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

namespace mahal::test {
namespace {

class FindDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        w.host->app->context().openers.desktopLauncher = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        w.sender.sent.clear();
        d = w.host->open<FindDeviceDialog>(w.host->app->context());
        DialogHost::settle();
    }
    static void answer(const Json& j) {
        test::parts().services->authenticationManagement.handleSearchBoardCommand(j);
        DialogHost::settle();
    }
    QWidget* card(int i) const { return d->cards().at(i); }
    static QPushButton* button(QWidget* card, const char* name) {
        return card->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    SettingsWorld w;
    FindDeviceDialog* d = nullptr;
    std::vector<QUrl> opened;
};

TEST_F(FindDeviceTest, SearchesByThePathForBoardsWithoutAnAddressOncePerPress) {
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Add Device"));
    auto sent = w.sender.ofType(CommandTypes::COMM_SEARCH_BOARD);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].road, ConnectionMode::Local);
    EXPECT_FALSE(sent[0].board->ip().has_value());
    EXPECT_TRUE(sent[0].board->uid.isEmpty());
    EXPECT_EQ(sent[0].board->building, nullptr);
    EXPECT_TRUE(d->cards().isEmpty());
    SettingsWorld::press(d->refreshButton());
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SEARCH_BOARD).size(), 2u);
}

TEST_F(FindDeviceTest, CardsInArrivalOrderOnePerUidWithButtonsForFreeAndOwnBoards) {
    answer(Json{{"uid", "FREE01"}, {"qrCode", "QR_code-01"}, {"buildingID", 0}});
    answer(Json{{"uid", "FREE01"}, {"qrCode", "QR_code-01"}, {"buildingID", 0}});  // again: one card
    answer(Json{{"uid", "NOQR02"}, {"qrCode", ""}});                               // no building key
    answer(Json{{"uid", "OTHER3"}, {"qrCode", "QR3"}, {"buildingID", 12}});        // someone else's
    answer(Json{{"uid", "A0B1C2D3E4F6"}, {"qrCode", "QR4"}, {"buildingID", 12}});  // the user's own
    answer(Json{{"uid", "BADQR5"}, {"qrCode", "a/../b?x=1"}, {"buildingID", 0}});  // not a plain code
    answer(Json{{"uid", 42}, {"qrCode", "QR6"}});                                  // no text uid
    answer(Json::object());
    ASSERT_EQ(d->cards().size(), 5);
    std::vector<QString> uids;
    for (QWidget* c : d->cards()) uids.push_back(c->findChild<QLabel*>(QStringLiteral("foundBoardUid"))->text());
    EXPECT_EQ(uids, (std::vector<QString>{"FREE01", "NOQR02", "OTHER3", "A0B1C2D3E4F6", "BADQR5"}));
    EXPECT_NE(button(card(0), "foundBoardRegister"), nullptr);
    EXPECT_NE(button(card(0), "foundBoardModem"), nullptr);
    EXPECT_EQ(button(card(1), "foundBoardRegister"), nullptr);
    EXPECT_NE(button(card(1), "foundBoardModem"), nullptr);
    EXPECT_EQ(button(card(2), "foundBoardRegister"), nullptr);
    EXPECT_EQ(button(card(2), "foundBoardModem"), nullptr);
    EXPECT_NE(button(card(3), "foundBoardRegister"), nullptr);
    EXPECT_EQ(button(card(4), "foundBoardRegister"), nullptr);
    EXPECT_NE(button(card(4), "foundBoardModem"), nullptr);
    EXPECT_EQ(FindDeviceDialog::registrationLink(QStringLiteral("a/../b?x=1")), std::nullopt);
    EXPECT_EQ(FindDeviceDialog::registrationLink(QString()), std::nullopt);

    SettingsWorld::press(button(card(0), "foundBoardRegister"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("deviceRegister/QR_code-01"))) << opened[0].toString().toStdString();

    // Connect to modem: the found board alone, empty fields, no check box,
    // nothing remembered for a building.
    SettingsWorld::press(button(card(0), "foundBoardModem"));
    auto* manual = w.top<ManualConnectionDialog>();
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->ssidField()->text().isEmpty());
    EXPECT_TRUE(manual->passwordField()->text().isEmpty());
    EXPECT_EQ(manual->useMainBox(), nullptr);
    manual->ssidField()->setFocus();
    QTest::keyClicks(manual->ssidField(), QStringLiteral("Home"));
    manual->passwordField()->setFocus();
    QTest::keyClicks(manual->passwordField(), QStringLiteral("secret-pass"));
    w.sender.sent.clear();
    SettingsWorld::press(manual->confirmButton());
    const auto sent = w.sender.ofType(CommandTypes::COMM_SYS_WIFI_CONNECT);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].road, ConnectionMode::Local);
    EXPECT_EQ(sent[1].road, ConnectionMode::Internet);
    EXPECT_EQ(sent[0].board->uid, QStringLiteral("FREE01"));
    EXPECT_FALSE(sent[0].board->ip().has_value());
    EXPECT_EQ(sent[0].json["uid"], "FREE01");
    EXPECT_EQ(sent[0].json["sameAsMain"], 0);
    EXPECT_TRUE(w.home().lastWifiSsid.isEmpty());
}

}  // namespace
}  // namespace mahal::test
