// The RGB light and the touch-key panel against the board peer, on the
// local road and through the broker: a colour set in the dialog reaches
// the board, whose report switches the light on and redraws its tile; a
// slot colour and a scene come back in the board's report.
#include "ui/items/items_on_both_roads.h"

#include "core/l10n/localization.h"
#include "model/items/family_registry.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "model/user.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/rgb/rgb_dialog.h"
#include "ui/items/lighting/rgb/rgb_view.h"
#include "ui/widgets/color_channel_slider.h"
#include "support/world.h"

#include <QTest>
#include <QToolButton>

namespace mahal::test {
namespace {

class RgbOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        rgb = add<Rgb>(ItemTypes::RGB_LIGHT, 105, QStringLiteral("Strip"));
        ASSERT_TRUE(rgb);
        panel = add<TouchKeyToggle>(ItemTypes::TouchKeyToggle, 106, QStringLiteral("Panel"));
        ASSERT_TRUE(panel);
    }

    std::shared_ptr<Rgb> rgb;
    std::shared_ptr<TouchKeyToggle> panel;
};

TEST_P(RgbOnBothRoads, AColourSetInTheDialogComesBackFromTheBoardAndRedrawsTheTile) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(rgb, nullptr));
    ASSERT_NE(tile, nullptr);
    auto* tileView = static_cast<RgbView*>(static_cast<ItemThumbnailView*>(tile.get())->child());
    EXPECT_FALSE(tileView->diskColour().has_value());
    auto* dialog = openRgbDialog(host.app->context(), host.page(), rgb);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    auto* face = dialog->findChild<RgbFace*>();
    QTest::mouseClick(face->switchButton(), Qt::LeftButton);
    DialogHost::settle();
    ColorChannelSlider* green = face->slider(1);
    const int y = green->height() / 2;
    QTest::mousePress(green, Qt::LeftButton, {}, QPoint(int(green->xFor(255)), y));
    QTest::mouseMove(green, QPoint(int(green->xFor(0)), y));
    QTest::mouseRelease(green, Qt::LeftButton, {}, QPoint(int(green->xFor(0)), y));
    // The state is the board's: on once its report is back.
    ASSERT_TRUE(waitFor([&] { return rgb->st() == 1; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(tileView->diskColour(), QColor(255, 0, 255));
    const int redrawn = tileView->refreshCount();
    EXPECT_GT(redrawn, 0);

    // A slot colour: the board keeps it in its list and reports the list.
    rgb->sendColorSlot(3, 0xFF0080FFu);
    ASSERT_TRUE(waitFor([&] { return rgb->colors.colors[3] == 0xFF0080FFu; }, 15000));
    EXPECT_EQ(rgb->colors.colors[0], kOpaqueBlack);
    EXPECT_EQ(rgb->color, 0xFFFF00FFu);  // the light's own colour stays
}

TEST_P(RgbOnBothRoads, APanelsSceneComesBackInTheBoardsReport) {
    logIn();
    panel->keys = {TouchKey{.key = 2, .typeIndex = 2, .type = TouchKeyFunction::Scene}};
    panel->sendScenarioCommand(2, Json("12"));
    ASSERT_TRUE(waitFor([&] { return panel->findKey(2)->id == 12; }, 15000));
    panel->sendLongScenarioCommand(2, Json(7));
    ASSERT_TRUE(waitFor([&] { return panel->findKey(2)->longScene == 7; }, 15000));
    EXPECT_EQ(panel->findKey(2)->id, 12);
}

INSTANTIATE_TEST_SUITE_P(Roads, RgbOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
