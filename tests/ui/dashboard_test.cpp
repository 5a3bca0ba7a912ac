// The dashboard: its cards laid out by the window's width, the cards' open
// action, the one-shot message check, the message and inbox dialogs, and
// links from server texts; driven with real mouse and key events.
#include "dashboard_support.h"

#include "core/l10n/texts_dashboard.h"
#include "support/log_capture.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/pages/building_page.h"
#include "ui/pages/building_view.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/update_page.h"
#include "ui/context/external_links.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/staggered_grid.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

// Checks the dashboard in a real window over a user tree made by userWith, and a few of its parts
// (the column rule, the grid layout, the link rules) without a window. The window tests set the
// user, call open(), act, and call settle() so that posted rebuilds and layouts have run before
// they look. Long timers are restarted with no delay or stopped, not waited for. Cards may be
// rebuilt, so they are looked up again through page() and card(). In this shared list only
// building 101 has a board and an admin, which the tests of the unfolded rows rely on.
const std::vector<BuildingSpec> kFour = {
    {101, QStringLiteral("خانه"), true, false, QStringLiteral("active"), QStringLiteral("de3001"), QStringLiteral("رضا")},
    {102, QStringLiteral("ویلا")},
    {103, QStringLiteral("دفتر")},
    {104, QStringLiteral("انبار")},
};

// DashboardWindow is a base, so its constructor and destructor reset the shared state around each
// test, and open(), app and opened can be used directly.
class DashboardTest : public ::testing::Test, public DashboardWindow {
protected:
    // Null when another page is current, so tests that navigate assert it before use.
    DashboardPage* page() const { return qobject_cast<DashboardPage*>(app->router().currentPage()); }
    DialogOverlay* top() const { return app->dialogs().top(); }
    // value() gives null for an index out of range, where operator[] would not be allowed.
    BuildingView* card(int i) const { return page()->cards()->cards().value(i); }
    // A press on the card's name, where a person presses.
    void press(BuildingView* c) { QTest::mouseClick(c, Qt::LeftButton, {}, c->nameLabel()->geometry().center()); }
};

// The steps are not alike at their edges: 600 and 1000 already belong to the wider layout, while
// 1400 still has three columns and the fourth comes at 1401.
TEST(DashboardColumnsTable, WidthsAroundEachThreshold) {
    const std::pair<int, int> cases[] = {{320, 1},  {599, 1},  {600, 2},  {601, 2},  {999, 2},
                                         {1000, 3}, {1001, 3}, {1400, 3}, {1401, 4}, {1920, 4}};
    for (auto [width, columns] : cases) EXPECT_EQ(dashboardColumns(width), columns) << width;
}

TEST_F(DashboardTest, TheWindowsWidthPicksTheListOrTheGridColumns) {
    test::parts().auth->setUser(userWith(kFour));
    open({599, 700});
    ASSERT_TRUE(exposed);
    const std::pair<int, int> cases[] = {{599, 1}, {600, 2}, {999, 2}, {1000, 3}, {1400, 3}, {1401, 4}};
    for (auto [width, columns] : cases) {
        app->resize(width, 700);
        settle();
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->cards()->columns(), columns) << width;
        // As many distinct columns as the count (four cards fill each once).
        QSet<int> xs;
        // Counts the different left edges, so the cards' real places are tested and not just the
        // number the page reports.
        for (BuildingView* c : page()->cards()->cards()) xs.insert(c->geometry().x());
        EXPECT_EQ(int(xs.size()), columns) << width;
    }
    // The list: every card 10 below the one above, the first 20 from the top.
    app->resize(480, 800);
    settle();
    EXPECT_EQ(card(0)->geometry().top(), 20);
    // QRect::bottom() is the last row inside the card, one less than top plus height. A card at 20
    // that is 60 high has its bottom at 79, and the next starts at 79 + 1 + 10 = 90.
    EXPECT_EQ(card(1)->geometry().top(), card(0)->geometry().bottom() + 1 + 10);
}

