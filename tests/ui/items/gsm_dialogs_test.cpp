// The GSM dialog and the voice recorder's page driven by mouse and key
// events: the recorder tab only with a recorder on the module's board, the
// number kept only on the server's "ok", the internet switch asking before
// it turns off and moving only on a report, the USSD dialog and the
// operator row with their codes, only the reporting item's dialog
// refreshing, the commands held while the building records; the
// recorder's counter on the program's clock stopping at 15 s, the
// conversion, play and stop, the proposed name, the names refused, the
// extension rule, each start message, closing or deleting mid-way, and the
// record button's presses while a start or stop is under way.
#include "ui/dialogs/dialog_host.h"

#include "core/clock.h"
#include "core/l10n/left_to_right_run.h"
#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/items/security/voice_recorder.h"
#include "services/audio/voice_input.h"
#include "services/auth.h"
#include "services/gsm_number.h"
#include "services/user_messages.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "support/visual_order.h"
#include "support/wait.h"
#include "support/world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/security/gsm_dialog.h"
#include "ui/items/security/voice_recorder_view.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/toggle_switch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>

using namespace mahal;
using test::DialogHost;

namespace {

// The click is sent straight to the widget at its centre, in the widget's own coordinates, so it
// does not depend on where the real pointer is.
void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// The two item types that the records in SetUp refer to by item_type_id: 20 for the modules and 43
// for the recorder.
Json gsmTypes() {
    return Json::parse(R"([{"id": 20, "name": "GSM", "persian_name": "g", "dt": 20, "ot": 20, "log": 0},
                           {"id": 43, "name": "Recorder", "persian_name": "r", "dt": 43, "ot": 43, "log": 0}])");
}

// Replaces what the dialogs would reach outside the program: the microphone, the number request
// and the file transfer. The last two log what they were asked and keep the completion callback,
// so a test decides when the answer comes and what it says. TearDown has to undo each replacement,
// since the hooks outlive the fixture.
class GsmScreens : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Recordings go to a folder of this test's own, which lets files() be compared with exact
        // lists and counts.
        settings.set("voice.recordingsFolder", (dir.path() + "/voice").toStdString());
        // A start fails as the test says, once unless failAgain.
        setVoiceInputFactory([this] {
            // The input is built before the reset, while failure still holds the error. The next
            // input then finds it empty and starts normally, unless failAgain keeps it set.
            auto input = std::make_unique<test_input>(*this);
            if (!failAgain) failure.reset();
            return input;
        });
        // Two modules and one recorder. Item 62 shows that a report for another module leaves the
        // dialog of 61 alone, and 63 stands last so that a test can drop it from the end of the
        // list.
        record = test::familyUser(gsmTypes(), Json::parse(R"([
            {"id": 61, "item_type_id": 20, "name": "SIM", "options": {"mobile": "0912"}},
            {"id": 62, "item_type_id": 20, "name": "Other SIM"},
            {"id": 63, "item_type_id": 43, "name": "Voices"}])"));
        logIn(record);
        // With this on, the tests read the widgets directly after report() without settling first.
        settleAfterReport = true;
        // Kept so that TearDown can put it back. The replacement captures this, and left in place
        // it would point to a destroyed fixture.
        savedRequest = gsm_number::request();
        gsm_number::request() = [this](std::int64_t id, const QString& mobile, std::function<void(const QString&)> d) {
            // One string per request, such as "61|09351234567". Removing the number shows as
            // "61|", with nothing after the bar.
            numberRequests.push_back(QString::number(id) + "|" + mobile);
            // Held and not called: until the test calls it, the request counts as unanswered.
            numberDone = std::move(d);
        };
        savedTransfer = recordingTransfer(mahal::test::engine().session());
        // Takes each upload as started by returning true and finishes it only when the test calls
        // uploadDone. The last callback is ignored.
        recordingTransfer(mahal::test::engine().session()).send = [this](KnxDevice&, const QString& path, const QByteArray& bytes,
                                          std::function<void(int)> d, std::function<void(int)>) {
            uploads.push_back(path);
            uploadedBytes = bytes;
            uploadDone = std::move(d);
            return true;
        };
    }
    // Runs after a failed test too, so a failure here does not leave the fakes to the next test.
    void TearDown() override {
        gsm_number::request() = savedRequest;
        recordingTransfer(mahal::test::engine().session()) = savedTransfer;
        setVoiceInputFactory({});
        mahal::test::engine().messages().setSnackbarSink({});
    }
    // Snackbars, once the host has installed its own.
    void watchSnackbars() {
        // Title and text are joined with a bar, so a message without a title starts with "|" and
        // one without text ends with it.
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            snacks.push_back(title + "|" + text);
            return true;
        });
    }
    // Settles first, so that a dialog just opened or closed is already counted. The result is null
    // when the top dialog is of another type, which tests also use to show that no question was
    // asked.
    template <typename D>
    D* top(DialogHost& host) const {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
    // Sorted by name, and empty when the folder does not exist yet, so it can be called before the
    // first recording.
    QStringList files() const { return QDir(dir.path() + "/voice").entryList(QDir::Files, QDir::Name); }

    // The tone input, failing as the test says.
    struct test_input : ToneVoiceInput {
        explicit test_input(GsmScreens& t) : ToneVoiceInput(t.failure, t.failAgain) {}
    };

    // The number's "ok" stores the user: in a store of this test's own, so
    // that a later window does not start with it.
    test::TempStore store;
    QTemporaryDir dir;
    test::SettingsGuard settings;
    // Starts at a fixed moment and is moved by the tests with advance(), so fifteen seconds of
    // recording take no real waiting.
    test::ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    // Empty means that a start succeeds.
    std::optional<VoiceStartError> failure;
    bool failAgain = false;
    Json record;  // the user as the account server holds it
    gsm_number::Request savedRequest;
    RecordingTransfer savedTransfer;
    std::vector<QString> numberRequests, uploads, snacks;
    // Empty until a request has been made. Calling it, or uploadDone, before that would throw.
    std::function<void(const QString&)> numberDone;
    std::function<void(int)> uploadDone;
    QByteArray uploadedBytes;
};

