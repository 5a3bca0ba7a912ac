// The find-device dialog over real sockets: the board search goes out to a
// board record without an address, so through the fallback, access-point and
// broadcast addresses (on loopback here); a free board at the access point
// and one of the user's own boards answer in clear and become cards; the
// connect-to-modem button of the free board's card joins that board, and
// only it, to the network.
#include "unit/comm/udp_fixture.h"

#include "peers/board_wifi.h"
#include "support/wait.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/settings/find_device_dialog.h"
#include "ui/settings/manual_connection_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mahal::test {
namespace {

constexpr const char* kFreeUid = "f4ee00000000000000000f4e";

class FindDeviceOverSockets : public UdpFixture {
protected:
    void SetUp() override {
        UdpFixture::SetUp();
        if (HasFatalFailure()) return;
        // Board A is the user's own board of building 5; the access point's
        // address holds a board of no building in place of board B.
        peerA->logic()->withWifi([](BoardWifi& w) {
            w.buildingId = 5;
            w.answersSearch = true;
        });
        peerB.reset();
        BoardPeerConfig c;
        c.uid = QString::fromLatin1(kFreeUid);
        c.keyText = QString::fromLatin1(kFreeUid) + kSuffix;
        c.bindAddress = QHostAddress(QStringLiteral("127.0.0.3"));
        c.port = boardPort;
        c.appAddress = QHostAddress::LocalHost;
        c.appPort = appPort;
        c.freeBoard = true;
        free = std::make_unique<BoardPeer>(c);
        ASSERT_TRUE(free->start());
        host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
        ASSERT_TRUE(host->exposed);
    }
    void TearDown() override {
        host.reset();
        free.reset();
        UdpFixture::TearDown();
    }
    static void press(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        DialogHost::settle();
    }
    QWidget* cardOf(FindDeviceDialog* d, const QString& uid) const {
        for (QWidget* c : d->cards())
            if (c->property("uid").toString() == uid) return c;
        return nullptr;
    }
    BoardWifi freeWifi() const {
        BoardWifi copy;
        free->logic()->withWifi([&copy](BoardWifi& w) { copy = w; });
        return copy;
    }

    std::unique_ptr<BoardPeer> free;
    std::unique_ptr<DialogHost> host;
};

TEST_F(FindDeviceOverSockets, TheSearchFindsTheFreeBoardWhichJoinsTheNetwork) {
    auto* d = host->open<FindDeviceDialog>(host->app->context());
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return d->cards().size() == 2;
    })) << d->cards().size();
    // The search reached both in clear, once each.
    EXPECT_EQ(free->count(6, 3), 1);
    EXPECT_EQ(peerA->count(6, 3), 1);
    for (const PeerFrame& f : free->frames())
        if (f.decoded.group == 6) {
            EXPECT_FALSE(f.decoded.encrypted);
        }

    QWidget* own = cardOf(d, QString::fromLatin1(kUidA));
    QWidget* found = cardOf(d, QString::fromLatin1(kFreeUid));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(own->findChild<QPushButton*>(QStringLiteral("foundBoardModem")), nullptr);
    EXPECT_NE(found->findChild<QPushButton*>(QStringLiteral("foundBoardRegister")), nullptr);

    // A second search gives no second card.
    press(d->refreshButton());
    ASSERT_TRUE(waitFor([&] { return free->count(6, 3) == 2 && peerA->count(6, 3) == 2; }));
    DialogHost::settle();
    EXPECT_EQ(d->cards().size(), 2);

    press(found->findChild<QPushButton*>(QStringLiteral("foundBoardModem")));
    auto* manual = qobject_cast<ManualConnectionDialog*>(host->stack().top());
    ASSERT_NE(manual, nullptr);
    manual->ssidField()->setFocus();
    QTest::keyClicks(manual->ssidField(), QStringLiteral("Home"));
    manual->passwordField()->setFocus();
    QTest::keyClicks(manual->passwordField(), QStringLiteral("home-pass-1"));
    press(manual->confirmButton());
    ASSERT_TRUE(waitFor([&] { return freeWifi().connected; }));
    EXPECT_EQ(freeWifi().ssid, "Home");
    // The connect went to the access point only: the user's board heard none.
    EXPECT_EQ(peerA->count(1, 31), 0);
}

}  // namespace
}  // namespace mahal::test
