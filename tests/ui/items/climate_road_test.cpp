// The climate and actuator families against the board peer, on the local
// road and through the broker: the fan's dialog switches it and the
// board's report turns its picture and its tile; a swipe opens the door
// lock and its tile falls back to locked; the door and the curtain go
// where their dialogs send them; a guarded family drops only the bad packet
// of a report the board sends.
#include "ui/items/items_on_both_roads.h"

#include "model/items/climate/curtain/curtain.h"
#include "model/items/climate/door/door.h"
#include "model/items/climate/door_lock/door_lock.h"
#include "model/items/climate/fan/fan.h"
#include "model/items/family_registry.h"
#include "model/user.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/climate/climate_face.h"
#include "ui/items/climate/curtain/curtain_dialog.h"
#include "ui/items/climate/door/door_dialog.h"
#include "ui/items/climate/door_lock/door_lock_dialog.h"
#include "ui/items/climate/door_lock/swipe_confirm.h"
#include "ui/items/climate/fan/fan_dialog.h"
#include "ui/items/climate/fan/fan_view.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/items/item_view_registry.h"
#include "support/world.h"

#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class ClimateOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        Json options = Json::object();
        options["type"] = "vertical_curtain";
        options["timer"] = 700;
        fan = add<Fan>(ItemTypes::Fan, 111, QStringLiteral("item 111"));
        door = add<Door>(ItemTypes::Door, 112, QStringLiteral("item 112"));
        lock = add<DoorLock>(ItemTypes::DoorLock, 113, QStringLiteral("item 113"));
        curtain = add<Curtain>(ItemTypes::Curtain, 114, QStringLiteral("item 114"), options);
        ASSERT_TRUE(fan && door && lock && curtain);
        peerA->setItemState(111, Json{{"id", 111}, {"st", 0}});
        peerA->setItemState(112, Json{{"id", 112}, {"st", 1}});
        peerA->setItemState(113, Json{{"id", 113}, {"st", 0}});
        peerA->setItemState(114, Json{{"id", 114}, {"state", 3}, {"timer", 700}});
    }
    static ItemViewChild* childOf(QWidget* tile) { return static_cast<ItemThumbnailView*>(tile)->child(); }

    std::shared_ptr<Fan> fan;
    std::shared_ptr<Door> door;
    std::shared_ptr<DoorLock> lock;
    std::shared_ptr<Curtain> curtain;
};

TEST_P(ClimateOnBothRoads, TheFanAndTheDoorFollowTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(fan, nullptr));
    auto* tileView = dynamic_cast<FanView*>(childOf(tile.get()));
    ASSERT_NE(tileView, nullptr);
    auto* dialog = openFanDialog(host.app->context(), host.page(), fan);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<ClimateFace*>();
    QTest::mouseClick(face->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return fan->st() == 1; }, 15000));
    DialogHost::settle();
    EXPECT_TRUE(static_cast<FanView*>(face->view())->turning());
    EXPECT_TRUE(tileView->turning());
    QTest::mouseClick(face->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return fan->st() == 0; }, 15000));
    EXPECT_FALSE(tileView->turning());
    host.stack().closeAll();
    DialogHost::settle();

    auto* doorDialog = openDoorDialog(host.app->context(), host.page(), door);
    ASSERT_NE(doorDialog, nullptr);
    DialogHost::settle();
    QTest::mouseClick(doorDialog->findChild<ItemDialogButton*>(QStringLiteral("openEntry"))->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return door->isOpen(); }, 15000));
    DialogHost::settle();
    EXPECT_EQ(doorDialog->findChild<ItemViewChild*>()->picture(), ImagesList::DoorOpen);
    QTest::mouseClick(doorDialog->findChild<ItemDialogButton*>(QStringLiteral("stopEntry"))->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return door->st == Door::kStop; }, 15000));
    EXPECT_EQ(doorDialog->findChild<ItemViewChild*>()->picture(), ImagesList::DoorClose);

    // A report the board sends on its own with a bad value: only that
    // packet is lost.
    sendItemReport(Json::array({Json{{"id", 112}, {"st", "open"}}, Json{{"id", 111}, {"st", 1}, {"keyId", 5}}}));
    ASSERT_TRUE(waitFor([&] { return fan->keyId == 5; }, 15000));
    EXPECT_EQ(fan->st(), 1);
    // All of it went on the road under test.
    EXPECT_EQ(boardA->connectionMode(), expectedMode());
    if (GetParam() == Road::Broker) {
        EXPECT_GE(brokerPeer->framesOf(2, 1), 4);
        EXPECT_EQ(peerA->count(2, 1), 0);
    }
    EXPECT_EQ(door->st, Door::kStop);
}

TEST_P(ClimateOnBothRoads, TheLockOpensWithASwipeAndTheCurtainRuns) {
    logIn();
    DialogHost host({1024, 700}, Language::Fa);
    std::unique_ptr<QWidget> tile(host.app->context().itemViews->makeThumbnail(lock, nullptr));
    auto* dialog = host.open<DoorLockDialog>(lock);
    ASSERT_NE(dialog, nullptr);
    SwipeConfirm* swipe = dialog->swipe();
    const QPoint start = swipe->thumbRect().center();
    const QPoint end(swipe->width() - 2, start.y());
    QTest::mousePress(swipe, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(swipe, start + (end - start) * i / 5);
    QTest::mouseRelease(swipe, Qt::LeftButton, {}, end);
    ASSERT_TRUE(waitFor([&] { return lock->isOpen(); }, 15000));
    EXPECT_EQ(childOf(tile.get())->picture(), ImagesList::DoorLockOpen);
    // Five seconds on (on the test clock) it is locked again without another
    // report, by its own timer.
    clock.advance(DoorLock::kFallBackMs);
    ASSERT_TRUE(waitFor([&] { return !lock->isOpen(); }));
    EXPECT_EQ(childOf(tile.get())->picture(), ImagesList::DoorLock);
    host.stack().closeAll();
    DialogHost::settle();

    auto* curtainDialog = openCurtainDialog(host.app->context(), host.page(), curtain);
    ASSERT_NE(curtainDialog, nullptr);
    DialogHost::settle();
    QTest::mouseClick(curtainDialog->findChild<ItemDialogButton*>(QStringLiteral("openEntry"))->button(),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return curtain->state == Curtain::kOpening; }, 15000));
    // 100 ms a frame: it reaches the open picture on its own timer.
    EXPECT_EQ(curtain->frame, 7);
    for (int i = 0; i < 20 && curtain->frame > 1; ++i) {
        clock.advance(curtain->frameDuration);
        waitFor([&] { return !curtain->stepPending() || curtain->frame < 7 - i; }, 1000);
    }
    EXPECT_EQ(curtain->frame, 1);
    EXPECT_FALSE(curtain->stepPending());
}

INSTANTIATE_TEST_SUITE_P(Roads, ClimateOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
