// The Clock tab with real presses: the server's time from "/api/information"
// beside the main board's from its clock answer, the read-outs' colours and
// "Device is not available", the synchronize button once the board has
// answered, the clock set from the server's time (the computer's when it is
// unknown) and asked again two seconds later on the program's clock; only
// the main board's answers count, and only while the tab is shown.
#include "ui/settings/settings_support.h"

#include "core/clock.h"
#include "ui/settings/clock_tab.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/analog_clock.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace mahal::test {
namespace {

Json boardTime(int year, int month, int date, int hour, int minutes, int seconds) {
    return Json{{"time", {{"year", year}, {"month", month}, {"date", date}, {"hour", hour}, {"minutes", minutes},
                          {"seconds", seconds}}},
                {"location", {{"valid", 0}, {"lat", 0.0}, {"lng", 0.0}}},
                {"r", 0}};
}

class ClockTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        w.server->informationTime = "2024-03-01 10:20:30";
    }
    ClockTab* openClock() {
        d = w.open(w.home());
        w.sender.sent.clear();
        SettingsWorld::pressTab(d, SettingPages::Clock);
        auto* tab = qobject_cast<ClockTab*>(d->selectedTab());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    ClockTabMain* page() const { return qobject_cast<ClockTabMain*>(d->currentPage()); }
    QWidget* syncButton() const { return d->surface()->findChild<QWidget*>(QStringLiteral("clockSynchronize")); }

    ClockGuard clock{QDateTime(QDate(2024, 5, 6), QTime(8, 0, 0))};
    SettingsWorld w;
    BuildingSettingsDialog* d = nullptr;
};

TEST_F(ClockTabTest, TheServersTimeAndTheMainBoardsWithTheirColours) {
    ClockTab* tab = openClock();
    ASSERT_NE(tab, nullptr);
    // The board was asked at once.
    ASSERT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME).size(), 1u);
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME)[0].board, &w.mainBoard());
    ASSERT_TRUE(waitFor([&] { return !tab->serverClockUnknown(); }));
    DialogHost::settle();
    const ThemeManager& t = DialogOverlay::theme();
    EXPECT_EQ(page()->serverTitle()->text(), QStringLiteral("Server time"));
    EXPECT_EQ(page()->serverClock()->readoutText(), QStringLiteral("10:20:30"));
    EXPECT_EQ(page()->serverClock()->readoutColor(), t.clockServerKnown);
    EXPECT_TRUE(page()->notAvailable()->isVisible());
    EXPECT_EQ(page()->notAvailable()->text(), QStringLiteral("Device is not available"));
    EXPECT_FALSE(page()->deviceClock()->isVisible());
    EXPECT_EQ(syncButton(), nullptr);
    // The clocks run on the program's clock.
    Clock::advanceForTest(5000);
    EXPECT_EQ(page()->serverClock()->readoutText(), QStringLiteral("10:20:35"));

    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardTime(24, 2, 29, 23, 59, 50));
    ASSERT_TRUE(tab->deviceClock().has_value());
    EXPECT_EQ(tab->deviceClock()->date(), QDate(2024, 2, 29));
    EXPECT_TRUE(page()->deviceClock()->isVisible());
    EXPECT_FALSE(page()->notAvailable()->isVisible());
    EXPECT_EQ(page()->deviceClock()->readoutText(), QStringLiteral("23:59:50"));
    EXPECT_EQ(page()->deviceClock()->readoutColor(), t.clockDevice);
    ASSERT_NE(syncButton(), nullptr);
    EXPECT_EQ(static_cast<QPushButton*>(syncButton())->text(), QStringLiteral("Synchronize"));
    // A reply without a whole time changes nothing.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, Json{{"time", {{"year", "24"}}}});
    EXPECT_EQ(tab->deviceClock()->date(), QDate(2024, 2, 29));
}

