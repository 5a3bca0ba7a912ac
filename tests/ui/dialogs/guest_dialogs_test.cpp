// The guest dialogs against the account-server peer, driven by mouse and
// key events: the user editor's request (keys, their order, absent keys,
// regions and features) and what its replies close; the guest list with its
// tiles, additions and deletions; a profile's QR code (static and dynamic
// renewal on the clock, pushed codes, the link read back from the picture,
// the sessions page); and the guest settings with the minutes they store.
#include "dialog_host.h"
#include "support/world.h"
#include "guest_support.h"

#include "services/guest_profiles.h"
#include "support/qr_reader.h"
#include "support/wait.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/dialogs/guest_manager_dialog.h"
#include "ui/dialogs/guest_qr_code_dialog.h"
#include "ui/dialogs/guest_settings_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/shell/snackbar_host.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/qr_code_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The query of a recorded request as sent: its keys and values in order.
Pairs sentQuery(const RecordedRequest& r) {
    // Splitting happens before decoding, so an encoded ampersand inside a value cannot cut the
    // pair in two: "guest_name=Weekend%20%26%20co" stays one piece and becomes "Weekend & co".
    // Order and repeated keys survive because the result is a list of pairs and not a map. A piece
    // without an equals sign gives eq == -1, which makes both key and value the whole piece.
    Pairs out;
    const QString raw = QString::fromStdString(r.rawQuery);
    for (const QString& pair : raw.split(u'&', Qt::SkipEmptyParts)) {
        const auto eq = pair.indexOf(u'=');
        out.emplace_back(QUrl::fromPercentEncoding(pair.left(eq).toUtf8()).toStdString(),
                         QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8()).toStdString());
    }
    return out;
}

// Keeps repeats, so the size of the result counts the pairs that were sent and not the distinct
// keys.
std::vector<std::string> keysOf(const Pairs& p) {
    std::vector<std::string> out;
    for (const auto& [k, v] : p) out.push_back(k);
    return out;
}

// Clicks through real mouse events, so a hidden button fails the test instead of being triggered
// behind the user's back. A failed ASSERT returns from this helper only; the calling test goes on
// with its next line.
void clickInView(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    // Brought into view as a person would scroll to it.
    for (QWidget* w = b->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // Only the nearest enclosing scroll area is moved. Events are processed afterwards so
            // that the scroll has taken effect before the visibility check and the click.
            area->ensureWidgetVisible(b);
            QApplication::processEvents();
            break;
        }
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Each test gets a fresh world, which plays the account server, and a host that shows the dialogs
// on its stack. The tests act on the dialogs through the host and then read back what the server
// recorded. Because the server works through the event loop, results are awaited with waitFor and
// not read straight after a click.
class GuestDialogs : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so the tests need not check the
    // world or the window again.
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        ASSERT_TRUE(host.exposed);
    }
    // The count runs over the whole test, so tests that send several requests take it before
    // acting and compare with before + 1.
    std::size_t asked(const char* path) const { return world.server->requestsTo(path).size(); }
    // Needs at least one recorded request for the path, since back() on an empty list is
    // undefined. Callers first wait for the request or for an effect of its reply.
    RecordedRequest last(const char* path) const { return world.server->requestsTo(path).back(); }
    // Gives null when the topmost dialog is of another type, so it also serves as a check of what
    // is on top. For the user editor it has a side effect: it finishes the opening of the
    // sections, so that the ticks inside them can be clicked at once.
    template <class D>
    D* top() const {
        auto* d = qobject_cast<D*>(host.stack().top());
        if constexpr (std::is_same_v<D, CreateUserDialog>) {
            if (d) opened(d);
        }
        return d;
    }
    // The editor's two sections at the end of their opening.
    static void opened(CreateUserDialog* d) {
        // Setting the current time to the full duration jumps to the end state, which spares the
        // tests a real wait for the animation.
        for (ExpandableSection* s : {d->accessSection(), d->regionsSection()})
            s->animation()->setCurrentTime(s->animation()->duration());
        DialogHost::settle();
    }
    // Returns once the three stored guests have become tiles, so callers may index tiles 0 to 2.
    // It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    GuestManagerDialog* openList() {
        auto* list = host.open<GuestManagerDialog>(test::shell(), world.home());
        EXPECT_TRUE(waitFor([&] { return list->tiles().size() == 3; }));
        DialogHost::settle();
        return list;
    }
    // Joins title and message with a bar, so a message without a title reads "|User added
    // successfully" and a warning reads "Warning|User exists". With no snackbar showing the result
    // is a null string.
    QString snackbarText() const {
        SnackbarView* v = host.app->snackbars().current();
        return v ? v->title() + u'|' + v->message() : QString();
    }

    // The order of these two members matters: the host is built after the world and destroyed
    // before it, so the dialogs it holds are gone before the home they were given.
    GuestWorld world;
    DialogHost host{{1024, 700}, Language::En};
};

