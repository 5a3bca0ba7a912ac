// The device dialog frame: its size rules by window, the face and the pages
// side by side or stacked, the page indicator, the shared badge, renaming
// (reported done only when the server took it), and listeners that a closed
// dialog is never called through.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/shared_item.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/shell/snackbar_host.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace mahal;
using test::DialogHost;

namespace {

// Opens the device dialog in test windows of chosen sizes, over a user built from JSON with one
// building (5) and one lamp (40), and checks its geometry, badge, renaming and listeners. The
// fixture's open() makes the face and pages and shows the dialog for the lamp or for a group.
// Renaming goes through a static request hook that the tests replace with a lambda answering at
// once, so no server is involved. That lambda captures a test's locals, so the tests that set the
// hook reset it before they end.
std::shared_ptr<User> userWithLamp() {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "itemTypes": [{"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "items": [{"id": 40, "name": "Hall", "building_id": 5, "item_type_id": 3}]}]})");
    // Ownership moves from the pointer that fromJson returns to the shared one.
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

// Titles count from 0, and the single row's button does nothing. With n = 0 the list is empty,
// which stands for a dialog without pages.
std::vector<ItemDialogPage*> pages(int n) {
    std::vector<ItemDialogPage*> out;
    for (int i = 0; i < n; ++i)
        out.push_back(new ItemDialogPage(QStringLiteral("Page %1").arg(i),
                                         {new ItemDialogButton({.label = QStringLiteral("Row"), .onPressed = [] {}})}));
    return out;
}

class ItemDialogTest : public ::testing::Test {
protected:
    std::shared_ptr<Item> item() { return login.user().buildings[0]->items[0]; }
    // Without a group the dialog is about the lamp; with one, its title and its rename request are
    // the group's, although the item is still passed.
    ItemDialog* open(DialogHost& host, int pageCount, std::shared_ptr<ItemGroup> group = nullptr) {
        auto* face = new QLabel(QStringLiteral("face"));
        return host.open<ItemDialog>(
            mahal::test::shell(),
            ItemDialog::Options{.item = item(), .group = group, .face = face, .pages = pages(pageCount)});
    }
    // Group 3 "Lights" of building 8.
    static std::shared_ptr<ItemGroup> lightsGroup() {
        auto group = std::make_shared<ItemGroup>();
        group->id = 3;
        // Differs from the lamp's building 5, so a request built from the item instead of the
        // group would be noticed.
        group->buildingId = 8;
        group->name = QStringLiteral("Lights");
        return group;
    }
    // The framework makes a new fixture for each test, so a lamp renamed or marked as shared in
    // one test does not reach the next.
    test::LoggedIn login{userWithLamp()};
};

TEST_F(ItemDialogTest, SizeRulesByWindow) {
    // The frame is 90 % of the window, capped, then centred. For 1024x700 with pages, 921 is cut
    // to 900 and 630 stays, so x = (1024 - 900) / 2 = 62 and y = (700 - 630) / 2 = 35. For
    // 1920x1200 both caps apply: 900x1000 at (510, 100).
    struct {
        QSize window;
        int pages;
        QRect frame;  // where the dialog stands in the window
    } cases[] = {
        {{599, 800}, 2, {0, 0, 599, 800}},     // narrower than 600: the whole window
        {{600, 800}, 2, {30, 40, 540, 720}},   // 90 % each way
        {{600, 800}, 0, {100, 40, 400, 720}},  // without pages at most 400 wide
        {{1024, 700}, 1, {62, 35, 900, 630}},  // with pages at most 900
        {{1024, 700}, 0, {312, 35, 400, 630}}, {{1920, 1200}, 3, {510, 100, 900, 1000}},  // and at most 1000 high
        {{480, 800}, 1, {0, 0, 480, 800}},
    };
    for (const auto& c : cases) {
        DialogHost host(c.window);
        ASSERT_TRUE(host.exposed);
        ItemDialog* d = open(host, c.pages);
        // The cases share this line, so the message names the window and the page count that
        // failed.
        EXPECT_EQ(d->surface()->geometry(), c.frame) << c.window.width() << "x" << c.window.height() << " " << c.pages;
    }
}

TEST_F(ItemDialogTest, FaceAndPagesSideBySideInLandscapeStackedInPortrait) {
    {
        DialogHost host({1024, 700});
        ItemDialog* d = open(host, 2);
        ASSERT_NE(d->pager(), nullptr);
        // geometry() is relative to the parent widget, so the face is compared with the pager's
        // container and not with the pager itself.
        const QRect face = d->face()->geometry(), pager = d->pager()->parentWidget()->geometry();
        EXPECT_EQ(face.top(), pager.top());
        // The face takes 4 parts and the pages 6, a ratio of about 0.667; the tolerance accepts
        // 0.617 to 0.717, which leaves room for spacing and rounding.
        EXPECT_NEAR(double(face.width()) / pager.width(), 4.0 / 6.0, 0.05);
        // Either side may come first, as the order depends on the layout direction; only an
        // overlap fails.
        EXPECT_TRUE(face.right() < pager.left() || pager.right() < face.left());
        // Two pages: two dots; a press on the second (at the left in
        // Persian, the dots run from the start) shows it.
        ASSERT_NE(d->indicator(), nullptr);
        EXPECT_TRUE(d->indicator()->isVisible());
        EXPECT_EQ(d->indicator()->count(), 2);
        QTest::mouseClick(d->indicator(), Qt::LeftButton, {}, QPoint(4, 8));
        EXPECT_EQ(d->pager()->currentIndex(), 1);
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Hall"));
        EXPECT_EQ(d->sharedBadge(), nullptr);
    }
    {
        DialogHost host({480, 800});
        ItemDialog* d = open(host, 1);
        // In portrait the face must end above the place where the pager's container begins.
        EXPECT_LT(d->face()->geometry().bottom(), d->pager()->parentWidget()->geometry().top());
        EXPECT_EQ(d->indicator(), nullptr);  // one page: no dots
    }
    {
        DialogHost host({1024, 700});
        ItemDialog* d = open(host, 0);
        EXPECT_EQ(d->pager(), nullptr);  // the face alone
    }
}

TEST_F(ItemDialogTest, ASharedItemNamesItsSourceBuilding) {
    Building* b = login.user().buildings[0].get();
    item()->shared = true;
    DialogHost host({1024, 700});
    ItemDialog* d = open(host, 0);
    ASSERT_NE(d->sharedBadge(), nullptr);  // no entry in the shared list: an empty name
    EXPECT_TRUE(d->sharedBadge()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) != nullptr);
    auto entry = std::make_shared<SharedItem>();
    // The entry carries the lamp's id, which ties the building name to this item.
    entry->item_id = 40;
    entry->src_building_name = QStringLiteral("Villa");
    b->sharedItems.push_back(entry);
    // A second dialog is opened after the entry was added, and the name is looked for in that one.
    ItemDialog* again = open(host, 0);
    bool named = false;
    // Searches labels at any depth, so the test does not depend on where in the badge the name
    // stands.
    for (QLabel* l : again->sharedBadge()->findChildren<QLabel*>()) named = named || l->text() == "Villa";
    EXPECT_TRUE(named);
}

TEST_F(ItemDialogTest, ARenameIsReportedDoneOnlyWhenTheServerTookIt) {
    struct Sent {
        Urls url;
        Json parameters;
    };
    std::vector<Sent> sent;
    QString reply;
    // The reply is captured by reference, so the value set at the start of a pass is the one
    // answered. It comes before the request call returns, so settling once is enough to see the
    // result.
    ItemDialog::setRenameRequest([&](Urls url, Json p, std::function<void(const QString&)> done) {
        sent.push_back({url, p});
        done(reply);
    });
    struct {
        const char* reply;
        bool renamed;
        const char* lastMessage;  // null: only the waiting one
    } cases[] = {
        {R"({"msg":"ok"})", true, "done successfully"},
        {R"({"msg":"duplicate"})", false, "The name was not changed"},
        {"not json", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        // The first case leaves the lamp named Porch; without this reset the later ones could not
        // show that a refused rename keeps Hall.
        item()->storedName = QStringLiteral("Hall");
        reply = QString::fromUtf8(c.reply);
        sent.clear();
        DialogHost host({1024, 700}, Language::En);
        std::vector<QString> messages;
        // The message list belongs to one pass, so the sink is set anew each time.
        mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
            messages.push_back(m);
            return true;
        });
        ItemDialog* d = open(host, 1);
        QTest::mouseClick(d->renameButton(), Qt::LeftButton);
        DialogHost::settle();
        auto* rename = dynamic_cast<RenameDialog*>(host.stack().top());
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->titleLabel()->text(), QStringLiteral("Enter item name"));
        // The field opens with the current name; selecting it makes the typed text replace it
        // instead of adding to it.
        rename->nameController()->selectAll();
        QTest::keyClicks(rename->nameController(), QStringLiteral("Porch"));
        QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
        DialogHost::settle();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].url, Urls::renameItem);
        // The ids travel as strings, although the user's JSON holds them as numbers.
        EXPECT_EQ(sent[0].parameters, Json::parse(R"({"id":"40","name":"Porch","building_id":"5"})"));
        // The model and the open dialog's title must agree: both change on "ok", and both stay on
        // any other reply.
        EXPECT_EQ(item()->storedName, c.renamed ? QStringLiteral("Porch") : QStringLiteral("Hall")) << c.reply;
        EXPECT_EQ(d->titleLabel()->text(), c.renamed ? QStringLiteral("Porch") : QStringLiteral("Hall"));
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), QStringLiteral("Device is downloading from server"));
        if (c.lastMessage) {
            ASSERT_EQ(messages.size(), 2u) << c.reply;
            EXPECT_EQ(messages.back(), QString::fromUtf8(c.lastMessage));
        } else {
            // A reply that is empty or not JSON adds no message of its own, so the waiting one
            // stands alone.
            EXPECT_EQ(messages.size(), 1u) << c.reply;
        }
    }
    ItemDialog::setRenameRequest(nullptr);
}

