// The kind-to-view table and the dimmer's view, the worked example of a
// family's screens: the table gives each kind its family's view, the view
// follows the board's reports, sends on/off through its item, and goes inert
// when its item is gone.
#include "model/building.h"
#include "core/json.h"
#include "model/item_types.h"
#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/model_support.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/lighting/dimmer_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Builds the account the tests log in with: one building holding one device and one item. The ids
// tie the rows together: the item's item_type_id 3 points at the itemTypes row and its device_id 7
// at the device. SetUp counts on exactly one item that casts to Dimmer.
std::shared_ptr<User> userWithDimmer() {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4, "device_id": 7,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1}],
        "items": [{"id": 40, "name": "Hall", "building_id": 5, "device_id": 7, "item_type_id": 3}]}]})");
    // The shared_ptr takes over the pointer that release() gives up, so the user has a single
    // owner.
    auto user = std::shared_ptr<User>(User::fromJson(j).release());
    return user;
}

}  // namespace

// Members are destroyed in reverse order, so the view goes before the item it shows and before the
// login that owns the building.
class DimmerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        building = login.user().buildings[0].get();
        ASSERT_EQ(building->items.size(), 1u);
        dimmer = std::dynamic_pointer_cast<Dimmer>(building->items[0]);
        ASSERT_NE(dimmer, nullptr);
        view.reset(ItemViewRegistry::instance().makeView(dimmer, nullptr));
        // Checked once here, so that a test may later use a plain static_cast to DimmerView.
        ASSERT_NE(dynamic_cast<DimmerView*>(view.get()), nullptr);
        view->resize(400, 60);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    template <typename T>
    T* child(const char* name) {
        // Returns null when no child has both this type and this object name; the callers use the
        // result unchecked.
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    test::LoggedIn login{userWithDimmer()};
    test::RecordingSender sender;
    Building* building = nullptr;
    std::shared_ptr<Dimmer> dimmer;
    std::unique_ptr<QWidget> view;
};

TEST_F(DimmerViewTest, FollowsTheBoardsReports) {
    EXPECT_EQ(child<QLabel>("title")->text(), dimmer->title());
    EXPECT_FALSE(child<QCheckBox>("power")->isChecked());
    // The report goes straight to the item, and the checks follow without running the event loop,
    // so the view must update within this call.
    dimmer->onUpdateItem(Json::parse(R"({"id":40,"st":1,"br":30})"));
    EXPECT_TRUE(child<QCheckBox>("power")->isChecked());
    EXPECT_EQ(child<QSlider>("brightness")->value(), 30);
}

TEST_F(DimmerViewTest, TheSwitchSendsTheDimmersTelegramAndWaitsForTheReport) {
    QCheckBox* power = child<QCheckBox>("power");
    QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
    const auto sent = sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM);
    ASSERT_EQ(sent.size(), 1u);
    // Off at brightness 0: switching on lights it at 50.
    EXPECT_EQ(sent[0].json["packets"], Json::parse(R"([{"id":40,"com":2,"st":1,"br":50}])"));
    EXPECT_FALSE(power->isChecked());  // nothing changes before the board reports
}

TEST_F(DimmerViewTest, AViewWhoseItemIsGoneIsInert) {
    // The building and the fixture each hold a reference; both must go before the item is
    // destroyed.
    building->items.clear();
    dimmer.reset();
    // Called by hand, since no item is left to pass on a report.
    static_cast<DimmerView*>(view.get())->refresh();
    EXPECT_FALSE(view->isEnabled());
    QCheckBox* power = child<QCheckBox>("power");
    // Disabling the view also disables its children, so Qt drops this click.
    QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
    EXPECT_TRUE(sender.sent.empty());
}

TEST(ItemViewTable, KindsWithoutViewsGetNone) {
    Item generic;
    // The family registry can make this item although the view table has no entry for its kind.
    auto light = FamilyRegistry::instance().make(ItemTypes::SW_LIGHT, generic);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(ItemViewRegistry::instance().makeView(light, nullptr), nullptr);
    EXPECT_EQ(ItemViewRegistry::instance().makeView(nullptr, nullptr), nullptr);
    EXPECT_NE(ItemViewRegistry::instance().viewsOf(ItemTypes::DIM_LIGHT), nullptr);
    // DIM_LIGHT already has an entry, as the line above shows, so a second family claiming it is
    // refused with an exception.
    EXPECT_THROW(
        ItemViewRegistry::instance().add({.family = QStringLiteral("second"), .kinds = {ItemTypes::DIM_LIGHT}}),
        std::logic_error);
}
