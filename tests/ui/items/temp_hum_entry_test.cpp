// The feature menu's "Temp and Hum" entry: shown while the building holds a
// thermostat, in each language with its picture, and pressed it opens the
// thermostat family's dialog on the building's first thermostat, without
// asking the board for its state first.
#include "ui/building_page_support.h"

#include "model/items/climate/thermostat/thermostat.h"
#include "protocol/command.h"
#include "services/shell_controllers.h"
#include "support/model_support.h"
#include "support/world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/context/controller_registry.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

// The thermostat family's views in registry with a dialog that only notes
// its item, for the test's life; the family's own views come back
// afterwards.
class NotedThermostatDialog {
public:
    // Puts the stub in the family's place by first copying the registered views into saved_,
    // because the pointer from viewsOf refers to what remove takes out. The stub starts as that
    // copy, so it keeps the family name and kinds and differs only in its dialog.
    explicit NotedThermostatDialog(ItemViewRegistry& registry) : registry_(registry) {
        if (const auto* views = registry.viewsOf(ItemTypes::Thermostat)) saved_ = *views;
        ItemViewRegistry::Views stub = saved_.value_or(ItemViewRegistry::Views{});
        // With nothing registered for thermostats the stub still needs a family name to be removed
        // by and a kind to be found under.
        if (stub.family.isEmpty()) stub = {.family = QStringLiteral("thermostat"), .kinds = {ItemTypes::Thermostat}};
        registry.remove(stub.family);
        // The callback holds this, so the object must stay in place while the stub is registered;
        // the destructor takes it out again.
        stub.dialog = [this](ShellContext&, const std::shared_ptr<Item>& item, QWidget*) {
            opened.push_back(item->id);
        };
        family_ = stub.family;
        registry.add(stub);
    }
    ~NotedThermostatDialog() {
        registry_.remove(family_);
        // When nothing was registered before, the registry is left without the family, as it was
        // found.
        if (saved_) registry_.add(*saved_);
    }
    std::vector<std::int64_t> opened;

private:
    ItemViewRegistry& registry_;
    std::optional<ItemViewRegistry::Views> saved_;
    QString family_;
};

// Building 101 holds a fan coil before its two thermostats, so "the first thermostat" (602) is
// neither the building's first item nor its last.
class TempHumEntry : public ::testing::Test {
protected:
    void SetUp() override {
        user = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                          QStringLiteral("de3001a2b3c4d5e6f7a8b9c0")}});
        Building& b = *user->buildings[0];
        addItem(b, ItemTypes::FanCoil, 601, 0, QStringLiteral("فن کویل"));
        addItem(b, ItemTypes::Thermostat, 602, 0, QStringLiteral("دماسنج سالن"));
        addItem(b, ItemTypes::Thermostat, 603, 0, QStringLiteral("دماسنج اتاق"));
        mahal::test::engine().auth().setUser(user);
        mahal::test::engine().auth().selectedBuildingId = 101;
    }
    // The engine is not owned by the fixture, so the user is taken out of it here.
    void TearDown() override { mahal::test::engine().auth().setUser(nullptr); }

    SettingsGuard settings;
    std::shared_ptr<User> user;
    RecordingSender sender;
};

TEST_F(TempHumEntry, ShowsWithAThermostatAndOpensTheFirstOneWithoutAStateRequest) {
    Building& b = *user->buildings[0];
    const auto entries = featureMenuEntries(b, user.get());
    EXPECT_NE(std::find(entries.begin(), entries.end(), BuildingFeature::TempHum), entries.end());
    EXPECT_EQ(featurePicture(BuildingFeature::TempHum), ImagesList::TempHumidity);
    const Tr& label = featureLabel(BuildingFeature::TempHum);
    EXPECT_STREQ(label.fa, "دما و رطوبت");
    EXPECT_STREQ(label.en, "Temp and Hum");
    EXPECT_STREQ(label.ar, "الحرارة والرطوبة");

    DialogHost host({1024, 700}, Language::En);
    // Declared after host, whose registry it changes, and so destroyed before it: the family's
    // views go back while the registry still exists.
    NotedThermostatDialog noted(*host.app->context().itemViews);
    auto selection = std::make_unique<BuildingController>();
    selection->setSelectedBuildingId(101);
    host.app->controllers().put(std::move(selection), "BuildingController");
    auto* menu = host.open<FlowMenuDialog>(host.app->context());
    ASSERT_NE(menu, nullptr);
    const auto shown = menu->entries();
    const auto at = std::find(shown.begin(), shown.end(), BuildingFeature::TempHum);
    ASSERT_NE(at, shown.end());
    // Entries and sections run in the same order, so the entry's position in one is the index of
    // the widget to click in the other.
    QTest::mouseClick(menu->sections()[int(at - shown.begin())], Qt::LeftButton);
    DialogHost::settle();
    EXPECT_EQ(noted.opened, std::vector<std::int64_t>{602});
    EXPECT_TRUE(sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM).empty()) << "no state request first";

    // Without a thermostat the entry is gone.
    std::erase_if(b.items, [](const auto& i) { return i->kind() == ItemTypes::Thermostat; });
    // The entries are asked for again, since the first list was made while the thermostats were
    // there; the fan coil left behind does not bring the entry up.
    const auto without = featureMenuEntries(b, user.get());
    EXPECT_EQ(std::find(without.begin(), without.end(), BuildingFeature::TempHum), without.end());
}

}  // namespace