// Follows one new profile from the list's add button to the server's store. The request is
// compared as a whole list, so an extra key, a missing key or a changed order fails it.
TEST_F(GuestDialogs, ANewGuestProfileSendsExactlyItsBodyAndClosesTheListOnOk) {
    GuestManagerDialog* list = openList();
    clickInView(list->addButton());
    auto* editor = top<CreateUserDialog>();
    ASSERT_NE(editor, nullptr);
    DialogHost::settle();
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Set user access"));
    ASSERT_NE(editor->nameField(), nullptr);
    EXPECT_EQ(editor->nameField()->placeholderText(), QStringLiteral("Access name"));
    // A blank record: scenario and SMS access on, guest access off, every region ticked.
    EXPECT_TRUE(editor->sceneTick()->isChecked());
    EXPECT_EQ(editor->smsTick(), nullptr);  // the building has no GSM module
    // The right is on although no tick is shown for it, which is why the expected request below
    // still carries sms as true.
    EXPECT_TRUE(editor->smsAccess());
    EXPECT_FALSE(editor->guestTick()->isChecked());
    // The four regions are 11, 12, 13 and 14; unticking index 1 later leaves "[11,13,14]".
    ASSERT_EQ(editor->regionTicks().size(), 4u);
    for (QCheckBox* r : editor->regionTicks()) EXPECT_TRUE(r->isChecked());
    // Only the features the building user role 1 may have are offered, unticked.
    ASSERT_EQ(editor->featureTicks().size(), 2u);
    EXPECT_EQ(editor->featureTicks()[0]->text(), QStringLiteral("Access toدوربین"));
    for (QCheckBox* f : editor->featureTicks()) EXPECT_FALSE(f->isChecked());

    editor->nameField()->setFocus();
    typeText(editor->nameField(), QStringLiteral("Weekend & co"));
    clickInView(editor->regionTicks()[1]);  // the kitchen (12) off
    clickInView(editor->doneButton());
    // Depth 0 means that the editor and the list under it have both closed, which happens on the
    // server's answer, so the request is surely recorded by the time it is read.
    ASSERT_TRUE(waitFor([&] { return host.stack().depth() == 0; }));

    // The typed name travels as guest_name while name stays empty. No features key is expected
    // because no feature was ticked, and user_id, code and guest are absent too.
    const Pairs sent = sentQuery(last("/api/building/addUser"));
    const Pairs expected = {{"role", "guest"},
                            {"guest_name", "Weekend & co"},
                            {"dynamic_qr", "1"},
                            {"active_mode", "active"},
                            {"token_timeout", "15"},
                            {"mobile", "09000000000"},
                            {"id", "101"},
                            {"name", ""},
                            {"scene", "true"},
                            {"sms", "true"},
                            {"regions", "[11,13,14]"}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(snackbarText(), QStringLiteral("|User added successfully"));
    // The server holds the new profile.
    ASSERT_EQ(world.server->guests[101].size(), 4u);
    // The world starts with three guests for building 101, so the new one is the fourth and last.
    EXPECT_EQ(world.server->guests[101].back()["name"], "Weekend & co");
}

// Runs several user records through the same home, one after another, and compares the full
// request each time. Rights that are off are expected to be missing from the request and not sent
// as false, whereas an empty region choice is still sent as "[]".
TEST_F(GuestDialogs, TheEditorsRequestFollowsTheTicks) {
    // In each case, record fills the user before the editor opens, act makes the clicks, and
    // expected is the complete query in its order. The gsm flag decides whether the home has a
    // module and with it whether the SMS tick exists.
    struct Case {
        const char* what;
        bool gsm;
        std::function<void(User&)> record;
        std::function<void(CreateUserDialog&)> act;
        CreateUserDialog::Options options;
        Pairs expected;
    };
    // Scene and SMS start at 0, so a case that does not tick them must send neither key.
    const auto addedUser = [](User& u) {
        u.id = 57;
        u.mobile = QStringLiteral("09351112233");
        u.name = QStringLiteral("Reza");
        u.password = QStringLiteral("48215");
        u.scene = 0;
        u.sms = 0;
    };
    const std::vector<Case> cases = {
        {"a new user with a feature ticked, no access, no region",
         false,
         addedUser,
         [](CreateUserDialog& d) {
             // Index 1 is the feature sent as "remote", the second of the two on offer.
             clickInView(d.featureTicks()[1]);
             clickInView(d.findChild<QPushButton*>(QStringLiteral("regionsDeselectAll")));
         },
         {},
         {{"mobile", "09351112233"},
          {"id", "101"},
          {"user_id", "57"},
          {"name", "Reza"},
          {"code", "48215"},
          {"regions", "[]"},
          {"features", "[\"remote\"]"}}},
        {"select all with a GSM module ticks SMS and every feature, not the guest right",
         true,
         addedUser,
         [](CreateUserDialog& d) { clickInView(d.findChild<QPushButton*>(QStringLiteral("accessSelectAll"))); },
         {},
         {{"mobile", "09351112233"},
          {"id", "101"},
          {"user_id", "57"},
          {"name", "Reza"},
          {"code", "48215"},
          {"scene", "true"},
          {"sms", "true"},
          {"regions", "[11,12,13,14]"},
          {"features", "[\"camera\",\"remote\"]"}}},
        {"an existing user with listed regions and features, guest right held",
         true,
         [](User& u) {
             // This user holds scene access at first; the case's click on deselect all removes it,
             // so no scene key is expected. The listed regions 12 and 14 pass through untouched.
             u.id = 58;
             u.name = QStringLiteral("Mina");
             u.mobile = QStringLiteral("09350000000");
             u.building_user_id = 333;
             u.scene = 1;
             u.sms = 0;
             u.regions = std::vector<std::int64_t>{12, 14};
             u.features = {offeredFeature(9, "camera", "x")};
         },
         [](CreateUserDialog& d) {
             // Deselect all in the access section leaves the guest right.
             clickInView(d.findChild<QPushButton*>(QStringLiteral("accessDeselectAll")));
         },
         {.existing = true},
         {{"mobile", "09350000000"},
          {"id", "101"},
          {"user_id", "58"},
          {"name", "Mina"},
          {"code", ""},
          {"regions", "[12,14]"},
          {"guest", "true"}}},
    };
    // The guest right is looked up by building_user_id. Only the third case has 333, so only its
    // request ends with guest set to true.
    world.user->buildingUserGuestAccess = std::vector<std::int64_t>{333};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A module added for an earlier case would otherwise stay in the shared home and show an
        // SMS tick in a case that expects none. The test for null comes first because the list may
        // hold empty entries.
        world.home().items.erase(std::remove_if(world.home().items.begin(), world.home().items.end(),
                                                [](const auto& i) { return i && i->kind() == ItemTypes::GSM_Module; }),
                                 world.home().items.end());
        if (c.gsm) addItem(world.home(), ItemTypes::GSM_Module, 290, 11, QStringLiteral("GSM"));
        auto u = std::make_shared<User>();
        c.record(*u);
        // The second case expects all four regions although the first one unticked them all on the
        // same home, so the editor must set the region ticks afresh from the user's record when it
        // opens.
        auto* d = host.open<CreateUserDialog>(test::engine().accountClient(), *test::parts().session, world.home(), nullptr, u, c.options);
        ASSERT_NE(d, nullptr);
        opened(d);
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Add user"));
        // The name field is left out for an existing user and present for a new one.
        EXPECT_EQ(d->nameField() == nullptr, c.options.existing);
        EXPECT_EQ(d->smsTick() != nullptr, c.gsm);
        c.act(*d);
        const std::size_t before = asked("/api/building/addUser");
        clickInView(d->doneButton());
        // Waiting for the count to rise keeps last() from returning the previous case's request.
        ASSERT_TRUE(waitFor([&] { return asked("/api/building/addUser") == before + 1; }));
        EXPECT_EQ(sentQuery(last("/api/building/addUser")), c.expected);
        host.stack().closeAll();
        DialogHost::settle();
    }
    // The ticks stay on the shared records.
    EXPECT_FALSE(world.home().regions[0]->checked);
    EXPECT_TRUE(world.home().regions[1]->checked);
}