TEST_F(GsmScreens, TheRecorderTabShowsOnlyWithARecorderOnTheModulesBoard) {
    DialogHost host({1024, 700}, Language::En);
    auto* withRecorder = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    ASSERT_NE(withRecorder->tabBar(), nullptr);
    // The tab titles are Persian although the host runs in English.
    EXPECT_EQ(withRecorder->tabBar()->tabText(0), QStringLiteral("تنظیمات"));
    EXPECT_EQ(withRecorder->tabBar()->tabText(1), QStringLiteral("ضبط صدا"));
    withRecorder->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(withRecorder->pages()->currentWidget(), withRecorder->recorderPage());
    EXPECT_EQ(lastSent(), R"({"id":63,"com":7})") << "the page asks for the board's list";
    withRecorder->dismiss();

    // The recorder on another board: the settings alone.
    building->items.erase(building->items.end() - 1);
    auto* alone = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    // Without a recorder the dialog has no tab bar at all, not a hidden one. The page is missing
    // too, so callers must check both for null.
    EXPECT_EQ(alone->tabBar(), nullptr);
    EXPECT_EQ(alone->recorderPage(), nullptr);
}

TEST_F(GsmScreens, ATapOnTheTileAsksForTheStateAndOpensTheDialog) {
    DialogHost host({1024, 700}, Language::Fa);
    QWidget* tile = host.app->context().itemViews->makeView(item<Item>(61), host.page());
    ASSERT_NE(tile, nullptr);
    // The tile needs a size before the click, as the click's position is taken from its rectangle.
    tile->resize(120, 120);
    tile->show();
    DialogHost::settle();
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    auto* dialog = top<GsmDialog>(host);
    ASSERT_NE(dialog, nullptr);
    // The first packet is checked and not the last, so whatever the dialog sends after the state
    // request does not matter here.
    EXPECT_EQ(packets().front(), R"({"id":61,"com":4})");
    host.stack().closeAll();
    // Deleting a child widget takes it out of its parent, so the page does not delete it a second
    // time.
    delete tile;
}

TEST_F(GsmScreens, TheNumberIsKeptOnlyOnTheServersOk) {
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    EXPECT_EQ(dialog->numberButton()->text(), leftToRightRun(QStringLiteral("0912")));
    tap(dialog->numberButton());
    auto* edit = top<RenameDialog>(host);
    ASSERT_NE(edit, nullptr);
    // The edit gets the plain number. The left-to-right wrapping belongs to the button's text and
    // must not end up in what is sent.
    EXPECT_EQ(edit->nameController()->text(), QStringLiteral("0912"));
    // Typing over a selection replaces it. Without this the new digits would be added to the old
    // number.
    edit->nameController()->selectAll();
    QTest::keyClicks(edit->nameController(), "09351234567");
    tap(edit->confirmButton());
    DialogHost::settle();
    ASSERT_EQ(numberRequests, std::vector<QString>{QStringLiteral("61|09351234567")});
    EXPECT_EQ(item<Gsm>(61)->mobile, QStringLiteral("0912")) << "nothing before the answer";
    // Any confirmed edit has closed by now, so after this refusal the user starts again from the
    // button, as the next lines do.
    numberDone(R"({"msg":"error"})");
    EXPECT_EQ(item<Gsm>(61)->mobile, QStringLiteral("0912"));

    tap(dialog->numberButton());
    edit = top<RenameDialog>(host);
    edit->nameController()->selectAll();
    QTest::keyClicks(edit->nameController(), "09351234567");
    tap(edit->confirmButton());
    DialogHost::settle();
    numberDone(R"({"msg":"ok"})");
    EXPECT_EQ(item<Gsm>(61)->mobile, QStringLiteral("09351234567"));
    EXPECT_EQ(dialog->numberButton()->text(), leftToRightRun(QStringLiteral("09351234567")));
    // The number lives in two places, the item's field and its options, and both have to change on
    // the "ok".
    EXPECT_EQ(item<Gsm>(61)->options->value("mobile", std::string()), "09351234567");

    // An empty or blank number is not taken from the edit (the delete
    // button removes the number): it says so and stays.
    watchSnackbars();
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        tap(dialog->numberButton());
        edit = top<RenameDialog>(host);
        ASSERT_NE(edit, nullptr);
        edit->nameController()->selectAll();
        // Backspace removes the selected text. The first case then types nothing and the second
        // types three spaces.
        QTest::keyClick(edit->nameController(), Qt::Key_Backspace);
        QTest::keyClicks(edit->nameController(), QString::fromLatin1(blank));
        snacks.clear();
        tap(edit->confirmButton());
        DialogHost::settle();
        // The two are the refused and the accepted request from above.
        EXPECT_EQ(numberRequests.size(), 2u) << "nothing sent";
        // The same pointer, so the edit stayed open and was not closed and opened afresh.
        EXPECT_EQ(top<RenameDialog>(host), edit);
        EXPECT_EQ(snacks, std::vector<QString>{QStringLiteral("Warning|Enter the mobile number")});
        // The refused edit is still on the stack and would cover the dialog for the next pass.
        host.stack().close(edit);
        DialogHost::settle();
    }

    // The delete button asks first; its confirm sends the empty number.
    tap(dialog->deleteNumberButton());
    auto* ask = top<ConfirmationDialog>(host);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("Are you sure to delete?"));
    tap(ask->confirmButton());
    DialogHost::settle();
    EXPECT_EQ(numberRequests.back(), QStringLiteral("61|"));
}

