// The multi-meter and the power manager against the board peer, on the
// local road and through the broker: a tap asks the multi-meter's state and
// the board's answer, like a report it sends on its own, redraws the tile
// and the main view once; the power manager's dialog asks its state at
// once, its limits go to the board as their distance from 220 V and come
// back as the limits themselves, and the board's own report redraws it.
#include "ui/items/items_on_both_roads.h"

#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/power/power.h"
#include "model/items/family_registry.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/climate/meters/meter_dialogs.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/items/item_view_registry.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/number_wheel.h"
#include "support/world.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class MetersOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        multi = add<MultiMeter>(ItemTypes::MultiMeter, 121, QStringLiteral("Mains"));
        power = add<Power>(ItemTypes::POWER, 122, QStringLiteral("Supply"));
        ASSERT_TRUE(multi && power);
        peerA->setItemState(121, Json{{"id", 121}, {"val", 12.5}, {"type", 0}, {"ac", 0}, {"max_display", 100}});
        peerA->setItemState(122, Json{{"id", 122}, {"line", 221}, {"main", 221.5}, {"backup", 0}, {"powerInUse", 1},
                                      {"high", 250}, {"low", 180}});
    }

    // Turns a roller with the arrow keys until it shows v (whichever way
    // the keys run).
    static void turnRoller(NumberWheel* wheel, int v) {
        wheel->setFocus();
        for (int pass = 0; pass < 2 && wheel->value() != v; ++pass) {
            const bool upIsDown = pass == 1;
            for (int i = 0; i < 100 && wheel->value() != v; ++i)
                QTest::keyClick(wheel, (wheel->value() < v) != upIsDown ? Qt::Key_Down : Qt::Key_Up);
        }
        EXPECT_EQ(wheel->value(), v);
    }

    std::shared_ptr<MultiMeter> multi;
    std::shared_ptr<Power> power;
};

TEST_P(MetersOnBothRoads, TheMultiMetersReportsRedrawItsTileAndMainView) {
    logIn();
    std::unique_ptr<QWidget> tileWidget(mahal::test::shell().itemViews->makeThumbnail(multi, nullptr));
    std::unique_ptr<QWidget> mainWidget(mahal::test::shell().itemViews->makeView(multi, nullptr));
    auto* tile = dynamic_cast<ItemThumbnailView*>(tileWidget.get());
    auto* main = dynamic_cast<ItemMainView*>(mainWidget.get());
    ASSERT_TRUE(tile && main);
    main->resize(160, 160);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QTest::qWait(200);  // the login's own traffic settles

    // A tap asks the board for the state; its answer redraws both views
    // once (the tap's own redraw is counted before).
    peerA->setItemState(121, Json{{"id", 121}, {"val", 15.5}, {"type", 0}, {"ac", 0}, {"max_display", 100}});
    QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
    const int tileBefore = tile->child()->refreshCount();
    const int mainBefore = main->child()->refreshCount();
    ASSERT_TRUE(waitFor([&] { return multi->val == 15.5; }, 15000));
    EXPECT_FALSE(multi->awaitingFirstReport);
    EXPECT_EQ(tile->child()->refreshCount(), tileBefore + 1);
    EXPECT_EQ(main->child()->refreshCount(), mainBefore + 1);

    // A report the board sends on its own.
    sendItemReport(Json::array({Json{{"id", 121}, {"val", 231.4}, {"type", 1}, {"ac", 1}, {"max_display", 300}}}));
    ASSERT_TRUE(waitFor([&] { return multi->type == MultiMeter::kVoltage; }, 15000));
    EXPECT_DOUBLE_EQ(multi->val, 231.4);
    EXPECT_EQ(multi->ac, 1);
    EXPECT_DOUBLE_EQ(multi->maxDisplay, 300.0);
    EXPECT_EQ(tile->child()->refreshCount(), tileBefore + 2);
    EXPECT_EQ(main->child()->refreshCount(), mainBefore + 2);
    EXPECT_EQ(boardA->connectionMode(), expectedMode());
}

TEST_P(MetersOnBothRoads, ThePowerManagersLimitsComeBackFromTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    auto* d = openDialog<PowerDialog>(host.page(), power);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    // Its read request at once, answered with the board's state.
    ASSERT_TRUE(waitFor([&] { return power->line == 221; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(d->lineLabel()->text(), QStringLiteral("221"));
    EXPECT_EQ(d->mainValue()->text(), QStringLiteral("221.5"));
    EXPECT_EQ(d->highRoller()->value(), 250);
    EXPECT_EQ(d->lowRoller()->value(), 180);

    // 245 V goes as 25 above 220 and 190 V as 30 under it; the board keeps
    // and reports the limits themselves.
    struct {
        NumberWheel* roller;
        int volts;
        std::int64_t Power::*limit;
    } limits[] = {{d->highRoller(), 245, &Power::high}, {d->lowRoller(), 190, &Power::low}};
    for (const auto& l : limits) {
        turnRoller(l.roller, l.volts);
        ASSERT_TRUE(d->doneButton()->isVisible());
        QTest::mouseClick(d->doneButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return (*power).*l.limit == l.volts; }, 15000)) << l.volts;
        DialogHost::settle();
        EXPECT_EQ(l.roller->value(), l.volts);
    }
    EXPECT_EQ(power->high, 245);
    const auto kept = peerA->itemState(122);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ((*kept)["high"], 245);
    EXPECT_EQ((*kept)["low"], 190);

    // The board's own report: the backup has taken over.
    sendItemReport(Json::array({Json{{"id", 122}, {"line", 230}, {"backup", 229.5}, {"powerInUse", 2}}}));
    ASSERT_TRUE(waitFor([&] { return power->powerInUse == Power::kBackupSource; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(d->lineLabel()->text(), QStringLiteral("230"));
    EXPECT_EQ(d->backupValue()->text(), QStringLiteral("229.5"));
    const QString inUse = ThemeManager::css(DialogOverlay::theme().sourceInUse);
    EXPECT_TRUE(d->backupLabel()->styleSheet().contains(inUse));
    EXPECT_FALSE(d->mainLabel()->styleSheet().contains(inUse));
    EXPECT_EQ(boardA->connectionMode(), expectedMode());
}

INSTANTIATE_TEST_SUITE_P(Roads, MetersOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