// A profile without a name, or with blanks only, is never sent: the editor
// stays open with a message.
TEST_F(GuestDialogs, AGuestWithoutANameIsRefused) {
    GuestManagerDialog* list = openList();
    clickInView(list->addButton());
    auto* editor = top<CreateUserDialog>();
    ASSERT_NE(editor, nullptr);
    DialogHost::settle();
    const std::size_t before = asked("/api/building/addUser");
    // The empty text and the three spaces must be treated alike, which a plain test for emptiness
    // would not do.
    for (const char* typed : {"", "   "}) {
        editor->nameField()->setFocus();
        editor->nameField()->clear();
        typeText(editor->nameField(), QString::fromUtf8(typed));
        clickInView(editor->doneButton());
        DialogHost::settle();
        EXPECT_EQ(snackbarText(), QStringLiteral("Warning|Enter an access name")) << '"' << typed << '"';
        EXPECT_EQ(top<CreateUserDialog>(), editor);
        // Removes the warning so that the next round must raise its own and cannot pass on the one
        // left from this round.
        host.app->snackbars().expire();
    }
    // Checked after both rounds: the refusal happens in the dialog, before anything reaches the
    // server.
    EXPECT_EQ(asked("/api/building/addUser"), before);
    EXPECT_EQ(world.server->guests[101].size(), 3u) << "no nameless card";
    // A name then goes through.
    typeText(editor->nameField(), QStringLiteral("Nanny"));
    clickInView(editor->doneButton());
    ASSERT_TRUE(waitFor([&] { return asked("/api/building/addUser") == before + 1; }));
}