// An item or a group renamed to nothing, or to blanks, reaches no server
// and is never reported done: the rename dialog says the name cannot be
// empty and stays open.
TEST_F(ItemDialogTest, ABlankNameIsRefusedForItemsAndGroups) {
    std::vector<Json> sent;
    // Answers "ok" to anything, so a blank name that got through would count as a successful
    // rename and fail the checks below.
    ItemDialog::setRenameRequest([&](Urls, Json p, std::function<void(const QString&)> done) {
        sent.push_back(p);
        done(QStringLiteral(R"({"msg":"ok"})"));
    });
    auto group = lightsGroup();
    for (const bool ofGroup : {false, true}) {
        for (const char* blank : {"", "  ", "\t"}) {
            SCOPED_TRACE(std::string(ofGroup ? "group '" : "item '") + blank + "'");
            DialogHost host({1024, 700}, Language::En);
            std::vector<QString> messages;
            mahal::test::engine().messages().setSnackbarSink([&](const QString& title, const QString& m) {
                messages.push_back(title + u'|' + m);
                return true;
            });
            ItemDialog* d = ofGroup ? open(host, 1, group) : open(host, 1);
            QTest::mouseClick(d->renameButton(), Qt::LeftButton);
            DialogHost::settle();
            auto* rename = dynamic_cast<RenameDialog*>(host.stack().top());
            ASSERT_NE(rename, nullptr);
            rename->nameController()->selectAll();
            // Removes the name the field opened with; otherwise the empty case would confirm the
            // old name.
            QTest::keyClick(rename->nameController(), Qt::Key_Backspace);
            QTest::keyClicks(rename->nameController(), QString::fromLatin1(blank));
            // Confirms with the Return key, where the other rename tests click the button.
            QTest::keyClick(rename->nameController(), Qt::Key_Return);
            DialogHost::settle();
            EXPECT_TRUE(sent.empty());
            // The same dialog is still on top, so the user can correct the name.
            EXPECT_EQ(host.stack().top(), rename);
            // Title and text are joined so that one comparison checks both, and also that there
            // was exactly one message: the waiting one must not appear.
            EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Warning|The name cannot be empty")});
            EXPECT_EQ(d->titleLabel()->text(), ofGroup ? QStringLiteral("Lights") : QStringLiteral("Hall"));
        }
    }
    ItemDialog::setRenameRequest(nullptr);
    // The sink refers to a list that ended with its pass, so it is removed before anything else
    // can report.
    mahal::test::engine().messages().setSnackbarSink({});
}