// A new tree told of several times in one event (a synchronisation stores
// it and tells, then tells again) is built once, after that event: until
// then the cards shown stay whole and find their buildings by id; an
// explicit build takes the pending one's place.
TEST_F(DashboardTest, ChangesToldTogetherBuildTheCardsOnceAfterTheEvent) {
    test::parts().auth->setUser(userWith(kFour));
    open({1024, 700});
    ASSERT_NE(page(), nullptr);
    UserDashboard* cards = page()->cards();
    // A QPointer turns null when the card is deleted, which shows whether the old cards last until
    // the event is over.
    const QPointer<BuildingView> old = card(0);
    // The new tree has none of the old ids, so from here on the cards still shown belong to
    // buildings that are no longer there.
    test::parts().auth->setUser(userWith({{201, QStringLiteral("باغ")}, {202, QStringLiteral("کارگاه")}}));
    Q_EMIT test::parts().auth->buildingsChanged();
    Q_EMIT test::parts().auth->buildingsChanged();
    EXPECT_TRUE(cards->rebuildPending());
    ASSERT_FALSE(old.isNull());
    old->refresh();  // a refresh meanwhile finds no building of its id and keeps what it shows
    EXPECT_EQ(old->nameLabel()->text(), QStringLiteral("خانه"));
    settle();
    EXPECT_FALSE(cards->rebuildPending());
    ASSERT_EQ(cards->cards().size(), 2);
    EXPECT_EQ(card(0)->nameLabel()->text(), QStringLiteral("باغ"));
    EXPECT_EQ(card(1)->nameLabel()->text(), QStringLiteral("کارگاه"));
    // Built at once by hand: the pending build is dropped, nothing is built twice.
    Q_EMIT test::parts().auth->buildingsChanged();
    cards->rebuild();
    // If the dropped build ran after all, this card would be deleted and the pointer would be null
    // by the comparison below.
    const QPointer<BuildingView> built = card(0);
    settle();
    EXPECT_EQ(card(0), built.data());
}

TEST_F(DashboardTest, TheCardsRefreshOnlyWhileShownAndDrawTheirArrowOnlyWhenItTurns) {
    test::parts().auth->setUser(userWith(kFour));
    open();
    ASSERT_NE(page(), nullptr);
    QPointer<UserDashboard> cards = page()->cards();
    EXPECT_TRUE(cards->refreshTimer().isActive());
    // The arrow at rest is one picture, whatever the number of refreshes.
    const qint64 arrow = card(0)->arrowButton()->icon().cacheKey();
    for (int i = 0; i < 5; ++i) cards->refreshCards();
    EXPECT_EQ(card(0)->arrowButton()->icon().cacheKey(), arrow);
    // A renamed building is read at the next refresh.
    test::parts().auth->user()->buildings[1]->name = QStringLiteral("باغ");
    cards->refreshCards();
    EXPECT_EQ(card(1)->nameLabel()->text(), QStringLiteral("باغ"));
    // Under the building page the refresh stops, and starts again on the way back.
    test::parts().auth->selectedBuildingId = 101;
    // toNamed puts the building page on top and leaves the dashboard alive beneath it, unlike
    // offAllNamed. That is why the same cards object can be expected after back().
    app->router().toNamed(QStringLiteral("/building"));
    settle();
    ASSERT_TRUE(cards);
    EXPECT_FALSE(cards->refreshTimer().isActive());
    app->router().back();
    settle();
    ASSERT_EQ(page()->cards(), cards.data());
    EXPECT_TRUE(cards->refreshTimer().isActive());
    // So does a hidden window.
    app->hide();
    settle();
    EXPECT_FALSE(cards->refreshTimer().isActive());
}

