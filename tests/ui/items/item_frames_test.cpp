// The frames every family view is shown in, on the dimmer (the worked
// example) and the key input: a tap calls onClick once and sends one
// bridge command with one packet, the model waits for the board, and the
// frame redraws once on the report; a long press; shared items; the
// recording shake and its cancel badge; the kind-to-view table.
#include "model/building.h"
#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/key/qz_key.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/model_support.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer/dimmer_view.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/paint_cache.h"
#include "support/wait.h"
#include "support/world.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

using namespace mahal;

namespace {

std::shared_ptr<User> userWithDimmer() {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1}],
        "items": [{"id": 40, "name": "Hall", "building_id": 5, "device_id": 7, "item_type_id": 3},
                  {"id": 50, "name": "Key", "building_id": 5, "device_id": 7, "item_type_id": 7}]}]})");
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}


class ItemFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        building = login.user().buildings[0].get();
        dimmer = std::dynamic_pointer_cast<Dimmer>(building->items[0]);
        ASSERT_NE(dimmer, nullptr);
    }
    template <typename W>
    std::unique_ptr<W> shown(QWidget* w) {
        auto* typed = dynamic_cast<W*>(w);
        EXPECT_NE(typed, nullptr);
        if (!typed) {
            delete w;
            return nullptr;
        }
        typed->resize(120, 120);
        typed->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(typed));
        return std::unique_ptr<W>(typed);
    }
    std::unique_ptr<ItemMainView> mainView() {
        return shown<ItemMainView>(mahal::test::shell().itemViews->makeView(dimmer, nullptr));
    }
    void report(const char* packet) { knx_device_report(Json::parse(packet)); }
    void knx_device_report(const Json& packet) { dimmer->onUpdateItem(packet); }
    DimmerView* viewOf(ItemMainView& v) { return static_cast<DimmerView*>(v.child()); }

    test::LoggedIn login{userWithDimmer()};
    test::RecordingSender sender;
    Building* building = nullptr;
    std::shared_ptr<Dimmer> dimmer;
};

TEST_F(ItemFramesTest, ATapSendsOneTelegramAndTheViewWaitsForTheReport) {
    auto view = mainView();
    ASSERT_TRUE(view);
    DimmerView* child = viewOf(*view);
    EXPECT_EQ(child->picture(), ImagesList::DimmerOff);
    const int before = child->refreshCount();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->rect().center());
    const auto sent = sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["packets"], Json::parse(R"([{"id":40,"com":2,"st":1,"br":50}])"));
    // The model is unchanged and the picture still off; the frame has
    // refreshed every view of the item once (updateViews after the tap).
    EXPECT_EQ(dimmer->st(), 0);
    EXPECT_EQ(child->picture(), ImagesList::DimmerOff);
    EXPECT_EQ(child->refreshCount(), before + 1);
    report(R"({"id":40,"st":1,"br":50})");
    EXPECT_EQ(child->refreshCount(), before + 2);
    EXPECT_EQ(child->picture(), ImagesList::DimmerHalf);
    EXPECT_EQ(sender.sent.size(), 1u);
    // The keyboard's press is a tap too.
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Space);
    ASSERT_EQ(sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM).size(), 2u);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM)[1].json["packets"][0]["st"], 0);
}

TEST_F(ItemFramesTest, ALongPressCallsOnLongClickOnceAndNoTap) {
    auto view = mainView();
    ASSERT_TRUE(view);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, view->rect().center());
    // Held until the long press has acted: it asks for the full state.
    ASSERT_TRUE(mahal::test::waitFor([&] { return !sender.sent.empty(); }));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, view->rect().center());
    ASSERT_EQ(sender.sent.size(), 1u);  // the full-state request only
    EXPECT_EQ(sender.sent[0].json["packets"], Json::parse(R"([{"id":40,"com":7}])"));
}

TEST_F(ItemFramesTest, TheDimmersPictureFollowsItsState) {
    struct {
        std::int64_t st, br;
        ImagesList picture;
    } cases[] = {{0, 100, ImagesList::DimmerOff}, {1, -5, ImagesList::DimmerMin},  {1, 30, ImagesList::DimmerMin},
                 {1, 31, ImagesList::DimmerHalf}, {1, 60, ImagesList::DimmerHalf}, {1, 61, ImagesList::DimmerMax}};
    for (const auto& c : cases) EXPECT_EQ(DimmerView::pictureFor(c.st, c.br), c.picture) << c.st << " " << c.br;
}

TEST_F(ItemFramesTest, ASharedItemIsBlueInItsMainViewAndDottedOnItsTile) {
    auto plain = mainView();
    auto tile = shown<ItemThumbnailView>(mahal::test::shell().itemViews->makeThumbnail(dimmer, nullptr));
    ASSERT_TRUE(plain && tile);
    EXPECT_TRUE(!tile->sharedDot() || !tile->sharedDot()->isVisible());
    const QColor blue = ThemeManager().sharedItem;
    const QPoint corner(12, 60);  // inside the rounded background, outside the picture
    EXPECT_NE(plain->grab().toImage().pixelColor(corner), blue);
    dimmer->shared = true;
    dimmer->updateViews();
    ASSERT_NE(tile->sharedDot(), nullptr);
    EXPECT_TRUE(tile->sharedDot()->isVisible());
    EXPECT_EQ(tile->sharedDot()->geometry().topRight(), QPoint(tile->width() - 1, 0));
    EXPECT_EQ(plain->grab().toImage().pixelColor(corner), blue);
    dimmer->shared = false;
    dimmer->updateViews();
    EXPECT_FALSE(tile->sharedDot()->isVisible());
}