TEST_F(ItemDialogTest, RenamingAGroupSendsTheGroupsIdsAndTitle) {
    std::vector<Json> sent;
    std::vector<Urls> urls;
    ItemDialog::setRenameRequest([&](Urls url, Json p, std::function<void(const QString&)> done) {
        urls.push_back(url);
        sent.push_back(p);
        done(QStringLiteral(R"({"msg":"ok"})"));
    });
    auto group = lightsGroup();
    DialogHost host({1024, 700}, Language::En);
    ItemDialog* d = open(host, 1, group);
    // The group's name wins over the lamp's, which would be Hall.
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Lights"));
    QTest::mouseClick(d->renameButton(), Qt::LeftButton);
    DialogHost::settle();
    auto* rename = dynamic_cast<RenameDialog*>(host.stack().top());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->titleLabel()->text(), QStringLiteral("Enter group name"));
    // Confirmed without typing: the request below still carries "Lights", so the field was filled
    // with the group's name and an unchanged name is sent too.
    QTest::mouseClick(rename->confirmButton(), Qt::LeftButton);
    DialogHost::settle();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(urls[0], Urls::renameGroup);
    EXPECT_EQ(sent[0], Json::parse(R"({"id":"3","name":"Lights","building_id":"8"})"));
    ItemDialog::setRenameRequest(nullptr);
}