// Each case fixes the server's reply to addUser and then goes the same way: list, editor, name,
// done. What differs is how many dialogs are left, which message shows and whether the list of
// users is asked for again.
TEST_F(GuestDialogs, TheEditorsRepliesDecideWhatCloses) {
    // A null snackbar means that the message is not checked in that case, not that there must be
    // none. In the same way, reloaded being false makes no check.
    struct Case {
        const char* what;
        int status;
        const char* body;
        int depthAfter;  // list + editor open at first
        const char* snackbar;
        bool reloaded;
    };
    const std::vector<Case> cases = {
        {"a failed request keeps the editor open", 422, R"({"errors":{"name":["bad"]}})", 2, nullptr, false},
        {"existing closes the editor and the list with a warning", 200, R"({"msg":"existing"})", 0,
         "Warning|User exists", false},
        {"another answer closes the editor alone", 200, R"({"msg":"denied"})", 1, nullptr, false},
        {"ok closes both and reloads", 200, R"({"msg":"ok"})", 0, "|User added successfully", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.server->setReply("/api/building/addUser", c.status, c.body);
        GuestManagerDialog* list = openList();
        clickInView(list->addButton());
        auto* editor = top<CreateUserDialog>();
        ASSERT_NE(editor, nullptr);
        editor->nameField()->setFocus();
        typeText(editor->nameField(), QStringLiteral("Nanny"));
        // Taken after the list has loaded, so that the first load is not mistaken for the reload
        // that follows an accepted profile.
        const std::size_t loads = asked("/api/building/getUsers");
        const std::size_t before = asked("/api/building/addUser");
        clickInView(editor->doneButton());
        ASSERT_TRUE(waitFor([&] { return asked("/api/building/addUser") == before + 1; }));
        // Depth is already 2 before the reply comes, so the wait below would succeed at once. The
        // pause gives the failed reply time to arrive and do whatever it does.
        if (c.depthAfter == 2) QTest::qWait(200);
        ASSERT_TRUE(waitFor([&] { return host.stack().depth() == c.depthAfter; }));
        if (c.depthAfter == 2) {
            EXPECT_EQ(top<CreateUserDialog>(), editor);
            // The text is still there, so the user can try again without retyping it.
            EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Nanny"));
        }
        if (c.snackbar) {
            EXPECT_EQ(snackbarText(), QString::fromUtf8(c.snackbar));
        }
        if (c.reloaded) { EXPECT_TRUE(waitFor([&] { return asked("/api/building/getUsers") > loads; })); }
        host.stack().closeAll();
        host.app->snackbars().expire();
        DialogHost::settle();
    }
}

// Covers the tiles against the server's records, the question before a deletion, and two special
// replies: one with entries that are not objects and one with none at all.
TEST_F(GuestDialogs, TheListShowsTheServersRecordsInOrderAndDeletesAfterTheQuestion) {
    GuestManagerDialog* list = openList();
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("Guest"));
    QStringList names;
    // Names are read from the labels on the tiles and not from the records, so this checks what is
    // drawn as well as its order.
    for (GuestView* v : list->tiles()) names << v->findChild<QLabel*>(QStringLiteral("guestName"))->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("مهمانی شام"), QStringLiteral("Cleaner"), QStringLiteral("خانواده")}));
    EXPECT_EQ(list->tiles()[0]->width(), list->tiles()[0]->height());
    EXPECT_EQ(last("/api/building/getUsers").queryValue("mode"), "guest");
    EXPECT_EQ(last("/api/building/getUsers").queryValue("id"), "101");

    // Cancel changes nothing; confirming removes the profile and reloads.
    clickInView(list->tiles()[1]->deleteButton());
    auto* question = top<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), QStringLiteral("Are you sure you want to delete the user?"));
    clickInView(question->cancelButton());
    DialogHost::settle();
    // The count is from the start of the test, so zero proves that neither the click nor the
    // cancel sent anything.
    EXPECT_EQ(asked("/api/building/removeUser"), 0u);
    clickInView(list->tiles()[1]->deleteButton());
    clickInView(top<ConfirmationDialog>()->confirmButton());
    ASSERT_TRUE(waitFor([&] { return list->tiles().size() == 2; }));
    // Deletion goes by the user's id, 802. The same profile's building_user_id is 902, which the
    // code and session requests use instead.
    EXPECT_EQ(last("/api/building/removeUser").queryValue("user_id"), "802");
    EXPECT_EQ(last("/api/building/removeUser").queryValue("building_id"), "101");
    host.stack().closeAll();

    // Entries that are not records are skipped; an empty list shows no tile.
    world.server->setReply("/api/building/getUsers", 200,
                           R"({"users":[7,{"id":5,"name":"B","building_user_id":6},"x",null,{"id":9,"name":"A"}]})");
    // The reply has five entries, of which the number, the string and the null are dropped. Two
    // tiles remain, and B before A shows that they are not sorted by name.
    auto* other = host.open<GuestManagerDialog>(test::shell(), world.home());
    ASSERT_TRUE(waitFor([&] { return other->tiles().size() == 2; }));
    EXPECT_EQ(other->guests()[0]->at("name"), "B");
    host.stack().closeAll();
    world.server->setReply("/api/building/getUsers", 200, R"({"users":[]})");
    auto* empty = host.open<GuestManagerDialog>(test::shell(), world.home());
    // A new list has no tiles before its reply either, so there is nothing to wait for; the fixed
    // pause lets the empty answer arrive first.
    QTest::qWait(300);
    EXPECT_TRUE(empty->tiles().isEmpty());
    EXPECT_TRUE(empty->addButton()->isVisible());
}

