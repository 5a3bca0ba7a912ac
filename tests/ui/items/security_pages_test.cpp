// The alarm panel's pages driven by mouse and key events, against the
// account-server peer: the settings (their texts in three languages, the
// pickers, each choice sent with the whole state, the voice row of a
// recorder on the main board), the verification request and the password
// recovery through to the prompt taking the new password, the panel users
// and the contact numbers with the number form, each success synchronised
// and redrawn from what the peer holds, and no log line carrying a code.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/left_to_right_run.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/items/security/voice_recorder.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/family_world.h"
#include "support/log_capture.h"
#include "support/security_world.h"
#include "support/state_guards.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/security/numbers_tab.h"
#include "ui/items/security/recover_password_dialog.h"
#include "ui/items/security/security_dialog.h"
#include "ui/items/security/security_opener.h"
#include "ui/items/security/settings_tab.h"
#include "ui/items/security/users_tab.h"
#include "ui/context/router.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"
#include "ui/widgets/toggle_switch.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

using namespace mahal;
using test::DialogHost;

namespace {

// The button must not be null, since its rect is read to place the click in the middle.
void secTap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
// Turns each character into a digit by its distance from '0', so '7' presses digitButton(7); the
// text must hold ASCII digits and nothing else. Every digit is clicked even when the pad is full,
// which lets a test see surplus digits dropped.
void secType(Keypad* pad, const char* digits) {
    for (const char* c = digits; *c; ++c) secTap(pad->digitButton(*c - '0'));
}

// Key presses that carry text QTest cannot name (Persian digits).
void secKeys(QWidget* w, const QString& text) {
    // One press and release go out for each UTF-16 unit, which suffices for the Persian letters
    // and digits typed here. The key code is 0 and the character travels as the event's text.
    // sendEvent delivers at once, so the events may live on the stack.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The security world with names, a building user 31 who is not yet a panel
// user, a guest 32, and, when asked, a voice recorder 80 on the main board.
Json pagesRecord(bool recorder) {
    Json j = test::securityUser({});
    Json& b = j["buildings"][0];
    // Replaces the users of the base record. Users 12 and 30 are already on the panel and 32 is a
    // guest, so 31 is the one person the add picker can offer.
    b["users"] = Json::parse(R"([{"id": 12, "name": "Sara", "mobile": "09123456789"},
        {"id": 30, "name": "Reza", "mobile": "09350000030"},
        {"id": 31, "name": "Nima", "mobile": "09350000031"},
        {"id": 32, "name": "Guest", "mobile": "09350000032", "role": "guest"}])");
    // The item refers to its type by item_type_id 43, so both are added together; device_id 7 puts
    // the recorder on the main board.
    if (recorder) {
        j["itemTypes"].push_back({{"id", 43}, {"name", "Recorder"}, {"persian_name", "ضبط"}, {"dt", 43}, {"ot", 43}, {"log", 0}});
        b["items"].push_back({{"id", 80}, {"name", "Recorder"}, {"item_type_id", 43}, {"building_id", 5},
                              {"device_id", 7}, {"region_id", 1}});
    }
    return j;
}

// Joins two worlds: the family world holds the model and records the packets for the boards, while
// the account-server peer records the requests and answers synchronisations. A test calls enter(),
// makes its DialogHost, then calls settled() before it looks at packets or snackbars.
class SecurityPagesTest : public ::testing::Test, public test::FamilyWorld {
protected:
    // Starts the peer before pointing the settings at it, then gives the same record to the login
    // and to the peer's syncUser, so the first synchronisation brings back what the app already
    // holds. It returns void because the ASSERT macros can only return from void functions.
    void enter(bool recorder = false) {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        server->account.mobile = "09123456789";
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
        const Json record = pagesRecord(recorder);
        logIn(record);
        // Sealed from the peer account's own token and mobile, so the app presents what the peer
        // expects. This comes after logIn(), which provides the user.
        user().token =
            QString::fromStdString(test::AccountServer::sealToken(server->account.token, server->account.mobile));
        mahal::test::engine().auth().mobile = user().mobile;
        server->syncUser = record;
        settleAfterReport = true;
        installSecurityOpener(mahal::test::shell());
        sender.sent.clear();
    }
    // The sink set by settled() captures this fixture, so it is taken out of the engine before the
    // fixture goes. The server is still null when enter() stopped at its first assertion.
    void TearDown() override {
        mahal::test::engine().messages().setSnackbarSink({});
        if (server) server->stop();
    }
    // The window's own synchronisation at its start is over; snackbars are
    // caught.
    bool settled() {
        // Settling first lets the window's queued start work get under way; isSyncing() polled too
        // early could report idle before the synchronisation has begun.
        DialogHost::settle();
        const bool done = mahal::test::waitFor([&] { return !mahal::test::engine().auth().isSyncing(); });
        DialogHost::settle();
        // Set once the window is up, because the window puts a sink of its own in place. Each
        // message is kept as title|text.
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            snacks.push_back(title + "|" + text);
            return true;
        });
        sender.sent.clear();
        return done;
    }
    // Returns the front dialog as D, or null when the front one is of another type, so the result
    // also tells whether the expected dialog has opened. Settling first lets queued openings and
    // closings finish.
    template <typename D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    // Looks the building up on each call, because a synchronisation replaces it and a kept pointer
    // would go stale.
    LoginDialog* prompt(DialogHost& host) {
        Building* b = mahal::test::engine().auth().user()->findBuilding(5);
        openSecuritySelector(host.app->context(), *b, host.page());
        return top<LoginDialog>(host);
    }
    // A password the prompt refuses leaves the prompt in front, so the cast in top() fails and the
    // result is null.
    SecurityDialog* openPanel(DialogHost& host, const char* password = "1234") {
        LoginDialog* p = prompt(host);
        if (!p) return nullptr;
        secType(p->keypad(), password);
        secTap(p->keypad()->submitButton());
        return top<SecurityDialog>(host);
    }
    // The index serves for the tab and for the page behind it: 1 is the settings, 3 the users, 4
    // the numbers. Null comes back when the dialog has no tab bar or the page is not a P.
    template <typename P>
    P* openTab(DialogHost&, SecurityDialog* dialog, int index) {
        QTabBar* tabs = dialog->tabBar();
        if (!tabs) return nullptr;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        DialogHost::settle();
        return dynamic_cast<P*>(dialog->page(index));
    }
    // A successful request is followed by a synchronisation that redraws the page, so both the
    // busy flag and isSyncing() must be clear. The guarded pointer covers a page destroyed during
    // the wait, which counts as done; the page may then have to be fetched again from the dialog.
    bool waitIdle(SecurityServerPage* page) {
        QPointer<SecurityServerPage> guard(page);
        const bool done = mahal::test::waitFor(
            [&] { return !guard || (!guard->busy() && !mahal::test::engine().auth().isSyncing()); });
        DialogHost::settle();
        return done;
    }
    std::shared_ptr<Security> panel() const { return findSecurityPanel(*mahal::test::parts().session, 5, 60); }
    // The building as the user holds it now (a synchronisation replaces it).
    Building* home() const { return mahal::test::engine().auth().user()->findBuilding(5); }
    // The result is null for an unknown id or an item of another type. A pointer kept across a
    // synchronisation would stay alive but refer to the replaced item, so ask again afterwards.
    template <typename T>
    std::shared_ptr<T> now(std::int64_t id) const {
        for (const auto& i : home()->items)
            if (i && i->id == id) return std::dynamic_pointer_cast<T>(i);
        return nullptr;
    }
    // A report of board 7 as it holds now.
    void boardReport(const std::string& packets) {
        KnxDevice* board = home()->findDevice(7);
        ASSERT_NE(board, nullptr);
        // Puts the packets straight into the model in the shape of a board's reply. For
        // [{"id":60,"alarmOff":0}] the text handed over is
        // {"packets":[{"id":60,"alarmOff":0}],"r":0}.
        knx_device::updateItems(*board, QString::fromStdString(R"({"packets":)" + packets + R"(,"r":0})"));
        DialogHost::settle();
    }
    // Refused requests are recorded too, so the indexes keep counting through a whole test.
    std::vector<test::RecordedRequest> to(const std::string& endpoint) const {
        return server->requestsTo("/api/building/security/" + endpoint);
    }
    // Joins the query into one string such as id=12&security_id=60, so a single comparison covers
    // names, values and the absence of any further parameter. The tests rely on the last point to
    // show that a flag switched off is left out.
    static std::string params(const test::RecordedRequest& r) {
        std::string out;
        for (const auto& [k, v] : r.query) out += (out.empty() ? "" : "&") + k + "=" + v;
        return out;
    }

    // Members are destroyed in reverse order: the server goes before the guarded settings, and the
    // directory whose path it was given goes last.
    QTemporaryDir certDir;
    test::SettingsGuard settings;
    std::unique_ptr<test::AccountServer> server;
    std::vector<QString> snacks;
};