TEST_F(ItemFramesTest, ATileKeepsItsViewsPictureFromOneReportToTheNextAndNotWhileItAnimates) {
    auto tile = shown<ItemThumbnailView>(mahal::test::shell().itemViews->makeThumbnail(dimmer, nullptr));
    ASSERT_TRUE(tile);
    // The picture is made after the second frame without a change.
    auto frame = [&] {
        const QImage drawn = tile->grab().toImage();
        QApplication::processEvents();
        return drawn;
    };
    const QImage live = frame();
    frame();
    ASSERT_TRUE(tile->paintCache().holds());
    EXPECT_EQ(frame(), live) << "the kept picture is what the view draws";
    // A report drops it: the next frame shows the new state.
    report(R"({"id":40,"st":1,"br":50})");
    EXPECT_FALSE(tile->paintCache().holds());
    const QImage lit = frame();
    EXPECT_NE(lit, live);
    // Reports in a burst, one a frame: the view draws each, nothing is kept.
    report(R"({"id":40,"st":1,"br":90})");
    frame();
    report(R"({"id":40,"st":1,"br":50})");
    frame();
    EXPECT_FALSE(tile->paintCache().holds());
    frame();
    ASSERT_TRUE(tile->paintCache().holds());
    EXPECT_EQ(frame(), lit);
    // A new size drops it too.
    tile->resize(100, 100);
    EXPECT_FALSE(tile->paintCache().holds());
    frame();
    frame();
    EXPECT_TRUE(tile->paintCache().holds());
    // While an animation of the view runs, the view draws every frame.
    QVariantAnimation turn(tile->child());
    turn.setDuration(10000);
    turn.setStartValue(0.0);
    turn.setEndValue(1.0);
    turn.start();
    EXPECT_FALSE(tile->paintCache().holds());
    frame();
    frame();
    frame();
    EXPECT_FALSE(tile->paintCache().holds());
    turn.stop();
    frame();
    frame();
    EXPECT_TRUE(tile->paintCache().holds());
}

TEST_F(ItemFramesTest, ARecordingThatHoldsTheItemShakesItUntilTheBadgeTakesItOut) {
    auto view = mainView();
    auto tile = shown<ItemThumbnailView>(mahal::test::shell().itemViews->makeThumbnail(dimmer, nullptr));
    ASSERT_TRUE(view && tile);
    auto scene = std::make_shared<Scenario>();
    scene->packets = {Json::parse(R"({"id":40,"com":2,"st":1,"br":50})"), Json::parse(R"({"id":41,"com":2})")};
    building->recordingScenario = scene;
    dimmer->updateViews();
    // Not recording: the scene's content does not matter.
    EXPECT_FALSE(view->shake().running());
    EXPECT_FALSE(view->cancelBadge()->isVisible());
    building->scenarioMode = true;
    dimmer->updateViews();
    EXPECT_TRUE(view->shake().running());
    EXPECT_TRUE(tile->shake().running());
    ASSERT_TRUE(view->cancelBadge()->isVisible());
    EXPECT_EQ(view->cancelBadge()->geometry().topRight(), QPoint(view->width() - 1, 0));
    QTest::qWait(120);
    EXPECT_NE(view->shake().angle(), 0.0);
    QTest::mouseClick(view->cancelBadge(), Qt::LeftButton);
    EXPECT_EQ(scene->packets.size(), 1u);  // only the other item's packet is left
    EXPECT_TRUE(sender.sent.empty());      // the badge is no tap
    EXPECT_FALSE(view->shake().running());
    EXPECT_FALSE(tile->shake().running());
    EXPECT_EQ(view->shake().angle(), 0.0);
    EXPECT_FALSE(view->cancelBadge()->isVisible());
}

TEST(ItemShakeCurve, RisesToItsPeakAndEndsBelowRest) {
    EXPECT_DOUBLE_EQ(shakeAngle(0), 0);
    EXPECT_NEAR(shakeAngle(1), -0.12, 1e-9);
    double peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, shakeAngle(i / 1000.0));
    EXPECT_NEAR(peak, 0.09, 1e-3);
}

TEST_F(ItemFramesTest, AFrameWhoseItemIsGoneIsInert) {
    auto view = mainView();
    ASSERT_TRUE(view);
    building->items.clear();
    dimmer.reset();
    view->refresh();
    EXPECT_FALSE(view->isEnabled());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->rect().center());
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(ItemFramesTest, TheTableGivesEachKindItsFamilysFrames) {
    auto key = building->items[1];
    ASSERT_NE(std::dynamic_pointer_cast<QzKey>(key), nullptr);
    // The key has a tile but no main view of its own: the empty box, which
    // does nothing.
    std::unique_ptr<QWidget> keyView(mahal::test::shell().itemViews->makeView(key, nullptr));
    ASSERT_TRUE(keyView);
    EXPECT_EQ(keyView->objectName(), QStringLiteral("emptyItemView"));
    EXPECT_EQ(dynamic_cast<ItemMainView*>(keyView.get()), nullptr);
    auto tile = shown<ItemThumbnailView>(mahal::test::shell().itemViews->makeThumbnail(key, nullptr));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->child()->picture(), ImagesList::Key);
    EXPECT_FALSE(mahal::test::shell().itemViews->openDialog(key, nullptr));

    Item generic;
    auto light = mahal::test::engine().families().make(ItemTypes::CoolerKey, generic);  // a family without screens
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(mahal::test::shell().itemViews->makeView(light, nullptr), nullptr);
    EXPECT_EQ(mahal::test::shell().itemViews->makeView(nullptr, nullptr), nullptr);
    EXPECT_THROW(
        mahal::test::shell().itemViews->add({.family = QStringLiteral("second"), .kinds = {ItemTypes::DIM_LIGHT}}),
        std::logic_error);
}

}  // namespace