// Static codes change only when the user confirms it. Opening sends newQrCode as 0, and the
// confirmed refresh sends it as 1.
TEST_F(GuestDialogs, AStaticCodeAsksBeforeRenewingAndIgnoresPushes) {
    GuestManagerDialog* list = openList();
    clickInView(list->tiles()[1]);  // "Cleaner", static
    auto* qr = top<GuestQrCodeDialog>();
    ASSERT_NE(qr, nullptr);
    EXPECT_FALSE(qr->isDynamic());
    EXPECT_FALSE(qr->renews());
    ASSERT_TRUE(waitFor([&] { return !qr->link().isEmpty(); }));
    EXPECT_EQ(last("/api/building/guest/getQrCode").queryValue("newQrCode"), "0");
    EXPECT_EQ(last("/api/building/guest/getQrCode").queryValue("building_user_id"), "902");
    const QString first = qr->link();
    EXPECT_TRUE(first.startsWith(QStringLiteral("https://guests.test?guest=5f0c2a1e-")));

    // The push names this very profile, 902, so the link staying the same is due to the code being
    // static and not to a mismatched id.
    mahal::test::engine().guestCodes().deliverNewCode(902, QStringLiteral("pushed-code"));
    EXPECT_EQ(qr->link(), first);

    const std::size_t before = asked("/api/building/guest/getQrCode");
    clickInView(qr->refreshButton());
    auto* question = top<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(),
              QStringLiteral("If confirmed, the previous code will be disabled. Do you continue?"));
    clickInView(question->cancelButton());
    // Gives a wrongly sent request the time to reach the server before the count is compared.
    QTest::qWait(200);
    EXPECT_EQ(asked("/api/building/guest/getQrCode"), before);
    clickInView(qr->refreshButton());
    clickInView(top<ConfirmationDialog>()->confirmButton());
    // A changed link shows that the reply has arrived, so the request read next is the renewal and
    // not the opening one.
    ASSERT_TRUE(waitFor([&] { return qr->link() != first; }));
    EXPECT_EQ(last("/api/building/guest/getQrCode").queryValue("newQrCode"), "1");
}

// The clock is set by hand and renewalTick is called directly, so the 170 second period is tested
// without waiting for it. The second half covers the narrow time in which a pushed code counts.
TEST_F(GuestDialogs, ADynamicCodeRenewsOnTheClockAndTakesOnlyItsOwnPush) {
    // Must come before the dialog opens, so that the time of its first code is already taken from
    // the controlled clock.
    ClockGuard clock(QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc()));
    GuestManagerDialog* list = openList();
    clickInView(list->tiles()[0]);  // "مهمانی شام", dynamic
    auto* qr = top<GuestQrCodeDialog>();
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->renews());
    ASSERT_TRUE(waitFor([&] { return !qr->link().isEmpty(); }));
    EXPECT_EQ(last("/api/building/guest/getQrCode").queryValue("newQrCode"), "1");
    const auto codes = [&] { return asked("/api/building/guest/getQrCode"); };
    EXPECT_EQ(codes(), 1u);

    // Values are milliseconds: 169000 is one second short of the period and must send nothing,
    // while the extra 1000 reaches 170000 and sends the second request.
    clock.advance(169000);
    qr->renewalTick();
    QTest::qWait(100);
    EXPECT_EQ(codes(), 1u);
    clock.advance(1000);
    qr->renewalTick();
    ASSERT_TRUE(waitFor([&] { return codes() == 2u; }));
    EXPECT_EQ(last("/api/building/guest/getQrCode").queryValue("newQrCode"), "1");
    // The period runs from the last renewal and not from the last tick: ticks at 100 and 169
    // seconds send nothing, and the one at 170 seconds does.
    clock.advance(100000);
    qr->renewalTick();
    clock.advance(69000);
    qr->renewalTick();
    QTest::qWait(100);
    EXPECT_EQ(codes(), 2u);
    clock.advance(1000);
    qr->renewalTick();
    ASSERT_TRUE(waitFor([&] { return codes() == 3u; }));

    // A pushed code is taken only while a renewal this dialog asked for is
    // out, and only for its own profile: anyone on the broker can push one.
    ASSERT_TRUE(waitFor([&] { return qr->link().contains(QStringLiteral("-0003-")); }));
    // The id is right, but the third reply is already in and no renewal is out, so the code is
    // refused. The wait above makes sure of that state.
    mahal::test::engine().guestCodes().deliverNewCode(901, QStringLiteral("pushed-by-another-client"));
    EXPECT_FALSE(qr->link().contains(QStringLiteral("pushed-by-another-client")));
    clock.advance(170000);
    qr->renewalTick();  // out now; its reply cannot come before the event loop runs
    // Now a renewal is out, but the id belongs to another profile, so this one is refused as well.
    mahal::test::engine().guestCodes().deliverNewCode(902, QStringLiteral("someone-else"));
    EXPECT_FALSE(qr->link().contains(QStringLiteral("someone-else")));
    mahal::test::engine().guestCodes().deliverNewCode(901, QStringLiteral("0b9d4c1e-2f3a-4e5b-8c7d-6a5b4c3d2e1f"));
    // Here the link is put together from the pushed code and has a slash before the query, unlike
    // the links that come in the server's replies.
    EXPECT_EQ(qr->link(), QStringLiteral("https://guests.test/?guest=0b9d4c1e-2f3a-4e5b-8c7d-6a5b4c3d2e1f"));
    // A code no picture can hold is said so.
    mahal::test::engine().guestCodes().deliverNewCode(901, QString(100000, u'a'));
    // 100000 characters are far beyond what the QR standard can encode, so the label takes the
    // place of the picture. The push was still accepted after the earlier one, because the reply
    // to the renewal has not come yet.
    EXPECT_TRUE(qr->waitLabel()->isVisible());
    EXPECT_EQ(qr->waitLabel()->text(), QStringLiteral("The code cannot be shown"));
    EXPECT_FALSE(qr->code()->isVisible());
    // The server's reply has the last word: it replaces the pushed code, brings the picture back
    // and ends the time in which pushes are taken.
    ASSERT_TRUE(waitFor([&] { return codes() == 4u && qr->link().contains(QStringLiteral("-0004-")); }));
    EXPECT_TRUE(qr->code()->isVisible());
    mahal::test::engine().guestCodes().deliverNewCode(901, QStringLiteral("after-the-reply"));
    EXPECT_FALSE(qr->link().contains(QStringLiteral("after-the-reply")));
    DialogHost::settle();

    // What a phone reads from the picture is the link.
    const QImage shot = qr->code()->grab().toImage();
    // Decoding the grabbed pixels checks the drawing itself, including that the picture was
    // updated after the last change of link.
    EXPECT_EQ(readQrCodes(shot), QStringList{qr->link()});
    // Share copies it.
    clickInView(qr->shareButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), qr->link());
    EXPECT_EQ(snackbarText(), QStringLiteral("link share|copied in memory"));

    // Closed: no renewal, and pushes reach nobody.
    host.stack().close(qr);
    DialogHost::settle();
    // The dialog must give up its place as listener when it closes, or a later push would be
    // delivered to a dialog that is gone.
    EXPECT_EQ(mahal::test::engine().guestCodes().newCodeListenerOwner(), nullptr);
    mahal::test::engine().guestCodes().deliverNewCode(901, QStringLiteral("late"));
    // 400 seconds are well past the period, and the real wait after it gives a timer left running
    // the chance to fire. The count staying at 4 shows that none did.
    clock.advance(400000);
    QTest::qWait(1200);
    EXPECT_EQ(codes(), 4u);
}