TEST_F(GsmScreens, TheInternetSwitchAsksBeforeOffAndMovesOnlyOnAReport) {
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    // Drops what opening the dialog sent, so the check for an empty list below speaks of the
    // switch alone.
    sender.sent.clear();
    EXPECT_TRUE(dialog->internetSwitch()->isChecked());
    tap(dialog->internetSwitch());
    auto* ask = top<ConfirmationDialog>(host);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(),
              QStringLiteral("Reactivation is possible only through SMS if there is no internet. Do you continue?"));
    // Read while the question is still open: the tap by itself must not move the switch.
    EXPECT_TRUE(dialog->internetSwitch()->isChecked());
    tap(ask->cancelButton());
    DialogHost::settle();
    EXPECT_TRUE(packets().empty()) << "declined: nothing sent";
    tap(dialog->internetSwitch());
    tap(top<ConfirmationDialog>(host)->confirmButton());
    DialogHost::settle();
    EXPECT_EQ(lastSent(), R"({"id":61,"enableInternet":0,"com":2})");
    EXPECT_TRUE(dialog->internetSwitch()->isChecked()) << "until the board reports";
    report(R"([{"id":61,"enableInternet":0}])");
    EXPECT_FALSE(dialog->internetSwitch()->isChecked());
    tap(dialog->internetSwitch());
    DialogHost::settle();
    EXPECT_EQ(top<ConfirmationDialog>(host), nullptr) << "on goes without a question";
    EXPECT_EQ(lastSent(), R"({"id":61,"enableInternet":1,"com":2})");
    // Turning on waits for the board as well: the command has gone, but no report has come back
    // yet.
    EXPECT_FALSE(dialog->internetSwitch()->isChecked());
}

// Replaces the items under an open dialog, as a synchronisation does, and checks that the dialog
// lets go of the old record, listens to the new one and does not register twice.
TEST_F(GsmScreens, AfterASynchronisationTheDialogFollowsTheModulesNewRecord) {
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    ASSERT_TRUE(dialog->internetSwitch()->isChecked());
    // A synchronisation reads the building and its items afresh, then says so.
    const std::weak_ptr<Item> before = item<Gsm>(61);
    logIn(record);
    Q_EMIT mahal::test::engine().auth().buildingsChanged();
    DialogHost::settle();
    ASSERT_TRUE(before.expired()) << "the module's old record has gone";
    EXPECT_TRUE(dialog->internetSwitch()->isChecked());
    // The reports of the new record redraw the open dialog.
    report(R"([{"id":61,"enableInternet":0}])");
    EXPECT_FALSE(dialog->internetSwitch()->isChecked());
    report(R"([{"id":61,"enableInternet":1}])");
    EXPECT_TRUE(dialog->internetSwitch()->isChecked());
    // A second synchronisation: followed again, and watched once.
    logIn(record);
    Q_EMIT mahal::test::engine().auth().buildingsChanged();
    // Signalled twice for one new record. A dialog that registered on each signal would bring the
    // callback count below to 3.
    Q_EMIT mahal::test::engine().auth().buildingsChanged();
    DialogHost::settle();
    report(R"([{"id":61,"enableInternet":0}])");
    EXPECT_FALSE(dialog->internetSwitch()->isChecked());
    EXPECT_EQ(item<Gsm>(61)->viewCallbackCount(), 2u) << "the dialog's and the test's own";
    // The recorder's page follows its recorder's new record too.
    ASSERT_NE(dialog->recorderPage(), nullptr);
    // The page is the recorder's second watcher beside the test's own, again without a duplicate
    // from the repeated signal.
    EXPECT_EQ(item<VoiceRecorder>(63)->viewCallbackCount(), 2u);
}