// ---- settings ----

struct SettingsTextCase {
    Language language;
    // Both in seconds, as the board reports them. In enableDelay 0 means at once, in alarmOff it
    // means never.
    std::int64_t enableDelay, alarmOff;
    // The captions are compared letter for letter, so the leading spaces count.
    const char* delay;
    const char* cutOff;
};

TEST_F(SecurityPagesTest, SettingsShowTheDelaysInEachLanguage) {
    // The English rows show the forms: 600 seconds leave no remainder and read 10 Minute, 45 stay
    // below a minute and read in seconds, and 90 split into 1 Minute and 30 Second. Zero has a
    // wording of its own for both delays in all three languages.
    const SettingsTextCase cases[] = {
        {Language::En, 0, 0, " immediately be activated", "Alarm never off"},
        {Language::En, 60, 600, " After 1 Minute be activated", " After 10 Minute be Off"},
        {Language::En, 45, 90, " After 45 Second be activated", " After 1 Minute and 30 Second be Off"},
        {Language::Fa, 0, 60, " بلافاصله فعال شود", " بعد از 1 دقیقه قطع باشد"},
        {Language::Fa, 120, 0, " بعد از 2 دقیقه فعال شود", "هرگز قطع نشود"},
        {Language::Ar, 15, 0, " بعد 15 ثانية يتم تفعيله", "لا تقاطع أبدًا"},
        {Language::Ar, 0, 1800, " فورا  يتم تفعيله", " بعد 30 دقيقة يكون خارجًا"},
    };
    enter();
    // The language is given to the host when it is made, so each case needs a new window and a new
    // wait for its start. The server and the login serve all cases.
    for (const SettingsTextCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.enableDelay) + "/" + std::to_string(c.alarmOff));
        DialogHost host({1024, 700}, c.language);
        ASSERT_TRUE(settled());
        auto* dialog = openPanel(host);
        ASSERT_NE(dialog, nullptr);
        // Both delays arrive in one report while the dialog is open. The case 45/90 sends
        // {"id":60,"status":0,"enableDelay":45,"alarmOff":90}, and the captions must follow it
        // whatever the synchronised record held.
        boardReport(R"([{"id":60,"status":0,"enableDelay":)" + std::to_string(c.enableDelay) +
               R"(,"alarmOff":)" + std::to_string(c.alarmOff) + "}]");
        auto* settingsTab = openTab<SecuritySettingsTab>(host, dialog, 1);
        ASSERT_NE(settingsTab, nullptr);
        EXPECT_EQ(settingsTab->delayRow()->caption(), QString::fromUtf8(c.delay));
        EXPECT_EQ(settingsTab->cutOffRow()->caption(), QString::fromUtf8(c.cutOff));
        host.stack().closeAll();
    }
}