// The code request fails throughout while the sessions load normally, so the two are independent
// of each other. The link therefore stays empty for the whole test.
TEST_F(GuestDialogs, TheSessionsPageEndsSessionsAndShareCopiesEvenAnEmptyLink) {
    world.server->setReply("/api/building/guest/getQrCode", 503, "");
    auto guest = std::make_shared<Json>(Json::parse(guestRecord(801, "مهمانی شام", 0, "active", 15).dump()));
    auto* qr = host.open<GuestQrCodeDialog>(test::engine().accountClient(), test::engine().guestCodes(), guest);
    ASSERT_TRUE(waitFor([&] { return qr->sessions().size() == 2; }));
    EXPECT_TRUE(qr->waitLabel()->isVisible());
    EXPECT_EQ(qr->waitLabel()->text(), QStringLiteral("Please Wait"));
    host.app->snackbars().expire();
    // The marker text makes the next check meaningful: an empty clipboard can only come from the
    // share button having copied the empty link over it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    clickInView(qr->shareButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());

    // A swipe towards the start edge brings the sessions in.
    QWidget* pages = qr->pages()->currentWidget();
    const QPoint mid = pages->rect().center();
    // The swipe is judged from the press and release positions alone, 120 pixels to the left, with
    // no move events between them. The page index is already 1 right after the release.
    QTest::mousePress(pages, Qt::LeftButton, {}, mid);
    QTest::mouseRelease(pages, Qt::LeftButton, {}, mid - QPoint(120, 0));
    EXPECT_EQ(qr->page(), 1);
    DialogHost::settle();
    ASSERT_EQ(qr->sessionDeleteButtons().size(), 2);
    EXPECT_TRUE(qr->deleteAllButton()->isVisible());
    clickInView(qr->sessionDeleteButtons()[0]);
    ASSERT_TRUE(waitFor([&] { return qr->sessions().size() == 1; }));
    // A single session is ended by its own id, whereas clearing all of them goes by the profile's
    // building_user_id.
    EXPECT_EQ(last("/api/building/guest/removeSession").queryValue("id"), "s-1");
    DialogHost::settle();
    clickInView(qr->deleteAllButton());
    ASSERT_TRUE(waitFor([&] { return qr->sessions().empty(); }));
    EXPECT_EQ(last("/api/building/guest/clearSessions").queryValue("building_user_id"), "901");
    DialogHost::settle();
    EXPECT_FALSE(qr->deleteAllButton()->isVisible());
    // Refresh on the sessions page asks for them again, not for a code.
    const std::size_t codes = asked("/api/building/guest/getQrCode");
    const std::size_t lists = asked("/api/building/guest/getActiveSession");
    clickInView(qr->refreshButton());
    ASSERT_TRUE(waitFor([&] { return asked("/api/building/guest/getActiveSession") == lists + 1; }));
    EXPECT_EQ(asked("/api/building/guest/getQrCode"), codes);
    // No question has opened on top, unlike the refresh of a static code.
    EXPECT_EQ(top<GuestQrCodeDialog>(), qr);
}