// How many near-white pixels (the knob's) a widget draws in its left and
// in its right half.
std::pair<int, int> whiteHalves(QWidget* w) {
    // The halves are taken from the image's own width, so a scaled screen does not shift the
    // middle. With an odd width the middle column counts as right: of 41 columns, 0 to 19 are left
    // and 20 to 40 are right.
    const QImage image = w->grab().toImage();
    int left = 0, right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Near white means all three channels above 220, which lets the knob's softened edge
            // pixels drop out.
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() > 220 && c.blue() > 220) (x < image.width() / 2 ? left : right) += 1;
        }
    return {left, right};
}

TEST_F(GsmScreens, TheSettingsRunFromTheLanguagesStartEdgeWithTheSwitchMirroredAndTheCodesLeftToRight) {
    for (const Language language : {Language::Fa, Language::Ar, Language::En}) {
        SCOPED_TRACE(int(language));
        const bool rtl = language != Language::En;
        DialogHost host({1024, 700}, language);
        auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
        // Sets the switch on by a report in each pass, so the knob's side depends on the language
        // alone.
        report(R"([{"id":61,"enableInternet":1}])");
        DialogHost::settle();
        ASSERT_TRUE(dialog->internetSwitch()->isChecked());
        // The widgets may have different parents, so their left edges are brought into the
        // dialog's coordinates before they are compared.
        auto x = [dialog](QWidget* w) { return w->mapTo(dialog, QPoint(0, 0)).x(); };
        // Each label at the start edge, its control toward the end.
        EXPECT_EQ(x(dialog->internetLabel()) > x(dialog->internetSwitch()), rtl);
        EXPECT_EQ(x(dialog->numberButton()) > x(dialog->deleteNumberButton()), rtl);
        EXPECT_EQ(x(dialog->chargeButton()) > x(dialog->ussdButton()), rtl);
        // An on switch has its knob at the end edge: at the left right to left.
        const auto [left, right] = whiteHalves(dialog->internetSwitch());
        // Needed for English: with no white pixels found, 0 > 0 is false and the next check would
        // pass without a knob.
        EXPECT_GT(left + right, 0);
        EXPECT_EQ(left > right, rtl) << left << " " << right;

        // The number and a typed code read left to right inside the line.
        EXPECT_EQ(test::visualOrder(dialog->numberButton()->text(), Qt::RightToLeft), QStringLiteral("0912"));
        tap(dialog->ussdButton());
        auto* edit = top<RenameDialog>(host);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit->nameController(), "*141#");
        tap(edit->confirmButton());
        DialogHost::settle();
        // A code such as *141# has signs at its ends that take the direction of the line, so it is
        // checked in both.
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft})
            EXPECT_EQ(test::visualOrder(dialog->ussdButton()->text(), direction), QStringLiteral("*141#"));
        dialog->dismiss();
        DialogHost::settle();
    }
}