TEST_F(SecurityPagesTest, EachSettingIsSentWithTheWholeState) {
    enter();
    DialogHost host({1024, 700}, Language::En);
    ASSERT_TRUE(settled());
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    // Sets a known state, a zone included, because a choice sends the whole state back and the
    // test compares it in full.
    boardReport(R"([{"id":60,"status":0,"enableDelay":0,"alarmOff":60,"zones":[{"id":70,"status":1}]}])");
    auto* tab = openTab<SecuritySettingsTab>(host, dialog, 1);
    ASSERT_NE(tab, nullptr);
    // Without a recorder: three rows, and no recorder asked for its state.
    EXPECT_FALSE(tab->voiceRow()->isVisible());
    EXPECT_TRUE(tab->passwordRow()->isVisible());
    EXPECT_EQ(tab->passwordRow()->caption(), QStringLiteral("Change Password"));
    // Item 80 is the recorder of the other record, so no packet sent on opening may name it here.
    for (const std::string& p : packets()) EXPECT_EQ(p.find(R"("id":80)"), std::string::npos);
    sender.sent.clear();

    secTap(tab->delayRow());
    auto* picker = top<PickerDialogBase>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Active after"));
    QStringList shown;
    for (QPushButton* b : picker->choices()) shown << b->text();
    EXPECT_EQ(shown, (QStringList{"immediately", "15 Second", "30 Second", "45 Second", "1 Minute", "2 Minute",
                                  "3 Minute"}));
    // Index 4 is the fifth entry, 1 Minute, so the packet must carry 60 seconds.
    secTap(picker->choices().at(4));
    // The chosen delay is the one value that differs from the report: alarmOff is still 60 and
    // zone 70 still has status 1. Comparing the full text catches a lost field as well as a wrong
    // delay.
    EXPECT_EQ(lastSent(), R"({"id":60,"com":4,"status":0,"enableDelay":60,"alarmOff":60,"guardTime":0,"alarm":false,)"
                          R"("delayCounter":0,"voice":"","zones":[{"id":70,"status":1}]})");

    secTap(tab->cutOffRow());
    picker = top<PickerDialogBase>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Alarm disable after"));
    shown.clear();
    for (QPushButton* b : picker->choices()) shown << b->text();
    EXPECT_EQ(shown, (QStringList{"Alarm never off", "1 Minute", "2 Minute", "3 Minute", "5 Minute", "10 Minute",
                                  "15 Minute", "20 Minute", "25 Minute", "30 Minute"}));
    // Index 5 of this list is 10 Minute, or 600 seconds. The full packet was compared above, so a
    // search for the changed field is enough from here on.
    secTap(picker->choices().at(5));
    EXPECT_NE(lastSent().find(R"("alarmOff":600)"), std::string::npos);
    secTap(tab->cutOffRow());
    secTap(top<PickerDialogBase>(host)->choices().at(0));
    // The comma is part of the search, so the number has to be exactly 0.
    EXPECT_NE(lastSent().find(R"("alarmOff":0,)"), std::string::npos);
    // Shown once the board reports it.
    boardReport(R"([{"id":60,"alarmOff":0}])");
    EXPECT_EQ(tab->cutOffRow()->caption(), QStringLiteral("Alarm never off"));
    // One packet for each of the three choices: neither opening a picker nor the board's report
    // sends anything.
    EXPECT_EQ(packets().size(), 3u);
    host.stack().closeAll();
}