// Starts with how a record's values select the buttons, then changes every setting through the
// dialog and follows the result into the shared record, the request and the server's store.
TEST_F(GuestDialogs, SettingsOpenOnTheRecordsValuesAndStoreTheChoices) {
    struct Case {
        const char* mode;
        int status;
    };
    // The status buttons stand for active, deactive and with_confirm at indexes 0, 1 and 2. A mode
    // the dialog does not know, such as "paused", falls back to index 1.
    for (const Case& c : std::vector<Case>{{"active", 0}, {"with_confirm", 2}, {"deactive", 1}, {"paused", 1}}) {
        SCOPED_TRACE(c.mode);
        auto g = std::make_shared<Json>(Json{{"name", "Cleaner"}, {"active_mode", c.mode}, {"dynamic_qr", 1}});
        auto* d = host.open<GuestSettingsDialog>(test::engine().accountClient(), g, 101, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d->statusButtons()[i]->isChecked(), i == c.status);
        EXPECT_TRUE(d->kindButtons()[1]->isChecked());
        host.stack().closeAll();
    }

    GuestManagerDialog* list = openList();
    clickInView(list->tiles()[1]->settingsButton());
    auto* d = top<GuestSettingsDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Cleaner settings"));
    EXPECT_EQ(d->timeoutButton()->text(), QStringLiteral("120 Minute"));
    // Left to right in every language.
    EXPECT_LT(d->statusButtons()[0]->mapTo(d, QPoint()).x(), d->statusButtons()[2]->mapTo(d, QPoint()).x());
    clickInView(d->statusButtons()[0]);
    clickInView(d->kindButtons()[1]);
    // The choices are written into the record as soon as they are clicked, before Done is pressed.
    const std::shared_ptr<Json> record = d->guest();
    EXPECT_EQ(record->at("active_mode"), "active");
    EXPECT_EQ(record->at("dynamic_qr"), 1);

    // 1 day 2 hours 30 minutes on the wheels.
    clickInView(d->timeoutButton());
    auto* picker = top<PersianTimePickerDialog>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Second), nullptr);
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Millisecond), nullptr);
    // The picker opens on the stored value split into units, and 120 minutes come out as 2 hours.
    EXPECT_EQ(picker->wheel(PersianTimePickerDialog::Hour)->value(), 2);  // 120 minutes
    for (auto [unit, v] : {std::pair{PersianTimePickerDialog::Day, 1},
                           {PersianTimePickerDialog::Hour, 2},
                           {PersianTimePickerDialog::Minute, 30}}) {
        // The wheel is stepped with keys in whichever direction is needed, so the loop works from
        // any starting value. Down raises the value and Up lowers it.
        NumberWheel* w = picker->wheel(unit);
        w->setFocus();
        while (w->value() < v) QTest::keyClick(w, Qt::Key_Down);
        while (w->value() > v) QTest::keyClick(w, Qt::Key_Up);
        EXPECT_EQ(w->value(), v);
    }
    clickInView(picker->okButton());
    DialogHost::settle();
    // 1 × 1440 + 2 × 60 + 30 = 1590, stored as a number of minutes.
    EXPECT_EQ(record->at("token_timeout"), 1590);
    EXPECT_EQ(d->timeoutButton()->text(), QStringLiteral("1590 Minute"));

    const std::size_t loads = asked("/api/building/getUsers");
    clickInView(d->doneButton());
    ASSERT_TRUE(waitFor([&] { return host.stack().depth() == 0; }));
    // The whole record is sent back, including rights that this dialog does not show, such as
    // music and log. Only the mode, the kind and the timeout differ through the clicks above.
    const Pairs expected = {{"role", "guest"},
                            {"guest_name", "Cleaner"},
                            {"dynamic_qr", "1"},
                            {"active_mode", "active"},
                            {"token_timeout", "1590"},
                            {"mobile", "09000000000"},
                            {"id", "101"},
                            {"user_id", "802"},
                            {"remote", "0"},
                            {"music", "1"},
                            {"security", "0"},
                            {"internet", "1"},
                            {"scene", "1"},
                            {"log", "0"},
                            {"sms", "0"},
                            {"regions", "[11,12]"},
                            {"building_user_id", "902"}};
    EXPECT_EQ(sentQuery(last("/api/building/addUser")), expected);
    EXPECT_EQ(snackbarText(), QStringLiteral("|done successfully"));
    EXPECT_TRUE(waitFor([&] { return asked("/api/building/getUsers") > loads; }));
    // Index 1 is the profile edited here, so the server changed the existing record in place.
    EXPECT_EQ(world.server->guests[101][1]["token_timeout"], 1590);
}

// The record leaves out nine of the values the request carries. Their keys must still be sent with
// the text null, which differs from the user editor, where absent values drop the key.
TEST_F(GuestDialogs, SettingsSendNullForAbsentValuesAndStayOpenOnAFailure) {
    auto g = std::make_shared<Json>(Json{{"id", 804},
                                         {"name", "X"},
                                         {"dynamic_qr", 0},
                                         {"active_mode", "active"},
                                         {"token_timeout", 15},
                                         {"building_user_id", 904}});
    world.server->setReply("/api/building/addUser", 500, "");
    auto* d = host.open<GuestSettingsDialog>(test::engine().accountClient(), g, 101, nullptr);
    clickInView(d->doneButton());
    ASSERT_TRUE(waitFor([&] { return asked("/api/building/addUser") == 1; }));
    // The request being recorded does not mean that its reply has been handled, so the pause comes
    // before checking that the dialog stayed open.
    QTest::qWait(200);
    EXPECT_EQ(top<GuestSettingsDialog>(), d);
    const Pairs sent = sentQuery(last("/api/building/addUser"));
    // The marker for a missing key keeps it apart from a key whose value is the text null.
    const auto value = [&](const char* k) {
        for (const auto& [key, v] : sent)
            if (key == k) return v;
        return std::string("<absent>");
    };
    for (const char* k : {"mobile", "remote", "music", "security", "internet", "scene", "log", "sms", "regions"})
        EXPECT_EQ(value(k), "null") << k;
    // Eight keys with values and nine with null make 17, the same number as in the request for a
    // complete record.
    EXPECT_EQ(keysOf(sent).size(), 17u);

    // Another answer closes the settings alone.
    world.server->setReply("/api/building/addUser", 200, R"({"msg":"nope"})");
    auto* list = host.open<GuestManagerDialog>(test::shell(), world.home());
    // The first settings dialog is still open under the list, so the stack is three deep here.
    // Only the topmost one closes on the answer, which leaves two.
    auto* again = openDialog<GuestSettingsDialog>(list, test::engine().accountClient(), g, 101, nullptr);
    DialogHost::settle();
    clickInView(again->doneButton());
    ASSERT_TRUE(waitFor([&] { return host.stack().depth() == 2; }));  // the first settings and the list
    EXPECT_EQ(top<GuestManagerDialog>(), list);
}

