// The stair lighting against the board peer, on the local road and through
// the broker: a tap on the dialog's picture comes back in the board's
// report and redraws the tile; a smart-control change, a timeout and an
// effect come back with the rest of the configuration.
#include "ui/items/items_on_both_roads.h"

#include "core/l10n/localization.h"
#include "model/items/family_registry.h"
#include "model/items/lighting/stair/stair.h"
#include "model/user.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/stair/stair_dialog.h"
#include "ui/items/lighting/stair/stair_view.h"
#include "support/world.h"

#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class StairOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        stair = add<Stair>(ItemTypes::STAIR, 107, QStringLiteral("Stairs"), Json{{"type", "dim"}, {"stair_count", 9}});
        ASSERT_TRUE(stair);
    }

    std::shared_ptr<Stair> stair;
};

TEST_P(StairOnBothRoads, TheDialogsChangesComeBackFromTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(stair, nullptr));
    ASSERT_NE(tile, nullptr);
    auto* tileView = static_cast<StairView*>(static_cast<ItemThumbnailView*>(tile.get())->child());
    EXPECT_EQ(tileView->picture(), ImagesList::StairsOff);
    auto* dialog = openStairDialog(host.app->context(), host.page(), stair);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<StairFace*>();
    QTest::mouseClick(face->pictureButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return stair->st == 1; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(tileView->picture(), ImagesList::StairsOn);
    EXPECT_GT(tileView->refreshCount(), 0);

    auto* smart = dialog->findChild<ItemDialogButton*>(QStringLiteral("smartControlEntry"));
    QTest::mouseClick(smart->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return stair->sensorState == 1; }, 15000));
    stair->sendConfigOutputCommand({.timeout = 4000, .effect = 3});
    ASSERT_TRUE(waitFor([&] { return stair->timeout == 4000; }, 15000));
    EXPECT_EQ(stair->effect, 3);
    EXPECT_EQ(stair->sensorState, 1) << "the rest of the configuration as it was";
    EXPECT_EQ(stair->st, 1);
    host.stack().closeAll();
    DialogHost::settle();
}

INSTANTIATE_TEST_SUITE_P(Roads, StairOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