TEST_F(SecurityPagesTest, AVoiceRecorderOnTheMainBoardOffersItsRecordings) {
    enter(true);
    DialogHost host({1024, 700}, Language::Fa);
    ASSERT_TRUE(settled());
    // Fetched after settled(), since the start synchronisation replaces the items and an earlier
    // pointer would take the file list in vain.
    auto recorder = now<VoiceRecorder>(80);
    ASSERT_NE(recorder, nullptr);
    // No board answers in this test, so the recordings are put into the model by hand before the
    // dialog opens.
    recorder->files = {{QStringLiteral("door.mp3")}, {QStringLiteral("night.mp3")}};
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    // The recorder's list is asked for when the page is made.
    const auto asked = packets();
    // Searched for among all packets, as their order does not matter. The list was emptied in
    // settled(), so the request must have come with the opening of the dialog, before the settings
    // tab is clicked.
    EXPECT_NE(std::find(asked.begin(), asked.end(), R"({"id":80,"com":7})"), asked.end());
    auto* tab = openTab<SecuritySettingsTab>(host, dialog, 1);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->voiceRow()->isVisible());
    EXPECT_EQ(tab->voiceRow()->caption(), QStringLiteral("انتخاب صدای ضبط شده"));
    EXPECT_FALSE(tab->voiceDelete()->isVisible());
    secTap(tab->voiceRow());
    auto* picker = top<PickerDialogBase>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("انتخاب صدای ضبط شده"));
    ASSERT_EQ(picker->choices().size(), 2);
    secTap(picker->choices().at(1));
    EXPECT_NE(lastSent().find(R"("voice":"night.mp3")"), std::string::npos);
    // The caption is the name wrapped by leftToRightRun, not the bare name. Unlike the cut-off
    // row, this one does not wait for a board report.
    EXPECT_EQ(tab->voiceRow()->caption(), leftToRightRun(QStringLiteral("night.mp3")));  // at once
    ASSERT_TRUE(tab->voiceDelete()->isVisible());
    secTap(tab->voiceDelete());
    // Deleting sends the state with an empty voice, and the button disappears with the choice it
    // removed.
    EXPECT_NE(lastSent().find(R"("voice":"")"), std::string::npos);
    EXPECT_FALSE(tab->voiceDelete()->isVisible());
    host.stack().closeAll();
}

// ---- the verification and the recovery ----