// The ticket mark is made for a building that has a new ticket, between
// the name and the arrow, and follows the building's mark at each refresh.
TEST_F(DashboardTest, TheTicketMarkIsMadeWhenABuildingFirstHasANewTicketAndFollowsIt) {
    // Changed in a copy, because the shared list is constant and other tests count on it having no
    // tickets.
    std::vector<BuildingSpec> specs = kFour;
    specs[0].ticket = true;
    test::parts().auth->setUser(userWith(specs));
    open();
    ASSERT_EQ(page()->cards()->cards().size(), 4);
    ASSERT_NE(card(0)->ticketMark(), nullptr);
    EXPECT_TRUE(card(0)->ticketMark()->isVisible());
    EXPECT_EQ(card(1)->ticketMark(), nullptr) << "no ticket: no mark made";
    // The smaller and larger of the two centres are taken first, so the test holds in a
    // right-to-left window too, where the name is to the right of the arrow.
    const auto between = [](BuildingView* c) {
        const int mark = c->ticketMark()->geometry().center().x();
        const int name = c->nameLabel()->geometry().center().x();
        const int arrow = c->arrowButton()->geometry().center().x();
        return std::min(name, arrow) < mark && mark < std::max(name, arrow);
    };
    EXPECT_TRUE(between(card(0)));
    test::parts().auth->user()->buildings[1]->hasNewTicket = true;
    page()->cards()->refreshCards();
    settle();
    // The mark did not exist before this refresh. Later, when the ticket is gone, it is only
    // hidden, so the pointer can still be used.
    ASSERT_NE(card(1)->ticketMark(), nullptr);
    EXPECT_TRUE(card(1)->ticketMark()->isVisible());
    EXPECT_TRUE(between(card(1)));
    test::parts().auth->user()->buildings[1]->hasNewTicket = false;
    page()->cards()->refreshCards();
    settle();
    EXPECT_FALSE(card(1)->ticketMark()->isVisible());
}