TEST_F(ItemDialogTest, AClosedDialogIsNeverCalledAgainWhileTheOtherListenersAre) {
    DialogHost host({1024, 700});
    int page = 0, dialogCalls = 0, later = 0;
    QObject pageOwner, laterOwner;
    item()->addViewCallback(&pageOwner, [&] { ++page; });
    // The order of registration matters: one listener stands before the dialog's and one after it,
    // so the counts show that a pass gets beyond the place of the closed dialog.
    ItemDialog* d = open(host, 1);
    d->watch(*item(), [&] { ++dialogCalls; });
    item()->addViewCallback(&laterOwner, [&] { ++later; });
    item()->updateViews();
    EXPECT_EQ(dialogCalls, 1);
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    DialogHost::settle();
    // Closing may only schedule the deletion; this carries it out, so the next pass runs with the
    // dialog really destroyed.
    DialogHost::flushDeletes();
    item()->updateViews();
    EXPECT_EQ(dialogCalls, 1);
    // One call from the pass before closing and one from the pass after it.
    EXPECT_EQ(page, 2);
    EXPECT_EQ(later, 2);
    // A listener that fails is dropped at its failure; the pass starts again
    // (those before it are called twice) and the others still run.
    QObject failingOwner;
    // Registered last, so the two counting listeners have already run when it throws.
    item()->addViewCallback(&failingOwner, [] { throw std::runtime_error("gone"); });
    item()->updateViews();
    // From 2, the broken pass makes 3 and the restarted one makes 4.
    EXPECT_EQ(page, 4);
    EXPECT_EQ(later, 4);
    item()->updateViews();
    // Only one more than before: the failing listener is gone, so this pass runs through without a
    // restart.
    EXPECT_EQ(page, 5);
}

}  // namespace