TEST_F(GsmScreens, CodesTypedOrByOperatorAndTheAnswerOfThisModuleOnly) {
    DialogHost host({1024, 700}, Language::En);
    watchSnackbars();
    auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    sender.sent.clear();
    EXPECT_EQ(dialog->ussdButton()->text(), QStringLiteral("Run USSD"));
    tap(dialog->ussdButton());
    auto* edit = top<RenameDialog>(host);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit->nameController(), "*141#");
    tap(edit->confirmButton());
    DialogHost::settle();
    // A typed code goes with cancel 0, while the operator buttons below send theirs with cancel 1.
    EXPECT_EQ(lastSent(), R"({"id":61,"com":5,"ussd":"*141#","cancel":0})");
    EXPECT_EQ(snacks.back(), QStringLiteral("لطفا شکیبا باشید|دستگاه در حال پردازش دستور می باشد"));
    EXPECT_EQ(dialog->ussdButton()->text(), leftToRightRun(QStringLiteral("*141#")));

    // An empty code goes as it is, and the button reads its default again.
    tap(dialog->ussdButton());
    edit = top<RenameDialog>(host);
    edit->nameController()->clear();
    // Unlike the mobile number, an empty code is accepted when confirmed.
    tap(edit->confirmButton());
    DialogHost::settle();
    EXPECT_EQ(lastSent(), R"({"id":61,"com":5,"ussd":"","cancel":0})");
    EXPECT_EQ(dialog->ussdButton()->text(), QStringLiteral("Run USSD"));

    tap(dialog->chargeButton());
    DialogHost::settle();
    EXPECT_TRUE(dialog->operatorRow()->isVisible());
    for (int i = 0; i < 3; ++i) tap(dialog->operatorButton(i));
    const auto sent = packets();
    // Only the last three packets are compared, in the order of the taps, as the list still holds
    // the typed codes sent earlier.
    EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
              (std::vector<std::string>{R"({"id":61,"com":5,"ussd":"*555*1*2#","cancel":1})",
                                        R"({"id":61,"com":5,"ussd":"*140*11#","cancel":1})",
                                        R"({"id":61,"com":5,"ussd":"*140#","cancel":1})"}));
    EXPECT_TRUE(dialog->operatorRow()->isVisible()) << "the row stays open";
    tap(dialog->operatorBackButton());
    DialogHost::settle();
    EXPECT_TRUE(dialog->chargeButton()->isVisible());

    // A report for the other module. The open dialog belongs to 61, so both of its labels must
    // stay empty.
    report(R"([{"id":62,"signal":31,"operator":"Other","hexResult":"0041"}])");
    EXPECT_EQ(dialog->operatorLabel()->text(), QString());
    EXPECT_EQ(dialog->resultLabel()->text(), QString());
    // The answer comes as four hex digits for each UTF-16 unit: 0627 is alef and 0644 is lam,
    // which together read "ال".
    report(R"([{"id":61,"signal":16,"operator":"Op A","hexResult":"06270644"}])");
    EXPECT_EQ(dialog->operatorLabel()->text(), QStringLiteral("Op A"));
    EXPECT_EQ(dialog->resultLabel()->text(), QStringLiteral("ال"));
    EXPECT_EQ(dialog->signalBars()->signal(), 16);
    // The bars grow with the signal up to four: 16 fills two and 31 fills all. A value beyond
    // that, such as 99, still gives four and not more.
    EXPECT_EQ(SignalBars::filledBars(0), 0);
    EXPECT_EQ(SignalBars::filledBars(16), 2);
    EXPECT_EQ(SignalBars::filledBars(31), 4);
    EXPECT_EQ(SignalBars::filledBars(99), 4);
}

TEST_F(GsmScreens, WhileTheBuildingRecordsTheCommandsAreNotOffered) {
    building->scenarioMode = true;
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
    EXPECT_FALSE(dialog->ussdButton()->isEnabled());
    EXPECT_FALSE(dialog->chargeButton()->isEnabled());
    EXPECT_FALSE(dialog->internetSwitch()->isEnabled());
    // A direct call, since a disabled control is no bar to a click on the item itself.
    item<Gsm>(61)->onClick(nullptr);
    // The list was not cleared first, so this covers the opening of the dialog as well as the
    // click.
    EXPECT_TRUE(packets().empty());
    building->scenarioMode = false;
}

// Adds the steps that the recorder's tests share: opening the module's dialog on its second tab,
// and letting time pass while a recording runs.
class RecorderPage : public GsmScreens {
protected:
    // Returns the page inside the dialog, which the dialog owns. The pointer is not to be used
    // once that dialog has been closed.
    VoiceRecorderGsmWidgetRecord* open(DialogHost& host) {
        auto* dialog = host.open<GsmDialog>(host.app->context(), item<Gsm>(61));
        dialog->tabBar()->setCurrentIndex(1);
        DialogHost::settle();
        return dialog->recorderPage();
    }
    // Records for that long on the program's clock, a tick a second.
    void recordFor(VoiceRecorderGsmWidgetRecord* page, int seconds) {
        // The clock moves before each tick, so that the tick finds a full second gone. Ticking
        // once after one long advance would skip the counts in between.
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            page->tick();
        }
    }
};

TEST_F(RecorderPage, TheCounterStopsAtFifteenAndTheRecordingIsOffered) {
    DialogHost host({1024, 700}, Language::En);
    auto* page = open(host);
    EXPECT_FALSE(page->readyCard()->isVisible());
    EXPECT_TRUE(page->emptyLabel()->isVisible());
    EXPECT_EQ(page->recordButton()->text(), QStringLiteral("شروع ضبط"));
    tap(page->recordButton());
    EXPECT_TRUE(page->isRecording());
    EXPECT_EQ(page->recordButton()->text(), QStringLiteral("توقف"));
    EXPECT_EQ(page->counter()->text(), QStringLiteral("زمان: 0 ثانیه"));
    recordFor(page, 1);
    EXPECT_EQ(page->counter()->text(), QStringLiteral("زمان: 1 ثانیه"));
    // With the one before, this makes 14 seconds, the last count at which the recording still
    // runs.
    recordFor(page, 13);
    EXPECT_TRUE(page->isRecording());
    // The fifteenth second stops the recording with no press on the button.
    recordFor(page, 1);
    EXPECT_EQ(page->counter()->text(), QStringLiteral("زمان: 15 ثانیه")) << "15 stays while it converts";
    EXPECT_TRUE(page->backend().converting());
    tap(page->recordButton());  // a stop during the conversion is ignored
    recordFor(page, 2);
    // isRecording() stays true through the conversion, so its end is what marks the MP3 as ready.
    ASSERT_TRUE(test::waitFor([&] { return !page->isRecording(); }));
    EXPECT_EQ(page->seconds(), 0);
    ASSERT_TRUE(page->lastRecording().has_value());
    EXPECT_TRUE(page->lastRecording()->name.endsWith(".mp3"));
    // The MP3 is the sole file left, so the WAV it was made from has been removed.
    EXPECT_EQ(files(), QStringList{page->lastRecording()->name});
    EXPECT_TRUE(page->readyCard()->isVisible());
    EXPECT_EQ(page->recordButton()->text(), QStringLiteral("شروع ضبط"));

    // Play, and stop.
    tap(page->playButton());
    EXPECT_TRUE(page->isPlaying());
    // The same button plays and stops, depending on whether the recording is playing.
    tap(page->playButton());
    EXPECT_FALSE(page->isPlaying());

    // The board's list, as it reports it.
    report(R"([{"id":63,"files":[{"name":"a.mp3"},{"name":"b.mp3"}]}])");
    ASSERT_EQ(page->rows().size(), 2u);
    // Names in the list are wrapped to read left to right, so they are compared in their wrapped
    // form.
    EXPECT_EQ(page->rows()[1].name->text(), leftToRightRun(QStringLiteral("b.mp3")));
    EXPECT_FALSE(page->emptyLabel()->isVisible());
}

// A press while the last start or stop is under way does nothing, and is
// never taken as the opposite action: the second press of a double click
// on Start does not stop, a Stop pressed while its conversion runs or just
// as it ended does not start another recording, nor one that the 15 s limit
// overtook; once settled, the button works again.
TEST_F(RecorderPage, APressWhileTheLastStartOrStopIsUnderWayIsIgnored) {
    DialogHost host({1024, 700}, Language::En);
    auto* page = open(host);
    // Waits in real time for the conversion to finish. The program's clock is not advanced
    // meanwhile, so the guard against quick presses does not run out by waiting.
    const auto settleConversion = [&] { return test::waitFor([&] { return !page->stopPending(); }); };
    const auto doubleTap = [&] {
        tap(page->recordButton());
        // The gap between the two presses of a double click, set on the program's clock because
        // the guard is measured on it.
        clock.advance(150);
        tap(page->recordButton());
    };

    doubleTap();
    EXPECT_TRUE(page->isRecording()) << "the second press of Start's double click does not stop";
    // The button's shown action is checked apart from the recording's state: the ignored press
    // must not leave the two in disagreement.
    EXPECT_EQ(page->shownAction(), VoiceRecorderGsmWidgetRecord::RecordAction::Stop);
    recordFor(page, 2);

    // The first press stops the recording and the second falls into the conversion that this
    // began.
    doubleTap();
    EXPECT_TRUE(page->stopPending());
    ASSERT_TRUE(settleConversion());
    EXPECT_FALSE(page->isRecording());
    ASSERT_TRUE(page->lastRecording().has_value());
    const QString first = page->lastRecording()->name;
    tap(page->recordButton());  // the same double click, its press arriving just after the conversion
    EXPECT_FALSE(page->isRecording()) << "a stop just taken is not a start";
    EXPECT_EQ(page->lastRecording()->name, first);
    // Still one file, so the ignored press did not start a recording that was then thrown away.
    EXPECT_EQ(files(), QStringList{first});

    // Settled: Start works again; the limit stops it, and the Stop pressed
    // a moment after it is not a new recording either.
    clock.advance(VoiceRecorderGsmWidgetRecord::kPressGuardMs);
    tap(page->recordButton());
    ASSERT_TRUE(page->isRecording());
    // Runs up to the limit, so here the page makes the stop and no press does.
    recordFor(page, VoiceRecorderGsmWidgetRecord::kMaxSeconds);
    EXPECT_TRUE(page->stopPending());
    tap(page->recordButton());
    EXPECT_TRUE(page->stopPending());
    ASSERT_TRUE(settleConversion());
    // Half the guard after the stop, which is still too early for a new start.
    clock.advance(VoiceRecorderGsmWidgetRecord::kPressGuardMs / 2);
    tap(page->recordButton());
    EXPECT_FALSE(page->isRecording());
    EXPECT_EQ(files().size(), 2) << "the two recordings made, no third";
    // A whole guard after the ignored press as well, so the next press is accepted even if that
    // one is counted.
    clock.advance(VoiceRecorderGsmWidgetRecord::kPressGuardMs);
    tap(page->recordButton());
    EXPECT_TRUE(page->isRecording());
}

TEST_F(RecorderPage, UploadNamesTheirExtensionAndTheNamesRefused) {
    DialogHost host({1024, 700}, Language::En);
    watchSnackbars();
    auto* page = open(host);
    // Two names on the board are the reason why the first proposed name below carries the number
    // 3.
    report(R"([{"id":63,"files":[{"name":"a.mp3"},{"name":"b.mp3"}]}])");
    tap(page->recordButton());
    recordFor(page, 3);
    tap(page->recordButton());
    // The stop returns before the MP3 exists, and the recording is offered only once the
    // conversion is done.
    ASSERT_TRUE(test::waitFor([&] { return page->lastRecording().has_value(); }));

    // Opens the name dialog, puts the given text in place of the proposal, confirms, and returns
    // what had been proposed. An empty result means that no dialog came up.
    auto name = [&](const QString& typed) {
        tap(page->uploadButton());
        auto* edit = top<RenameDialog>(host);
        if (!edit) return QString();
        const QString proposed = edit->nameController()->text();
        edit->nameController()->setText(typed);
        tap(edit->confirmButton());
        DialogHost::settle();
        return proposed;
    };
    EXPECT_EQ(name(QStringLiteral("   ")), QStringLiteral("صدا 3"));
    EXPECT_TRUE(uploads.empty()) << "spaces only: nothing, silently";
    // One name for each refused form: a slash, the parent folder, a colon, a backslash and a
    // control character.
    for (const char* bad : {"a/b", "..", "c:d", "x\\y", "tab\there"}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass, so the count of one below belongs to this name.
        snacks.clear();
        name(QString::fromUtf8(bad));
        EXPECT_TRUE(uploads.empty());
        ASSERT_EQ(snacks.size(), 1u);
        // Only the title is compared, as the text after the bar may differ with the reason.
        EXPECT_TRUE(snacks[0].startsWith(QStringLiteral("نام صدا پذیرفته نیست|")));
        EXPECT_TRUE(page->lastRecording().has_value()) << "the recording stays";
    }

    // The spaces at the ends are trimmed. The dot inside is not taken for an extension, so "a.b"
    // becomes a.b.mp3.
    name(QStringLiteral(" a.b "));
    ASSERT_EQ(uploads, std::vector<QString>{QStringLiteral("/0:/recorders/a.b.mp3")});
    // An MP3 starts either with an ID3 tag or directly with a frame, whose first byte is 0xFF.
    EXPECT_TRUE(uploadedBytes.startsWith("ID3") || uploadedBytes.startsWith("\xff")) << "the MP3's bytes";
    // The fake transfer has not finished yet, so the ring stands in the button's place.
    EXPECT_TRUE(page->isUploading());
    EXPECT_FALSE(page->uploadButton()->isVisible());
    EXPECT_TRUE(page->uploadRing()->isVisible());
    // Zero means that the board has taken the file, and the local recording is then dropped.
    uploadDone(0);
    DialogHost::settle();
    EXPECT_FALSE(page->isUploading());
    EXPECT_FALSE(page->lastRecording().has_value());
    EXPECT_EQ(snacks.back(), QStringLiteral("صدای \"a.b\" ذخیره شد|"));
    // After a stored upload the page asks the board for its list again and does not add the row
    // itself.
    EXPECT_EQ(lastSent(), R"({"id":63,"com":7})");
}

// Runs each kind of failed start through a host of its own and compares the messages, whether a
// recording runs after all, and the files left.
TEST_F(RecorderPage, EachStartMessage) {
    struct Case {
        VoiceStartFailure failure;
        bool again;
        std::vector<QString> shown;
        // Whether a recording is running once the messages have been shown. Of the cases below
        // this holds for one, where the second try succeeds.
        bool records;
    } cases[] = {
        {VoiceStartFailure::NoDevice, false,
         {QStringLiteral("|هیچ دستگاه ضبط صدایی یافت نشد. لطفاً مطمئن شوید که میکروفون به درستی متصل و پیکربندی شده است.")},
         false},
        {VoiceStartFailure::PermissionRefused, false,
         {QStringLiteral("|دسترسی به میکروفون رد شد. لطفاً دسترسی را در تنظیمات حریم خصوصی سیستم فعال کنید.")}, false},
        {VoiceStartFailure::NoMicrophone, false,
         {QStringLiteral("|میکروفونی یافت نشد. لطفاً میکروفون را وصل کنید و دوباره ضبط را شروع کنید.")}, false},
        {VoiceStartFailure::FormatRefused, false,
         {QStringLiteral("|خطا در انتخاب میکروفون. از میکروفون پیشفرض استفاده میشود...")}, true},
        {VoiceStartFailure::FormatRefused, true,
         {QStringLiteral("|خطا در انتخاب میکروفون. از میکروفون پیشفرض استفاده میشود..."),
          QStringLiteral("|خطا در شروع ضبط با میکروفون پیشفرض: boom")},
         false},
        {VoiceStartFailure::Other, false, {QStringLiteral("|خطا در شروع ضبط: boom")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.failure));
        // Set before the page is used, as the factory hands the error to the input it builds on
        // the press.
        failure = VoiceStartError{c.failure, QStringLiteral("boom")};
        failAgain = c.again;
        DialogHost host({1024, 700}, Language::En);
        watchSnackbars();
        snacks.clear();
        auto* page = open(host);
        tap(page->recordButton());
        EXPECT_EQ(snacks, c.shown);
        EXPECT_EQ(page->isRecording(), c.records);
        // Also checks the cleanup between cases: the one that records is never stopped, and the
        // case after it expects no file, so its WAV must have gone with its host.
        EXPECT_EQ(files().size(), c.records ? 1 : 0);
    }
}

TEST_F(RecorderPage, ClosingMidRecordingDeletesTheWavAndADeleteStopsPlayback) {
    DialogHost host({1024, 700}, Language::En);
    {
        auto* page = open(host);
        tap(page->recordButton());
        recordFor(page, 2);
        // The WAV exists on disk from the start of the recording, not just from the stop.
        EXPECT_EQ(files().size(), 1u);
        host.stack().top()->dismiss();
        DialogHost::settle();
        // One more turn of the event loop, so that the closed dialog's deferred work can run.
        QTest::qWait(0);
    }
    // Polled, as the file may go a little after the dialog does.
    ASSERT_TRUE(test::waitFor([&] { return files().isEmpty(); }));

    auto* page = open(host);
    tap(page->recordButton());
    recordFor(page, 2);
    tap(page->recordButton());
    ASSERT_TRUE(test::waitFor([&] { return page->lastRecording().has_value(); }));
    tap(page->playButton());
    EXPECT_TRUE(page->isPlaying());
    // Deleting while it plays must stop the playback and remove the file, with no question asked,
    // unlike a deletion on the board.
    tap(page->deleteLocalButton());
    EXPECT_FALSE(page->isPlaying());
    EXPECT_FALSE(page->lastRecording().has_value());
    EXPECT_TRUE(files().isEmpty());

    // A board recording: asked, then its delete goes to the board.
    report(R"([{"id":63,"files":[{"name":"a.mp3"}]}])");
    ASSERT_EQ(page->rows().size(), 1u);
    tap(page->rows()[0].remove);
    auto* ask = top<TwoButtonsDialog>(host);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->secondButton()->text(), QStringLiteral("خیر"));
    // The second button is the "no": the question closes and no delete command may have been sent.
    tap(ask->secondButton());
    DialogHost::settle();
    EXPECT_TRUE(sender.ofType(CommandTypes::COMM_FTP_DELETE_FILES).empty());
    tap(page->rows()[0].remove);
    tap(top<TwoButtonsDialog>(host)->firstButton());
    DialogHost::settle();
    ASSERT_EQ(sender.ofType(CommandTypes::COMM_FTP_DELETE_FILES).size(), 1u);
    // The row is not removed on sending. The list follows what the board reports, so it stays true
    // if the deletion fails there.
    EXPECT_EQ(page->rows().size(), 1u) << "until the board reports";
}