TEST_F(SecurityPagesTest, TheRecoverySetsANewPasswordThatThePromptThenTakes) {
    // One long story whose parts build on each other: a recovery with a wrong code that is refused
    // and leaves the server's password alone, a second with the right code, then the prompt tried
    // with the old and the new password.
    enter();
    // In place before the window and the first code, and kept to the end, so the final search
    // covers both recoveries.
    test::LogCapture log;
    DialogHost host({1024, 700}, Language::En);
    ASSERT_TRUE(settled());
    // From the settings page: the verification request, then the recovery
    // in place of the security dialog.
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    auto* tab = openTab<SecuritySettingsTab>(host, dialog, 1);
    ASSERT_NE(tab, nullptr);
    secTap(tab->passwordRow());
    // The recovery appears once the verification request has been answered, so it is polled for;
    // top() settles the events on each try.
    ASSERT_TRUE(mahal::test::waitFor([&] { return top<SecurityRecoverPasswordDialog>(host) != nullptr; }));
    auto* recovery = top<SecurityRecoverPasswordDialog>(host);
    ASSERT_NE(recovery, nullptr);
    ASSERT_EQ(to("changePasswordVerification").size(), 1u);
    EXPECT_EQ(params(to("changePasswordVerification")[0]), "building_id=5&security_id=60");
    EXPECT_EQ(host.stack().depth(), 1);  // the security dialog has gone
    EXPECT_EQ(recovery->titleLabel()->text(), QStringLiteral("Recover Password"));

    // The pad takes a different number of digits for the code than for the password, so its length
    // is checked with the step. It must start empty, or digits of the last entry would run into
    // the next.
    auto expectStep = [&](int step, int digits, const char* counter, const char* label) {
        EXPECT_EQ(recovery->step(), step);
        EXPECT_EQ(recovery->keypad()->length(), digits);
        EXPECT_FALSE(recovery->keypad()->isComplete());  // empty at every step
        EXPECT_EQ(recovery->counter()->text(), QString::fromUtf8(counter));
        EXPECT_EQ(recovery->stepLabel()->text(), QString::fromUtf8(label));
    };
    expectStep(1, 5, "1 of 3", "Enter sent code");
    // The code is a wrong one, yet the dialog moves on: the code goes to the server later,
    // together with the new password.
    QTest::keyClicks(recovery->keypad(), QStringLiteral("222229"));  // the sixth digit is not taken
    QTest::keyClick(recovery->keypad(), Qt::Key_Return);
    DialogHost::settle();
    expectStep(2, 4, "2 of 3", "Enter new password");
    secType(recovery->keypad(), "4321");
    secTap(recovery->keypad()->submitButton());
    DialogHost::settle();
    expectStep(3, 4, "3 of 3", "Enter new password again");
    // Another password: said so, nothing sent, the new password asked again.
    secType(recovery->keypad(), "4322");
    secTap(recovery->keypad()->submitButton());
    DialogHost::settle();
    // Back to step 2 and not to step 1, so the code typed at the start is kept for the later
    // request.
    expectStep(2, 4, "2 of 3", "Enter new password");
    ASSERT_FALSE(snacks.empty());
    EXPECT_EQ(snacks.back(), QStringLiteral("Warning|The passwords differ; enter the new password again"));
    EXPECT_TRUE(to("changePassword").empty());
    for (const char* p : {"4321", "4321"}) {
        secType(recovery->keypad(), p);
        secTap(recovery->keypad()->submitButton());
        DialogHost::settle();
    }
    // A wrong code: refused, still at step 3 with an empty pad.
    ASSERT_TRUE(mahal::test::waitFor([&] { return to("changePassword").size() == 1 && !recovery->waiting(); }));
    DialogHost::settle();
    // The code carried here has five digits, which shows that the pad dropped the sixth one typed.
    EXPECT_EQ(params(to("changePassword")[0]), "building_id=5&password=4321&security_id=60&verification=22222");
    expectStep(3, 4, "3 of 3", "Enter new password again");
    // After the refusal the code and the new password are still held, so repeating the password
    // once is enough to send the same request again.
    secType(recovery->keypad(), "4321");
    secTap(recovery->keypad()->submitButton());
    // Both conditions are needed: the request can be recorded by the server before the dialog has
    // handled the answer.
    ASSERT_TRUE(mahal::test::waitFor([&] { return to("changePassword").size() == 2 && !recovery->waiting(); }));
    EXPECT_EQ(params(to("changePassword")[1]), params(to("changePassword")[0]));
    EXPECT_EQ(recovery->step(), 3);
    host.stack().closeAll();
    DialogHost::settle();

    // From the prompt's change button, with the code the server sent.
    LoginDialog* p = prompt(host);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->changeButton(), nullptr);
    secTap(p->changeButton());
    ASSERT_TRUE(mahal::test::waitFor([&] { return top<SecurityRecoverPasswordDialog>(host) != nullptr; }));
    recovery = top<SecurityRecoverPasswordDialog>(host);
    EXPECT_EQ(to("changePasswordVerification").size(), 2u);
    EXPECT_EQ(host.stack().depth(), 1);  // the prompt has gone
    // One round for each step: the code, the new password and its repetition, this time by
    // keyboard with Return in place of the submit button.
    for (const char* typed : {"13579", "2468", "2468"}) {
        QTest::keyClicks(recovery->keypad(), QString::fromLatin1(typed));
        QTest::keyClick(recovery->keypad(), Qt::Key_Return);
        DialogHost::settle();
    }
    // The building's page comes after the server's answer, so the route is the thing to wait for;
    // by then the recovery must have left the stack.
    ASSERT_TRUE(mahal::test::waitFor([&] { return host.app->router().currentRoute() == QStringLiteral("/building"); }));
    EXPECT_EQ(host.stack().depth(), 0);
    EXPECT_EQ(mahal::test::engine().auth().selectedBuildingId, std::optional<std::int64_t>(5));
    DialogHost::settle();

    // The prompt compares with the synchronised options: the old password
    // is refused, the new one opens the panel.
    p = prompt(host);
    ASSERT_NE(p, nullptr);
    secType(p->keypad(), "1234");
    secTap(p->keypad()->submitButton());
    // The very same prompt is in front, so the refusal neither closed it nor opened another.
    EXPECT_EQ(top<LoginDialog>(host), p);
    // Empties the pad whatever the refusal left in it, so the new digits do not add to old ones.
    p->keypad()->reset();
    secType(p->keypad(), "2468");
    secTap(p->keypad()->submitButton());
    EXPECT_NE(top<SecurityDialog>(host), nullptr);
    host.stack().closeAll();
    // The codes travelled in the query; no log line carries them.
    for (const char* secret : {"13579", "2468", "22222", "4321"}) EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(SecurityPagesTest, ARefusedVerificationKeepsThePrompt) {
    enter();
    DialogHost host({1024, 700}, Language::Fa);
    ASSERT_TRUE(settled());
    // The refusal lies in the body, while the status is 200, so the status alone would pass for a
    // success.
    server->setReply("/api/building/security/changePasswordVerification", 200, R"({"msg":"error"})");
    LoginDialog* p = prompt(host);
    ASSERT_NE(p, nullptr);
    secTap(p->changeButton());
    ASSERT_TRUE(mahal::test::waitFor([&] { return to("changePasswordVerification").size() == 1; }));
    // A refusal changes nothing that could be polled for. The request may be recorded before its
    // answer is handled, so the pause gives the answer time to arrive before the prompt is looked
    // at.
    QTest::qWait(50);
    DialogHost::settle();
    EXPECT_EQ(top<LoginDialog>(host), p);
    host.stack().closeAll();
}

// ---- users ----