// With two columns the cards are dealt 0, 1, 0, 1, so cards 0 and 2 share a column. Unfolding card
// 0 must move card 2 down and leave card 3 where it was; folding it again must bring card 2 back
// to exactly its earlier place.
TEST_F(DashboardTest, CardsStartAtTheStartEdgeAndAnExpandedCardPushesOnlyItsColumn) {
    test::parts().auth->setUser(userWith(kFour));
    for (Language lang : {Language::Fa, Language::En}) {
        SCOPED_TRACE(lang == Language::Fa ? "fa" : "en");
        // Called again for the second language: open() replaces the window of the first turn, so
        // no card pointer may be carried over.
        open({800, 700}, lang);
        ASSERT_EQ(page()->cards()->cards().size(), 4);
        const bool rtl = lang == Language::Fa;
        // In Persian the first column is at the right edge, so card 0 has the larger x; in English
        // it has the smaller one.
        EXPECT_EQ(card(0)->geometry().x() > card(1)->geometry().x(), rtl);
        // Two columns: 0 and 2 in the first, 1 and 3 in the second.
        EXPECT_EQ(card(0)->geometry().x(), card(2)->geometry().x());
        const int below0 = card(2)->geometry().top();
        const int below1 = card(3)->geometry().top();
        // The unfolded rows are made on the first unfolding.
        EXPECT_EQ(card(0)->details(), nullptr);
        QTest::mouseClick(card(0)->arrowButton(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(card(0)->isExpanded());
        EXPECT_TRUE(card(0)->details()->isVisible());
        EXPECT_GT(card(2)->geometry().top(), below0);
        EXPECT_EQ(card(3)->geometry().top(), below1);
        EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/dashboard")) << "the arrow does not open";
        // Id, manager and serial; a building without a board has no serial
        // and no connection mark, without an admin an unspecified manager.
        EXPECT_EQ(card(0)->detailValues(),
                  (QStringList{QStringLiteral("101"), QStringLiteral("رضا"), QStringLiteral("de3001")}));
        EXPECT_TRUE(card(0)->connectionMark()->isVisible());
        QTest::mouseClick(card(1)->arrowButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(card(1)->detailValues(), (QStringList{QStringLiteral("102"), QStringLiteral("نامشخص"), QString()}));
        EXPECT_FALSE(card(1)->connectionMark()->isVisible());
        QTest::mouseClick(card(0)->arrowButton(), Qt::LeftButton);
        settle();
        EXPECT_FALSE(card(0)->isExpanded());
        EXPECT_EQ(card(2)->geometry().top(), below0);
    }
}

// Items go to the columns in turn, not to the shortest one: after heights 100 and 50 the third
// item still goes under the first. Of a width of 230, margins take 20 and the gap 10, leaving two
// columns of 100. The first starts at 10 from the left, or at 10 + 100 + 10 = 120 when the
// direction is right to left.
TEST(StaggeredGrid, ItemsAreDealtToTheColumnsFromTheStartEdgeAndKeepTheirHeights) {
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget host;
        host.setLayoutDirection(dir);
        // Layout and items are children of host and are destroyed with it at the end of each turn.
        auto* grid = new StaggeredGridLayout(&host);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setSpacing(10);
        grid->setColumns(2);
        QList<QWidget*> items;
        for (int h : {100, 50, 50, 30, 10}) {
            auto* w = new QWidget(&host);
            w->setFixedHeight(h);
            grid->addWidget(w);
            items << w;
        }
        host.resize(230, 400);
        // The host is never shown, so no event would lay it out; the layout is run by hand.
        grid->setGeometry(host.rect());
        EXPECT_EQ(grid->columnOfItems(), (QList<int>{0, 1, 0, 1, 0}));
        EXPECT_EQ(items[2]->geometry().top(), 10 + 100 + 10);
        EXPECT_EQ(items[3]->geometry().top(), 10 + 50 + 10);
        EXPECT_EQ(items[3]->height(), 30);
        EXPECT_EQ(items[0]->width(), 100);
        EXPECT_EQ(items[0]->geometry().x(), dir == Qt::LeftToRight ? 10 : 120);
        // The first column is the taller: 100, 50 and 10 with two gaps.
        EXPECT_EQ(grid->heightForWidth(230), 10 + 100 + 10 + 50 + 10 + 10 + 10);
        // A hidden item takes no place: the next one takes its column.
        items[1]->hide();
        grid->setGeometry(host.rect());
        // The hidden item gets -1 instead of a column. The remaining four are dealt afresh, so
        // item 2 moves from column 0 to column 1.
        EXPECT_EQ(grid->columnOfItems(), (QList<int>{0, -1, 1, 0, 1}));
    }
}

TEST_F(DashboardTest, AUserWithoutBuildingsSeesTheNoticeAndTheContactButton) {
    // A user who is logged in but whose list of buildings is empty, which is not the same as
    // having no user.
    test::parts().auth->setUser(userWith({}));
    open();
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->cards()->isEmptyNotice());
    ASSERT_NE(page()->cards()->contactButton(), nullptr);
    EXPECT_TRUE(page()->cards()->contactButton()->isVisible());
    EXPECT_TRUE(page()->cards()->contactButton()->isEnabled());
    auto* notice = page()->findChild<QLabel*>(QStringLiteral("noBuildingNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("برای شما هیچ ساختمانی تعریف نشده "));
}

// An active employee may open the building whatever its status. A building user may open it only
// while it is active, and somebody who is neither may not open it at all. A refusal leaves the
// route unchanged and shows a warning that has to be acknowledged.
TEST_F(DashboardTest, TheOpenActionWarnsOrOpensTheBuilding) {
    struct Case {
        const char* what;
        bool member, employee;
        const char* status;
        bool opens;
    };
    const Case cases[] = {
        {"a building user", true, false, "active", true},
        {"neither user nor employee", false, false, "active", false},
        {"an employee who is no building user", false, true, "active", true},
        {"an employee, deactivated building", false, true, "deactive", true},
        {"a building user, deactivated building", true, false, "deactive", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows run in one process and auth is shared between them, so a building chosen in an
        // earlier row must not be left over.
        test::parts().auth->resetForTest();
        test::parts().auth->setUser(
            userWith({{201, QStringLiteral("خانه"), c.member, c.employee, QLatin1String(c.status)},
                      {202, QStringLiteral("ویلا")}}));
        open();
        press(card(0));
        settle();
        if (c.opens) {
            EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/building"));
            // An empty choice becomes 0, which is no building here, so the check fails cleanly
            // instead of reading an empty optional.
            EXPECT_EQ(test::parts().auth->selectedBuildingId.value_or(0), 201);
            auto* building = qobject_cast<BuildingPage*>(app->router().currentPage());
            ASSERT_NE(building, nullptr);
            EXPECT_EQ(building->title()->text(), QStringLiteral("خانه"));
            EXPECT_EQ(app->dialogs().depth(), 0);
            // Back to the dashboard, its cards as they were.
            QTest::mouseClick(building->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
            settle();
            EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/dashboard"));
        } else {
            EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/dashboard"));
            auto* warning = qobject_cast<DetailsDialog*>(top());
            ASSERT_NE(warning, nullptr);
            EXPECT_EQ(warning->message()->text(),
                      QStringLiteral("شما اجازه دسترسی به ساختمان را ندارید. لطفا با پشتیبانی تماس بگیرید"));
            QTest::mouseClick(warning->acknowledgeButton(), Qt::LeftButton);
            settle();
            EXPECT_EQ(app->dialogs().depth(), 0);
        }
        // Closes the window before the next row changes the user under it.
        app.reset();
    }
}

TEST_F(DashboardTest, UnreadMessagesOpen2sOnOnlyOncePerRun) {
    // Message 5 starts with its tick set, 6 without, and 7 is hidden already. The dialog should
    // therefore count two, and only 5 should end up stored.
    auto user = userWith(kFour);
    user->messages = {serverMessage(5, QStringLiteral("پیام اول"), true), serverMessage(6, QStringLiteral("پیام دوم")),
                      serverMessage(7, QStringLiteral("پنهان"), false, true)};
    test::parts().auth->setUser(user);
    open();
    QTimer* timer = page()->messageTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_EQ(app->dialogs().depth(), 0) << "nothing before the 2 s";
    timer->start(0);  // the clock's 2 s
    settle();
    auto* dialog = qobject_cast<MessageDialog*>(top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isDismissible());
    ASSERT_EQ(dialog->count(), 2) << "the hidden one is left out";
    EXPECT_EQ(dialog->current()->id, 5);
    // "once_show" starts ticked; the next button stores it as hidden.
    EXPECT_TRUE(dialog->dontShowAgain()->isChecked());
    ASSERT_TRUE(dialog->nextButton()->isVisible());
    QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
    // Going on to the next message is what stores the tick of the one being left. Closing does the
    // same for the last one, and as 6 is not ticked the list stays as it is.
    EXPECT_EQ(test::parts().mainService->hiddenMessages, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(dialog->current()->id, 6);
    EXPECT_FALSE(dialog->nextButton()->isVisible()) << "the last message";
    EXPECT_FALSE(dialog->dontShowAgain()->isChecked());
    EXPECT_FALSE(dialog->downloadButton()->isVisible());
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(app->dialogs().depth(), 0);
    EXPECT_EQ(test::parts().mainService->hiddenMessages, (std::vector<std::int64_t>{5})) << "6 was not ticked";
    EXPECT_TRUE(MessageDialog::closedThisRun());
    // The hidden ids are also written to the store, as a JSON list in text form, besides the list
    // in memory.
    EXPECT_EQ(StorageManager(test::engine().store()).readString(store_keys::kHiddenMessages), QStringLiteral("[5]"));

    // The dashboard again in the same run: no dialog of its own.
    app->router().offAllNamed(QStringLiteral("/dashboard"));
    settle();
    // The new page still has its timer, but its check opens nothing once the dialog has been
    // closed in this run.
    page()->messageTimer()->start(0);
    settle();
    EXPECT_EQ(app->dialogs().depth(), 0);
}

// The inbox lists hidden messages as well, unlike the dialog that opens by itself. Opening one
// from it puts a second dialog on the stack, and Escape closes just that one.
TEST_F(DashboardTest, TheTickClosingAndTheInbox) {
    auto user = userWith(kFour);
    user->messages = {serverMessage(5, QStringLiteral("پیام اول")), serverMessage(6, QStringLiteral("پنهان"), true, true),
                      serverMessage(8, QStringLiteral("نسخه جدید"), false, false, ServerMessageType::update)};
    test::parts().auth->setUser(user);
    MessageDialog::resetForTest();
    open();
    // The inbox alone: the page's own message check (2 s on) is not part of
    // this, however slowly a loaded machine runs the steps below.
    if (QTimer* check = page()->messageTimer()) check->stop();
    auto* inbox = openDialog<InboxDialog>(page(), app->context());
    settle();
    ASSERT_NE(inbox, nullptr);
    ASSERT_EQ(inbox->messageButtons().size(), 3) << "hidden messages too";
    EXPECT_EQ(inbox->messageButtons()[1]->toolTip(), QStringLiteral("پنهان"));
    // One message over the inbox: no next button; ticked, then closed by
    // Escape, it is stored once however often.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(inbox->messageButtons()[0], Qt::LeftButton);
        settle();
        auto* one = qobject_cast<MessageDialog*>(top());
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->count(), 1);
        EXPECT_FALSE(one->nextButton()->isVisible());
        // Ticked in the first round only. The second round finds the box ticked already, because
        // the tick is kept in the message itself and not in the dialog.
        if (round == 0) {
            EXPECT_FALSE(one->dontShowAgain()->isChecked());
            QTest::mouseClick(one->dontShowAgain(), Qt::LeftButton);
        }
        EXPECT_TRUE(one->dontShowAgain()->isChecked()) << "the tick is the message's own flag";
        EXPECT_TRUE(user->messages[0]->onceShow);
        QTest::keyClick(one, Qt::Key_Escape);
        settle();
        EXPECT_EQ(top(), inbox);
        // After the second round the list must still hold a single 5, not two.
        EXPECT_EQ(test::parts().mainService->hiddenMessages, (std::vector<std::int64_t>{5}));
    }
    // An update announcement: the download button opens the download site.
    QTest::mouseClick(inbox->messageButtons()[2], Qt::LeftButton);
    settle();
    auto* update = qobject_cast<MessageDialog*>(top());
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(update->downloadButton()->isVisible());
    QTest::mouseClick(update->downloadButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The expected address is read from the same settings the program uses, so the test does not
    // depend on its value.
    EXPECT_EQ(opened[0], QUrl(kDownloadSiteUrl.get(test::engine().settings())));
}

TEST(ExternalLinks, OnlyWebAndMailAddressesOpen) {
    const std::pair<const char*, bool> cases[] = {
        {"https://corvello.example/a", true}, {"http://corvello.example", true},  {"mailto:help@example.com", true},
        {"HTTPS://corvello.example", true},   {"javascript:alert(1)", false},     {"file:///etc/passwd", false},
        {"ftp://corvello.example", false},    {"data:text/html,hi", false},       {"https://", false},
        {"corvello.example", false},          {"mailto:", false},
    };
    for (auto [address, ok] : cases) EXPECT_EQ(isOpenableLink(QUrl(QString::fromLatin1(address))), ok) << address;

    QList<QUrl> opened;
    ShellContext ctx;
    ctx.openUrl = [&](const QUrl& u) { opened << u; };
    // The refusal is reported as false and happens before the opener: the list stays empty.
    EXPECT_FALSE(openExternalLink(ctx, QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(openExternalLink(ctx, QUrl(QStringLiteral("mailto:help@example.com"))));
    EXPECT_EQ(opened.size(), 1);
}

// openHelpEntry returns true even when the browser does not start, so its result says that the
// link was accepted and not that a page opened. The failure can be seen only in the log.
TEST(ExternalLinks, ABrowserThatCannotStartIsLoggedWithTheAddress) {
    test::SettingsGuard settings;
    settings.set("help.siteAddress", "https://help.corvello.example");
    QList<QUrl> tried;
    bool starts = false;
    ShellContext ctx;  // no opener of its own: the desktop's
    ctx.engine = test::parts();
    ctx.openers.desktopLauncher = [&](const QUrl& u) {
        tried << u;
        return starts;
    };
    // Made of the configured site address, the entry's uuid and the section it was opened from.
    const QString page = QStringLiteral("https://help.corvello.example/helps/u1?limitationTag=dashboard");
    for (bool ok : {false, true}) {
        starts = ok;
        // One capture per turn, otherwise the line logged by the failing start would still be
        // found in the turn that succeeds.
        test::LogCapture log;
        EXPECT_TRUE(openHelpEntry(ctx, Json{{"uuid", "u1"}}, QStringLiteral("dashboard")));
        EXPECT_EQ(log.contains(QStringLiteral("mahal.ui.shell: Could not launch ") + page), !ok) << log.joined().toStdString();
    }
    ASSERT_EQ(tried.size(), 2);
    EXPECT_EQ(tried[0].toString(), page);
}

// The text holds three addresses and two of them become links; the script address stays as plain
// words. Markup that came with the text is escaped and so shown as typed, and the "&" inside an
// address is escaped as well, to keep the href attribute valid.
TEST(ExternalLinks, AServerTextLinksOnlyItsWebAndMailAddressesAndIsNeverMarkup) {
    const QString html = MessageDialog::linkified(
        QStringLiteral("<b>see</b> https://corvello.example/x?a=1&b=2 or javascript:alert(1) or mailto:a@b.example"));
    EXPECT_EQ(html.count(QStringLiteral("<a href=")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;see&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://corvello.example/x?a=1&amp;b=2\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"javascript")));
}

TEST_F(DashboardTest, ALinkInAMessageGoesThroughTheOpener) {
    auto user = userWith(kFour);
    user->messages = {serverMessage(5, QStringLiteral("راهنما: https://corvello.example/guide"))};
    test::parts().auth->setUser(user);
    open();
    auto* dialog = openDialog<MessageDialog>(page(), app->context(), MessageDialog::kAllVisible);
    settle();
    ASSERT_NE(dialog, nullptr);
    // Emits what the label sends when a link is clicked. The second address could not have come
    // from the text; it shows that the kind of address is tested again at the moment of opening,
    // not only when the links are made.
    Q_EMIT dialog->text()->linkActivated(QStringLiteral("https://corvello.example/guide"));
    Q_EMIT dialog->text()->linkActivated(QStringLiteral("file:///etc/passwd"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://corvello.example/guide")));
}

}  // namespace

namespace {

TEST_F(DashboardTest, AMessagePictureThatCannotBeFetchedLeavesTheText) {
    // Loopback, a port where nothing listens.
    settings.set("maker.messageImageHost", "https://127.0.0.1:9");
    auto user = userWith(kFour);
    auto msg = serverMessage(5, QStringLiteral("با تصویر"));
    msg->image = QStringLiteral("../../secret.png");
    user->messages = {msg};
    test::parts().auth->setUser(user);
    open();
    auto* dialog = openDialog<MessageDialog>(page(), app->context(), MessageDialog::kAllVisible);
    settle();
    ASSERT_NE(dialog, nullptr);
    // The request fails some time after the dialog has opened, so the picture's box is polled
    // until it disappears instead of being checked once.
    EXPECT_TRUE(waitFor([&] { return !dialog->imageBox()->isVisible(); }));
    EXPECT_EQ(dialog->text()->text(), QStringLiteral("با تصویر"));
}

}  // namespace

namespace {

TEST_F(DashboardTest, TheAppBarsColourFollowsTouchPanelModeAndTheAdminsToken) {
    struct Case {
        bool touchPanel, adminSynced;
        // A pointer to a member of the theme: a row names which colour it expects, and the value
        // is read from the open window's theme, so the table holds no colour values.
        QColor ThemeManager::*color;
    };
    // Outside touch panel mode the admin's state makes no difference, and both rows expect the
    // same colour. Only the panel bar tells synced from unsynced.
    const Case cases[] = {{false, true, &ThemeManager::appBarColor},
                          {false, false, &ThemeManager::appBarColor},
                          {true, true, &ThemeManager::panelBarSynced},
                          {true, false, &ThemeManager::panelBarUnsynced}};
    for (const Case& c : cases) {
        test::parts().auth->setUser(userWith(kFour));
        // Both flags are set before open(), so the bar is built with them from the start.
        test::parts().auth->setTouchPanel(c.touchPanel);
        test::parts().auth->setAdminSynced(c.adminSynced);
        open();
        const QColor want = app->theme().*c.color;
        EXPECT_TRUE(page()->appBar()->styleSheet().contains(ThemeManager::css(want)))
            << c.touchPanel << c.adminSynced << page()->appBar()->styleSheet().toStdString();
        EXPECT_EQ(page()->title()->text(), QStringLiteral("داشبورد"));
        app.reset();
        // Auth is shared with the other tests, so the flags go back to no touch panel and a synced
        // admin, after the window that shows them has closed.
        test::parts().auth->setTouchPanel(false);
        test::parts().auth->setAdminSynced(true);
    }
}

}  // namespace