// A WAV too short to hold a header fails the stop with its message and
// offers nothing; an empty MP3 fails the upload with its message and stays
// for another try, as does a recording the board refuses (silently).
struct TinyWav : VoiceInput {
    // Writes the file at once and reports success, so the trouble appears only when the recording
    // is stopped and converted.
    std::optional<VoiceStartError> start(const QString& path, bool) override {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The length is given because the text holds zero bytes, at which a plain string would end
        // after four characters. The 12 bytes are RIFF, an empty size and WAVE, with no format or
        // data part.
        f.write("RIFF\0\0\0\0WAVE", 12);
        return std::nullopt;
    }
    // Nothing to finish, as the file was already closed when start() returned.
    void stop() override {}
};

TEST_F(RecorderPage, TheStopAndUploadMessages) {
    DialogHost host({1024, 700}, Language::En);
    watchSnackbars();
    // Replaces the fixture's factory for this test, and TearDown clears whichever one is set.
    setVoiceInputFactory([] { return std::make_unique<TinyWav>(); });
    auto* page = open(host);
    tap(page->recordButton());
    recordFor(page, 1);
    tap(page->recordButton());
    ASSERT_TRUE(test::waitFor([&] { return !page->isRecording(); }));
    EXPECT_EQ(snacks, std::vector<QString>{QStringLiteral("خطا در توقف ضبط: |Exception: File too small to be WAV")});
    EXPECT_FALSE(page->lastRecording().has_value());
    // The unusable WAV is removed and does not stay behind in the folder.
    EXPECT_TRUE(files().isEmpty());

    setVoiceInputFactory([] { return std::make_unique<ToneVoiceInput>(); });
    clock.advance(VoiceRecorderGsmWidgetRecord::kPressGuardMs);  // the stop settled
    tap(page->recordButton());
    recordFor(page, 1);
    tap(page->recordButton());
    ASSERT_TRUE(test::waitFor([&] { return page->lastRecording().has_value(); }));
    // Confirms the proposed name unchanged. The ASSERT leaves this lambda alone, so the test
    // itself runs on after a failure in it.
    auto upload = [&] {
        tap(page->uploadButton());
        auto* edit = top<RenameDialog>(host);
        ASSERT_NE(edit, nullptr);
        tap(edit->confirmButton());
        DialogHost::settle();
    };
    // Refused by the board: nothing shown, the recording stays.
    snacks.clear();
    upload();
    ASSERT_EQ(uploads.size(), 1u);
    // Any result but zero would be a refusal here; the test uses 1. The recording stays, so the
    // upload can be tried again.
    uploadDone(1);
    DialogHost::settle();
    EXPECT_TRUE(snacks.empty());
    EXPECT_TRUE(page->lastRecording().has_value());
    EXPECT_FALSE(page->isUploading());

    // Empties the MP3 on disk behind the page's back, which the page notices because it reads the
    // file anew for each upload.
    QFile(*page->lastRecording()->path).resize(0);
    upload();
    // The count is still that of the refused upload, so the empty file was stopped before the
    // transfer was called.
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_EQ(snacks, std::vector<QString>{QStringLiteral("خطا در ذخیره: |Exception: فایل صوتی خالی است")});
    EXPECT_TRUE(page->lastRecording().has_value());
}

}  // namespace