TEST_F(SecurityPagesTest, UsersAreAddedDeletedCalledAndMadeAdminOnTheServer) {
    enter();
    DialogHost host({1024, 700}, Language::En);
    ASSERT_TRUE(settled());
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    auto* users = openTab<UsersTab>(host, dialog, 3);
    ASSERT_NE(users, nullptr);
    // Writes a card as title/subtitle, with " call" for a switch that is on and " x" for a delete
    // button. The lambda holds users by reference, so it reads the new page once that variable is
    // set again.
    auto cardTexts = [&] {
        std::vector<std::string> out;
        for (const auto& c : users->cards())
            out.push_back(c.title->text().toStdString() + "/" + c.subtitle->text().toStdString() +
                          (c.call->isChecked() ? " call" : "") + (c.remove ? " x" : ""));
        return out;
    };
    // User 30 is the panel's admin, whose card has no delete button.
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Sara/09123456789 call x", "Reza/09350000030"}));
    ASSERT_TRUE(users->addButton()->isVisible());

    // A refused add changes nothing and tells the dialog nothing.
    server->setReply("/api/building/security/addUser", 200, R"({"msg":"error"})");
    // Goes through the picker and the code pad up to the submit and leaves the waiting to the
    // caller, so the busy state can be looked at in between.
    auto addNima = [&](const char* code) {
        secTap(users->addButton());
        auto* picker = top<PickerDialogBase>(host);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("select user"));
        ASSERT_EQ(picker->choices().size(), 1);  // no guest, no panel user
        EXPECT_EQ(picker->choices()[0]->text(), QStringLiteral("Nima"));
        secTap(picker->choices()[0]);
        auto* pad = top<CodePadDialog>(host);
        ASSERT_NE(pad, nullptr);
        ASSERT_NE(pad->instruction(), nullptr);
        EXPECT_EQ(pad->instruction()->text(), QStringLiteral("رمز امنیتی کاربر جدید را وارد کنید"));
        secType(pad->keypad(), code);
        // The pad keeps four digits, so the five typed in the first attempt and the four in the
        // second give the same text.
        EXPECT_EQ(pad->keypad()->text(), QString::fromLatin1(code).left(4));
        secTap(pad->keypad()->submitButton());
        DialogHost::settle();
    };
    addNima("25801");
    // Looked at before the wait, while the answer is still to come.
    EXPECT_TRUE(users->busy());
    EXPECT_TRUE(users->findChild<BusyIndicator*>()->isVisible());
    ASSERT_TRUE(waitIdle(users));
    EXPECT_EQ(cardTexts().size(), 2u);
    EXPECT_FALSE(dialog->changed());

    // Takes the prepared refusal away, so the peer handles the next request itself and updates its
    // own record.
    server->clearReplies();
    addNima("2580");
    ASSERT_TRUE(waitIdle(users));
    // The refused attempt counts as well, so the successful one has index 1.
    ASSERT_EQ(to("addUser").size(), 2u);
    EXPECT_EQ(params(to("addUser")[1]), "id=60&password=2580&user_id=31");
    EXPECT_TRUE(dialog->changed());
    // The synchronisation may have rebuilt the page, so the pointer is taken from the dialog again
    // before the cards are read.
    users = dynamic_cast<UsersTab*>(dialog->page(3));
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Sara/09123456789 call x", "Reza/09350000030", "Nima/09350000031 x"}));
    EXPECT_FALSE(users->addButton()->isVisible());  // nobody left to add

    // The call flag: off sends no "checked"; on sends "true"; the path names the panel.
    secTap(users->cards()[0].call);
    ASSERT_TRUE(waitIdle(users));
    // The cards are read afresh for each click, as the redraw after the first answer may have
    // replaced the buttons.
    secTap(users->cards()[1].call);
    ASSERT_TRUE(waitIdle(users));
    ASSERT_EQ(server->requestsTo("/api/building/security/userCall/60").size(), 2u);
    EXPECT_EQ(params(server->requestsTo("/api/building/security/userCall/60")[0]), "id=12&security_id=60");
    EXPECT_EQ(params(server->requestsTo("/api/building/security/userCall/60")[1]), "checked=true&id=30&security_id=60");
    EXPECT_EQ(cardTexts(),
              (std::vector<std::string>{"Sara/09123456789 x", "Reza/09350000030 call", "Nima/09350000031 x"}));

    // The admin mark moves to Sara: her card loses its delete button.
    secTap(users->changeAdminButton());
    auto* picker = top<PickerDialogBase>(host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Change Admin"));
    QStringList names;
    for (QPushButton* b : picker->choices()) names << b->text();
    // The present admin is listed too: the picker shows the panel's users, not just the candidates
    // for a change.
    EXPECT_EQ(names, (QStringList{"Sara", "Reza", "Nima"}));
    secTap(picker->choices()[0]);
    ASSERT_TRUE(waitIdle(users));
    EXPECT_EQ(params(to("makeAdmin")[0]), "id=12&security_id=60");
    // User 30 gains the delete button that user 12 loses, so there is one admin before and after,
    // and the call switches keep their positions.
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Sara/09123456789", "Reza/09350000030 call x", "Nima/09350000031 x"}));

    // Deleting asks first; cancelled, nothing is sent.
    secTap(users->cards()[2].remove);
    auto* question = top<ConfirmationDialog>(host);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), QStringLiteral("Are you sure you want to delete the user?"));
    secTap(question->cancelButton());
    EXPECT_TRUE(to("deleteUser").empty());
    secTap(users->cards()[2].remove);
    secTap(top<ConfirmationDialog>(host)->confirmButton());
    ASSERT_TRUE(waitIdle(users));
    EXPECT_EQ(params(to("deleteUser")[0]), "id=31&security_id=60");
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Sara/09123456789", "Reza/09350000030 call x"}));
    // User 31 is in the building but no longer on the panel, so there is somebody to add again.
    EXPECT_TRUE(users->addButton()->isVisible());
    host.stack().closeAll();
}