// Goes through the feature menu's entry point instead of opening the list directly, and checks
// that the list belongs to the given home, building 101, and really loads.
TEST_F(GuestDialogs, TheFeatureMenusGuestEntryOpensTheList) {
    world.home().isAdmin = true;
    openFeature(host.app->context(), BuildingFeature::Guest, world.home(), host.page());
    DialogHost::settle();
    auto* list = top<GuestManagerDialog>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->buildingId(), 101);
    EXPECT_TRUE(waitFor([&] { return list->tiles().size() == 3; }));
}

}  // namespace

namespace {

// A deletion and an addition must each call the switch once with true. The vector records every
// call in order, so a doubled call or a switch back to false would show.
TEST_F(GuestDialogs, ChangesToTheGuestsPauseTheBrokersSynchronisationEnding) {
    std::vector<bool> switched;
    // The callback holds a reference to the local vector, so it must be taken off the engine
    // before the vector goes out of scope; the last line of the test does that.
    mahal::test::engine().guestCodes().setForceSyncSwitch([&switched](bool paused) { switched.push_back(paused); });
    GuestManagerDialog* list = openList();
    clickInView(list->tiles()[2]->deleteButton());
    clickInView(top<ConfirmationDialog>()->confirmButton());
    ASSERT_TRUE(waitFor([&] { return list->tiles().size() == 2; }));
    EXPECT_EQ(switched, std::vector<bool>{true});
    clickInView(list->addButton());
    top<CreateUserDialog>()->nameField()->setText(QStringLiteral("Guest"));
    clickInView(top<CreateUserDialog>()->doneButton());
    ASSERT_TRUE(waitFor([&] { return host.stack().depth() == 0; }));
    EXPECT_EQ(switched, (std::vector<bool>{true, true}));
    mahal::test::engine().guestCodes().setForceSyncSwitch(nullptr);
}

// Sends requests from the editor, the settings, the code dialog and the list, then closes them all
// with the answers still to come. Nothing may happen afterwards: no callback, no message and no
// dialog.
TEST_F(GuestDialogs, RepliesAfterTheDialogsClosedReachNothing) {
    // Shared by the saved callbacks of the editor and the settings, so a late reply to either
    // would raise it.
    int saved = 0;
    world.server->guestSessions[902] = {{{"id", 5}, {"name", "late"}}};
    GuestManagerDialog* list = openList();
    // Each dialog sends its request and is closed before the answer comes.
    auto* editor = openDialog<CreateUserDialog>(
        list, test::engine().accountClient(), *test::parts().session, world.home(), [&saved] { ++saved; }, std::make_shared<User>(),
        CreateUserDialog::Options{.addGuest = true});
    DialogHost::settle();
    editor->nameField()->setText(QStringLiteral("Guest"));
    clickInView(editor->doneButton());
    host.stack().close(editor);
    auto* settings = openDialog<GuestSettingsDialog>(list, test::engine().accountClient(), list->guests()[1], 101, [&saved] { ++saved; });
    DialogHost::settle();
    clickInView(settings->doneButton());
    host.stack().close(settings);
    auto* qr = openDialog<GuestQrCodeDialog>(list, test::engine().accountClient(), test::engine().guestCodes(), list->guests()[1]);
    host.stack().close(qr);
    // A second load is started on the open list, so that the list too has an answer outstanding
    // when it closes.
    list->getGuests();
    host.stack().closeAll();
    // Destroys the closed dialogs now instead of at some later turn of the event loop, so the
    // replies really arrive after the objects are gone.
    DialogHost::flushDeletes();
    // Expected are two addUser requests, from the editor and the settings, one session request
    // from the code dialog, and two loads of the list, its first and the one just started.
    // Counting them proves that the dialogs had sent their requests before closing.
    ASSERT_TRUE(waitFor([&] {
        return asked("/api/building/addUser") == 2 && asked("/api/building/guest/getActiveSession") == 1 &&
               asked("/api/building/getUsers") == 2;
    }));
    // The counts above only show that the requests arrived. This pause leaves time for the replies
    // to come back before the checks that nothing happened.
    QTest::qWait(300);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(host.stack().depth(), 0);
    EXPECT_EQ(host.app->snackbars().current(), nullptr);
}

}  // namespace
