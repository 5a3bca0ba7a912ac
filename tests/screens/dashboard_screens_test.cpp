// Renders the dashboard, its side menu, the server messages, the help
// topics, the application settings and the building page in Persian,
// English and Arabic at two window sizes, for people to look at.
#include "../ui/dashboard_support.h"

#include "support/screen_renders.h"
#include "support/world.h"
#include "ui/dialogs/application_settings_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/pages/building_view.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/side_menu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

class DashboardScreens : public ScreenRenders {
protected:
    // Prepares the state before a window exists: settings and stored values first, then a clean
    // login and message state, and the user last, because the reset of auth would drop a user set
    // before it.
    void SetUp() override {
        useLoopbackAddresses(settings);
        StorageManager(test::engine().store()).writeString(store_keys::kForceSync, QStringLiteral("true"));
        test::engine().auth().resetForTest();
        MessageDialog::resetForTest();
        // The tests find the cards by position. The first building, 101, carries the extra fields
        // and is the one that is expanded and entered; the fourth, 104, has its third field false
        // and is the one whose click brings up the warning.
        auto u = userWith({{101, QStringLiteral("خانه"), true, false, QStringLiteral("active"),
                            QStringLiteral("de3001a2b3c4d5e6f7a8b9c0"), QStringLiteral("رضا رضایی"), true},
                           {102, QStringLiteral("ویلا")},
                           {103, QStringLiteral("دفتر مرکزی")},
                           {104, QStringLiteral("انبار"), false}});
        // The order matters to MessagesAndInbox: it draws the first message, then steps once to
        // reach the second, which is of the update type and has a link in its text.
        u->messages = {serverMessage(5, QStringLiteral("به روزرسانی جدید برای دستگاه های شما آماده است."), true),
                       serverMessage(6, QStringLiteral("نسخه 10.1.0 منتشر شد: https://corvello.example/news"), false,
                                     false, ServerMessageType::update)};
        user = u;
        test::engine().auth().setUser(u);
    }
    void TearDown() override {
        ScreenRenders::TearDown();
        test::engine().auth().resetForTest();
        MessageDialog::resetForTest();
    }
    // Gives null when the current page is not a dashboard, for example after a move to the
    // building page.
    DashboardPage* dashboard() const { return qobject_cast<DashboardPage*>(app->router().currentPage()); }

    // Held as a member so that it outlives the test body and TearDown, and goes away with the
    // fixture.
    SettingsGuard settings;
    std::shared_ptr<User> user;
};

TEST_F(DashboardScreens, Cards) {
    // The body runs once for each window, so anything a test needs, such as an opened dialog or an
    // expanded card, has to be set up inside it.
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        ASSERT_NE(dashboard(), nullptr);
        save("dashboard", "cards");
        QTest::mouseClick(dashboard()->cards()->cards()[0]->arrowButton(), Qt::LeftButton);
        // Refreshes the card by hand between the click and the second image, so that the picture
        // shows the card brought up to date.
        dashboard()->cards()->cards()[0]->refresh();
        save("dashboard", "expanded");
    });
}

TEST_F(DashboardScreens, Empty) {
    // Replaces the user from SetUp before any window is made, so the page is built with no
    // buildings from the start. The render callback then has nothing left to do.
    test::engine().auth().setUser(userWith({}));
    renderAll("dashboard", "empty", QStringLiteral("/dashboard"), [](MyApp&) {});
}

TEST_F(DashboardScreens, SideMenu) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        QTest::mouseClick(dashboard()->menuButton(), Qt::LeftButton);
        ASSERT_NE(dashboard()->sideMenu(), nullptr);
        save("dashboard", "sidemenu");
    });
}

TEST_F(DashboardScreens, MessagesAndInbox) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        auto* d = openDialog<MessageDialog>(dashboard(), app->context(), MessageDialog::kAllVisible);
        ASSERT_NE(d, nullptr);
        save("dashboard", "messages");
        // Moves the same dialog on to the second message instead of opening another.
        d->showNext();
        save("dashboard", "messages_update");
        // Clears the stack so that the inbox is not drawn over the messages. The pointer d must
        // not be used after this.
        app->dialogs().closeAll();
        ASSERT_NE(openDialog<InboxDialog>(dashboard(), app->context()), nullptr);
        save("dashboard", "inbox");
    });
}

TEST_F(DashboardScreens, HelpTopics) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        ASSERT_NE(openDialog<HelpDialog>(dashboard(), app->context(), QStringLiteral("dashboard"),
                                         std::vector<Json>{Json{{"title", "شروع کار"}, {"uuid", "u1"}},
                                                           Json{{"title", "ساختمان ها و کارت ها"}, {"uuid", "u2"}}}),
                  nullptr);
        save("dashboard", "help");
        app->dialogs().closeAll();
        // The same dialog with no topics, for the look of an empty list.
        ASSERT_NE(openDialog<HelpDialog>(dashboard(), app->context(), QStringLiteral("dashboard"), std::vector<Json>{}),
                  nullptr);
        save("dashboard", "help_empty");
    });
}

TEST_F(DashboardScreens, ApplicationSettings) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        // Owned by the window itself and not by the dashboard page. The last argument switches
        // between the plain and the advanced form, each opened on an empty stack.
        ASSERT_NE(openDialog<ApplicationSettingsDialog>(app.get(), app->context(), false), nullptr);
        save("dashboard", "settings");
        app->dialogs().closeAll();
        ASSERT_NE(openDialog<ApplicationSettingsDialog>(app.get(), app->context(), true), nullptr);
        save("dashboard", "settings_advanced");
    });
}

TEST_F(DashboardScreens, WarningAndBuildingPage) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        BuildingView* refused = dashboard()->cards()->cards()[3];
        // Clicks the card at the centre of its name. geometry() is in the coordinates of the
        // label's parent, so the point is right as long as the label is a direct child of the
        // card.
        QTest::mouseClick(refused, Qt::LeftButton, {}, refused->nameLabel()->geometry().center());
        ASSERT_NE(qobject_cast<DetailsDialog*>(app->dialogs().top()), nullptr);
        save("dashboard", "warning");
        // The warning has to go before the next card is clicked, otherwise the building page would
        // be drawn with the dialog still over it.
        app->dialogs().closeAll();
        BuildingView* home = dashboard()->cards()->cards()[0];
        QTest::mouseClick(home, Qt::LeftButton, {}, home->nameLabel()->geometry().center());
        // Lets the change of page finish before the route is read.
        settle();
        ASSERT_EQ(app->router().currentRoute(), QStringLiteral("/building"));
        save("dashboard", "building");
    });
}

}  // namespace