TEST_F(ClockTabTest, AnUnreachableServerShowsTheComputersTimeInRedUnderABlankTitle) {
    w.server->setReply("/api/information", 500, "{}");
    ClockTab* tab = openClock();
    ASSERT_TRUE(w.served("/api/information"));
    DialogHost::settle();
    EXPECT_TRUE(tab->serverClockUnknown());
    EXPECT_EQ(page()->serverTitle()->text(), QStringLiteral(" "));
    EXPECT_EQ(page()->serverClock()->readoutColor(), DialogOverlay::theme().clockServerUnknown);
    EXPECT_EQ(page()->serverClock()->readoutText(), QStringLiteral("08:00:00"));
    // Synchronizing then sets the board to the computer's time.
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardTime(24, 1, 1, 0, 0, 0));
    SettingsWorld::press(syncButton());
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return !w.sender.ofType(CommandTypes::COMM_SYS_SET_TIME).empty();
    }));
    const Json set = w.sender.ofType(CommandTypes::COMM_SYS_SET_TIME)[0].json;
    EXPECT_EQ(set["year"], 24);
    EXPECT_EQ(set["month"], 5);
    EXPECT_EQ(set["date"], 6);
    EXPECT_EQ(set["day"], 2);  // a Monday: 1, plus one
    EXPECT_EQ(set["hour"], 8);
}

TEST_F(ClockTabTest, SynchronizeSetsTheBoardFromTheServerAndAsksAgainTwoSecondsLater) {
    ClockTab* tab = openClock();
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardTime(24, 1, 1, 0, 0, 0));
    ASSERT_TRUE(waitFor([&] { return !tab->serverClockUnknown(); }));
    DialogHost::settle();
    w.sender.sent.clear();
    // Twice within two seconds: two settings and two delayed questions.
    const auto setTimes = [&](std::size_t n) {
        return waitFor([&] {
            DialogHost::settle();
            return w.sender.ofType(CommandTypes::COMM_SYS_SET_TIME).size() == n;
        });
    };
    SettingsWorld::press(syncButton());
    ASSERT_TRUE(setTimes(1));
    Clock::advanceForTest(1000);
    SettingsWorld::press(syncButton());
    ASSERT_TRUE(setTimes(2));
    const Json set = w.sender.ofType(CommandTypes::COMM_SYS_SET_TIME)[0].json;
    // 2024-03-01 10:20:30, a Friday.
    EXPECT_EQ(set["year"], 24);
    EXPECT_EQ(set["month"], 3);
    EXPECT_EQ(set["date"], 1);
    EXPECT_EQ(set["day"], 6);
    EXPECT_EQ(set["hour"], 10);
    EXPECT_EQ(set["minutes"], 20);
    EXPECT_EQ(set["seconds"], 30);
    // Each press asked again at once (fillClocks); the delayed ones wait.
    const auto asked = w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME).size();
    EXPECT_EQ(asked, 2u);
    tab->tick();
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME).size(), asked);
    // Two seconds after the first setting, then after the second.
    Clock::advanceForTest(1000);
    tab->tick();
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME).size(), asked + 1);
    Clock::advanceForTest(1000);
    tab->tick();
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME).size(), asked + 2);
    for (const auto& s : w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME)) EXPECT_EQ(s.board, &w.mainBoard());
}

TEST_F(ClockTabTest, OnlyTheMainBoardsAnswersCountAndOnlyWhileTheTabIsShown) {
    ClockTab* tab = openClock();
    // Board 8 is not the building's main board.
    SettingsWorld::routeReply(*w.home().findDevice(8), CommandTypes::COMM_SYS_GET_TIME, boardTime(24, 1, 1, 0, 0, 0));
    EXPECT_FALSE(tab->deviceClock().has_value());
    EXPECT_EQ(syncButton(), nullptr);
    // A new Clock tab asks again; the old one hears nothing more.
    QPointer<ClockTab> old(tab);
    SettingsWorld::pressTab(d, SettingPages::Clock);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(w.sender.ofType(CommandTypes::COMM_SYS_GET_TIME).size(), 2u);
    SettingsWorld::pressTab(d, SettingPages::General);
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardTime(24, 1, 1, 0, 0, 0));
    EXPECT_EQ(d->selectedTab()->page(), SettingPages::General);
    // Closed, the dialog takes nothing either.
    SettingsWorld::pressTab(d, SettingPages::Clock);
    QPointer<ClockTab> closing(qobject_cast<ClockTab*>(d->selectedTab()));
    ASSERT_FALSE(closing.isNull());
    w.host->stack().closeAll();
    DialogHost::settle();
    SettingsWorld::routeReply(w.mainBoard(), CommandTypes::COMM_SYS_GET_TIME, boardTime(24, 1, 1, 0, 0, 0));
    if (closing) {
        EXPECT_FALSE(closing->deviceClock().has_value());
    }
    DialogHost::flushDeletes();
}

}  // namespace
}  // namespace mahal::test