TEST_F(SecurityPagesTest, AUserTheBuildingNoLongerHasIsUnknown) {
    enter();
    DialogHost host({1024, 700}, Language::Ar);
    ASSERT_TRUE(settled());
    (*now<Security>(60)->options)["users"].push_back(
        {{"user_id", 45}, {"is_admin", 0}, {"password", "AAAA"}, {"call", 0}});
    // The entry for user 45 was put into the held model and not into the peer's record. It
    // therefore had to wait for settled(), as a synchronisation replaces the building and would
    // drop it.
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    auto* users = openTab<UsersTab>(host, dialog, 3);
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->cards().size(), 3u);
    EXPECT_EQ(users->cards()[2].title->text(), QStringLiteral("مجهول"));
    EXPECT_EQ(users->cards()[2].subtitle->text(), QStringLiteral("مجهول"));
    // A user without a name can still be taken off the panel.
    EXPECT_NE(users->cards()[2].remove, nullptr);
    host.stack().closeAll();
}

// ---- numbers ----

TEST_F(SecurityPagesTest, TheNumberFormTakesElevenDigitsAndAName) {
    enter();
    DialogHost host({1024, 700}, Language::En);
    ASSERT_TRUE(settled());
    std::vector<std::string> added;
    // The form is opened on its own, without the numbers page; the callback collects what it hands
    // over as mobile|name, with |call when the switch is on.
    auto* form = host.open<AddNumberDialog>(
        mahal::test::engine().messages(), [&](const QString& mobile, const QString& name, bool call) {
            added.push_back(mobile.toStdString() + "|" + name.toStdString() + (call ? "|call" : ""));
        });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral(" افزودن شماره تماس"));
    EXPECT_EQ(form->nameField()->placeholderText(), QStringLiteral("نام"));
    EXPECT_EQ(form->mobileField()->placeholderText(), QStringLiteral("شماره تماس وارد کنید"));
    EXPECT_FALSE(form->callSwitch()->isChecked());
    struct Typed {
        const char* text;
        bool paste;
        const char* kept;
    };
    // The second case drops a letter, a dash and a space, which leaves ten digits. The third has
    // 14 characters with 11 digits, so the limit must count after the rest is removed: cutting at
    // 11 characters first would leave 9 digits. The last shows Persian digits turned into Latin
    // ones.
    const Typed cases[] = {
        {"0912345678", false, "0912345678"},
        {"09a12-34 5678", false, "0912345678"},
        {"0912-345 67 89", true, "09123456789"},
        {"091234567890", true, "09123456789"},
        {"۰۹۱۲۳۴۵۶۷۸۹", false, "09123456789"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        form->mobileField()->clear();
        form->mobileField()->setFocus();
        if (c.paste) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.text));
            QTest::keyClick(form->mobileField(), Qt::Key_V, Qt::ControlModifier);
        } else {
            secKeys(form->mobileField(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(form->mobileField()->text(), QString::fromUtf8(c.kept));
        // Ten digits keep the button disabled, eleven enable it. The last case leaves a full
        // number in the field, which the name checks below rely on.
        EXPECT_EQ(form->addButton()->isEnabled(), std::string(c.kept).size() == 11);
    }
    // A blank name is refused, saying so; the form stays for the name.
    std::vector<QString> said;
    // This sink writes into a local vector, so it is taken out again before the test ends.
    mahal::test::engine().messages().setSnackbarSink([&](const QString& title, const QString& text) {
        said.push_back(title + u'|' + text);
        return true;
    });
    // The number is complete, so the button is enabled; the blank name is noticed when it is
    // pressed.
    QTest::keyClicks(form->nameField(), QStringLiteral("   "));
    secTap(form->addButton());
    DialogHost::settle();
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(form->isOpen());
    EXPECT_EQ(said, std::vector<QString>{QStringLiteral("Warning|The name cannot be empty")});
    EXPECT_TRUE(form->nameField()->hasFocus());
    mahal::test::engine().messages().setSnackbarSink({});
    form->nameField()->clear();
    QTest::keyClicks(form->nameField(), QString(60, u'n'));
    EXPECT_EQ(form->nameField()->text().size(), 50);
    EXPECT_EQ(form->counter()->text(), QStringLiteral("50/50"));
    form->nameField()->clear();
    // Six letters with two spaces on either side make the 10 in the counter, which counts the text
    // as typed. The spaces are trimmed when the name is handed over.
    QTest::keyClicks(form->nameField(), QStringLiteral("  Office  "));
    EXPECT_EQ(form->counter()->text(), QStringLiteral("10/50"));
    secTap(form->callSwitch());
    secTap(form->addButton());
    DialogHost::settle();
    EXPECT_EQ(added, (std::vector<std::string>{"09123456789|Office|call"}));
    EXPECT_FALSE(form->isOpen());
}

TEST_F(SecurityPagesTest, NumbersAreAddedRewrittenAndDeletedOnTheServer) {
    enter();
    DialogHost host({1024, 700}, Language::Fa);
    ASSERT_TRUE(settled());
    // Every non-guest building user a panel user: the add button is still offered.
    Json& users = server->syncUser["buildings"][0]["items"][0]["options"]["users"];
    // Changes the peer's record, which the synchronisation then brings to the app. With 31 on the
    // panel the users page would have nobody left to offer, but a contact number is typed in
    // freely and does not depend on that.
    users.push_back({{"user_id", 31}, {"is_admin", 0}, {"plainPassword", "1111"}, {"call", 0}});
    mahal::test::engine().auth().synchronize();
    ASSERT_TRUE(mahal::test::waitFor([&] { return !mahal::test::engine().auth().isSyncing(); }));
    auto* dialog = openPanel(host);
    ASSERT_NE(dialog, nullptr);
    auto* numbers = openTab<NumbersTab>(host, dialog, 4);
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->addButton()->isVisible());
    auto cardTexts = [&] {
        std::vector<std::string> out;
        for (const auto& c : numbers->cards())
            out.push_back(c.title->text().toStdString() + "/" + c.subtitle->text().toStdString() +
                          (c.call->isChecked() ? " call" : ""));
        return out;
    };
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Guard/09121111111 call"}));

    secTap(numbers->addButton());
    auto* form = top<AddNumberDialog>(host);
    ASSERT_NE(form, nullptr);
    // The Persian name needs secKeys; the space at each end must not reach the request.
    secKeys(form->nameField(), QStringLiteral(" دفتر "));
    QTest::keyClicks(form->mobileField(), QStringLiteral("02188776655"));
    secTap(form->addButton());
    DialogHost::settle();
    EXPECT_TRUE(numbers->busy());
    ASSERT_TRUE(waitIdle(numbers));
    ASSERT_EQ(to("addContact").size(), 1u);
    EXPECT_EQ(params(to("addContact")[0]), "id=60&mobile=02188776655&name=دفتر");  // no "call"
    EXPECT_TRUE(dialog->changed());
    numbers = dynamic_cast<NumbersTab*>(dialog->page(4));
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Guard/09121111111 call", "دفتر/02188776655"}));

    // The call switch writes the number again, by its id.
    secTap(numbers->cards()[1].call);
    ASSERT_TRUE(waitIdle(numbers));
    // The whole number is sent again with id 40, as the peer gave it. That id sets the request
    // apart from adding a new number, which carries none.
    EXPECT_EQ(params(to("addContact")[1]), "adt_security_contact_id=40&call=true&id=60&mobile=02188776655&name=دفتر");
    secTap(numbers->cards()[0].call);
    ASSERT_TRUE(waitIdle(numbers));
    // Switching off leaves "call" out of the query instead of sending a false value.
    EXPECT_EQ(params(to("addContact")[2]), "adt_security_contact_id=3&id=60&mobile=09121111111&name=Guard");
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"Guard/09121111111", "دفتر/02188776655 call"}));

    secTap(numbers->cards()[0].remove);
    auto* question = top<ConfirmationDialog>(host);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), QStringLiteral("آیا از حذف کاربر مطمئن هستید؟"));
    secTap(question->confirmButton());
    ASSERT_TRUE(waitIdle(numbers));
    ASSERT_EQ(server->requestsTo("/api/building/security/deleteContact/60").size(), 1u);
    // The panel is named in the path and the number in the query, by its id 3.
    EXPECT_EQ(params(server->requestsTo("/api/building/security/deleteContact/60")[0]), "id=3");
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"دفتر/02188776655 call"}));

    // A reply that is no JSON object changes nothing.
    server->setReply("/api/building/security/addContact", 200, "[]");
    // An earlier success has already marked the dialog as changed, so the flag is compared with
    // its value before the click and not with false.
    const bool before = dialog->changed();
    secTap(numbers->cards()[0].call);
    ASSERT_TRUE(waitIdle(numbers));
    EXPECT_EQ(dialog->changed(), before);
    // The click meant to switch the call off, yet the card must still show it on, as the peer
    // holds it.
    EXPECT_EQ(cardTexts(), (std::vector<std::string>{"دفتر/02188776655 call"}));
    host.stack().closeAll();
}

}  // namespace
