// The scenes' and programs' backups against the account-server peer and the
// board peer, on the local road and through the broker, driven by mouse
// events: the list asks the building's folder; a new backup reads the
// entries not read yet from the main board one at a time, takes the others
// from memory, and uploads the JSON array of the entries in list order; an
// entry whose file never comes stops the backup (nothing uploaded, the
// selection kept); the review writes the ticked entries back (an entry
// whose id names no board file stays unticked and cannot be ticked), asks
// the board for its list and closes both dialogs; a write that fails keeps
// the review open with the failed row marked; deletion, the five-backup
// limit, the employees' folder and a backup that does not read.
#include "ui/dialogs/dialog_host.h"

#include "core/clock.h"
#include "core/json.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "services/scenario_backups.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/temp_store.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/scenarios/backup_dialogs.h"
#include "ui/widgets/fit_text.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mahal;
using namespace mahal::test;

namespace backup_dialogs_test {

// The click goes through Qt's mouse event handling instead of calling the button's slot, so a
// disabled button ignores it just as it would for a user. The pointer is dereferenced for its
// rect, which is why callers assert that a dialog was found before tapping inside it.
void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// Builds a complete scene file with one packet. The same bytes serve as the file held by the board
// peer and, once parsed, as a scene in memory or an entry of a backup. The packet is what lets a
// test tell a fully read scene from a listed one.
QByteArray sceneFile(const char* id, const char* name) {
    return QByteArray::fromStdString(dumpCompact(Json{{"id", id},
                                                      {"name", name},
                                                      {"title", name},
                                                      {"size", 1},
                                                      {"index", 0},
                                                      {"hasMusic", Json::array()},
                                                      {"packets", Json::array({Json{{"id", 42}, {"st", 1}}})},
                                                      {"music", Json::array()}}));
}

// A scene as the list knows it, with no packets and not marked as loaded, so a backup has to read
// its file from the board first.
std::shared_ptr<Scenario> listedScene(const char* id, const char* name) {
    return Scenario::fromJson(Json{{"id", id}, {"name", name}, {"size", 1}, {"index", 0}});
}

// The peers' side of one road, and the account server beside it.
struct BackupScreen {
    // The fixtures fill this struct by aggregate initialisation, so the order of the fields must
    // match the order of the values in both screen() methods. The references and callbacks point
    // into the running fixture and must not outlive the test.
    KnxDevice& board;
    Building& building;
    AccountServer& server;
    // Runs the callback with the board peer's file store and logic. Each fixture supplies its own
    // way in, so the scenarios below need not know which road they are on.
    std::function<void(const std::function<void(FtpBoard&, BoardLogic&)>&)> withBoard;
    // Keeps the program running until the condition holds and tells whether it did. The result has
    // to be checked, because a wait that gives up returns like any other.
    std::function<bool(const std::function<bool()>&)> waitUntil;
    // Moves the fixture's clock on by milliseconds without waiting in real time.
    std::function<void(qint64)> advanceClock;

    template <class D>
    static D* top(DialogHost& host) {
        // Settling first lets a dialog that was just opened or closed take its place on the stack.
        // The cast gives null when another kind of dialog is on top, so top() serves both as a
        // check and as a condition to poll.
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }

    // Opens the list the way the program does and waits for its first load. It returns null if the
    // list did not come up, so callers assert on the result before using it.
    ScenarioProgramBackupRestoreDialog* openList(DialogHost& host, BackupRestoreMode mode,
                                                 std::function<void()> restored = {}) {
        openScenarioProgramBackups(test::shell(), mode, building, host.page(), std::move(restored));
        auto* d = top<ScenarioProgramBackupRestoreDialog>(host);
        if (d) {
            // EXPECT is used because googletest's ASSERT macros need a function that returns void.
            // A list that never answers is recorded as a failure, and the caller still gets the
            // dialog.
            EXPECT_TRUE(waitUntil([&] { return !d->loading(); })) << "the list answered";
        }
        return d;
    }

    // Returns the bytes the board peer holds under the path, or an empty array when there is no
    // such file. A file that exists but is empty looks the same to the caller.
    QByteArray boardFile(const std::string& path) {
        QByteArray out;
        withBoard([&](FtpBoard& ftp, BoardLogic&) {
            // Looking with count() first keeps operator[] from adding an empty file for a missing
            // path, as it would in a standard map.
            if (ftp.files.count(path)) out = ftp.files[path];
        });
        return out;
    }

    // A backup of one scene read from memory and one read from the board.
    void backsUpReadingWhatIsNotLoaded() {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) { holdFile(ftp, logic, "/0:/Scenes/7", sceneFile("7", "شب")); });
        auto loaded = Scenario::fromJson(Json::parse(sceneFile("5", "صبح").toStdString()));
        // Set by hand, because this flag is what makes the backup take the scene from memory
        // instead of asking the board.
        loaded->loaded = true;
        building.scenarios = {loaded, listedScene("7", "شب")};
        DialogHost host({1024, 700}, Language::En);
        std::vector<QString> shown;
        mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
            shown.push_back(m);
            return true;
        });
        auto* list = openList(host, BackupRestoreMode::Scenario);
        ASSERT_NE(list, nullptr);
        // The title is expected in Persian although this host runs in English, while the progress
        // text in aMissingEntryStopsTheBackup is expected in English. The language given to the
        // host does not decide every text here.
        EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("مدیریت نسخه های پشتیبان سناریو"));
        EXPECT_EQ(list->userToggle(), nullptr) << "no folder toggle for one who is no employee";
        EXPECT_TRUE(list->emptyText()->isVisible());
        EXPECT_EQ(list->emptyText()->text(), QStringLiteral("هیچ نسخه پشتیبانی پیدا نشد."));

        tap(list->newBackupButton());
        auto* make = top<ScenarioProgramBackupMakeDialog>(host);
        ASSERT_NE(make, nullptr);
        ASSERT_EQ(make->checks().size(), 2);
        EXPECT_TRUE(make->loadedMarks()[0]->isVisible()) << "read already";
        EXPECT_FALSE(make->loadedMarks()[1]->isVisible());
        EXPECT_FALSE(make->saveButton()->isEnabled()) << "nothing chosen";
        tap(make->selectAllButton());
        EXPECT_TRUE(make->saveButton()->isEnabled());
        // Clearing after selecting all leaves nothing ticked, so the order of the next two taps
        // alone decides what selected() returns.
        tap(make->clearAllButton());
        EXPECT_FALSE(make->checks()[0]->isChecked());
        // The second scene is ticked before the first on purpose. selected() keeps the order of
        // ticking, 7 then 5, while the stored file must come out as 5 then 7, which shows that the
        // upload follows the building's list and not the selection.
        tap(make->checks()[1]);
        tap(make->checks()[0]);
        EXPECT_EQ(make->selected(), (QStringList{"7", "5"}));
        tap(make->saveButton());
        // Checked before any wait, so the click itself must put the dialog into its saving state.
        EXPECT_TRUE(make->saving());
        // The dialog is destroyed once the backup is stored, and a QPointer turns null at that
        // moment. The raw pointer must not be used after the wait.
        QPointer<ScenarioProgramBackupMakeDialog> watched(make);
        ASSERT_TRUE(waitUntil([&] { return watched.isNull(); })) << "closed once stored";

        const auto stored = server.backups(building.id, "Scenario");
        ASSERT_EQ(stored.size(), 1u);
        const Json file = Json::parse(stored[0].content);
        ASSERT_TRUE(file.is_array());
        ASSERT_EQ(file.size(), 2u);
        EXPECT_EQ(file[0]["id"], "5") << "in the building's list order";
        EXPECT_EQ(file[1]["id"], "7");
        EXPECT_EQ(file[1]["name"], "شب");
        EXPECT_EQ(file[1]["packets"].size(), 1u) << "the whole file, read from the board";
        // Reading for the backup also fills in the building's own scene, so it counts as loaded
        // from now on.
        EXPECT_TRUE(building.scenarios[1]->loaded);
        const auto upload = server.requestsTo("/api/building/apiStorage/saveFile").back();
        EXPECT_EQ(upload.queryValue("folder_name"), "Scenario");
        // The user's own folder asks the server for a history of 5, the same number at which the
        // list refuses a new backup.
        EXPECT_EQ(upload.queryValue("history_file_count"), "5");
        EXPECT_EQ(upload.queryValue("building_id"), std::to_string(building.id));

        ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 1; })) << "the list loaded again";
        // The success message is held back: the list has already loaded again, yet nothing has
        // been shown. It takes a second on the program's clock and then a messageTick() for it to
        // appear, so the order of these steps matters.
        EXPECT_TRUE(shown.empty());
        advanceClock(1000);
        list->messageTick();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.back(), QStringLiteral("نسخه پشتیبان با موفقیت ذخیره شد"));
        // The sink writes into a local vector by reference, so it is taken out before that vector
        // goes out of scope.
        mahal::test::engine().messages().setSnackbarSink({});
        host.stack().closeAll();
    }

    // The review writes the ticked entries back and asks for the list.
    void restoresTheTickedEntries() {
        // Four entries, one for each case: "5" is written back, "../x" would leave the scenes
        // folder and is refused, "8" is usable but gets unticked, and 9 has an integer id and no
        // name. Two files, 5 and 9, should reach the board.
        const Json backup = Json::array({Json::parse(sceneFile("5", "صبح").toStdString()),
                                         Json{{"id", "../x"}, {"name", "بد"}},
                                         Json::parse(sceneFile("8", "عصر").toStdString()), Json{{"id", 9}}});
        server.setBackups(building.id, "Scenario", {{"2024-03-01-10-20-30.data", dumpCompact(backup)}});
        // Emptied so that the two scenes counted at the end can only have come from the board's
        // list.
        building.scenarios.clear();
        int restored = 0;
        DialogHost host({480, 800}, Language::Fa);
        auto* list = openList(host, BackupRestoreMode::Scenario, [&] { ++restored; });
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->rows().size(), 1);
        tap(list->rows()[0]);
        ScenarioProgramRestoreReviewDialog* review = nullptr;
        // The backup's content is fetched after the tap, so the condition polls for the review and
        // keeps the pointer it finds.
        ASSERT_TRUE(waitUntil([&] { return (review = top<ScenarioProgramRestoreReviewDialog>(host)) != nullptr; }));
        EXPECT_EQ(review->titleLabel()->text(), QStringLiteral("بازبینی سناریو ها"));
        ASSERT_EQ(review->checks().size(), 4);
        EXPECT_TRUE(review->checks()[0]->isChecked());
        EXPECT_FALSE(review->checks()[1]->isChecked()) << "an id that names no board file";
        EXPECT_FALSE(review->checks()[1]->isEnabled());
        // The tap lands on the row, not on its check box. Rows toggle their tick, as the next tap
        // on row 2 shows, so the row has to respect the refusal as well.
        tap(review->rows()[1]);
        EXPECT_FALSE(review->checks()[1]->isChecked()) << "and cannot be ticked";
        EXPECT_TRUE(review->checks()[3]->isChecked()) << "an integer id";
        tap(review->rows()[2]);  // the row unticks it
        EXPECT_FALSE(review->checks()[2]->isChecked());
        // An entry without a name must show a placeholder. All labels of the row are searched, so
        // the test does not depend on where in the row the name stands.
        QList<QLabel*> names = review->rows()[3]->findChildren<QLabel*>();
        bool noName = false;
        for (QLabel* l : names) noName = noName || l->text() == QStringLiteral("بدون نام");
        EXPECT_TRUE(noName);

        tap(review->restoreButton());
        EXPECT_TRUE(review->saving());
        // The list lies beneath the review, so its destruction is the sign that the restore has
        // finished and closed the dialogs. Neither raw pointer may be used afterwards.
        QPointer<ScenarioProgramBackupRestoreDialog> watched(list);
        ASSERT_TRUE(waitUntil([&] { return watched.isNull(); })) << "both dialogs closed";
        // The callback runs once for the whole restore, not once for each of the two entries
        // written.
        EXPECT_EQ(restored, 1);
        const QByteArray five = boardFile("/0:/Scenes/5");
        ASSERT_FALSE(five.isEmpty());
        const Json written = Json::parse(cleanSceneFileText(five).toStdString());
        EXPECT_EQ(written["name"], "صبح");
        // sceneFile() puts no "enabled" key into the entry, so the restore adds it. The file
        // written is not a plain copy of what the backup held.
        EXPECT_EQ(written["enabled"], true);
        // The integer id 9 becomes the file name "9", just as a string id would.
        EXPECT_FALSE(boardFile("/0:/Scenes/9").isEmpty());
        EXPECT_TRUE(boardFile("/0:/Scenes/8").isEmpty()) << "unticked";
        // The list arrives after the dialogs have closed, so it needs a wait of its own. Its size
        // of 2 stands for scenes 5 and 9.
        ASSERT_TRUE(waitUntil([&] { return building.scenarios.size() == 2; })) << "the board's list asked for";
        host.stack().closeAll();
    }

    // An entry whose file never arrives stops the backup.
    void aMissingEntryStopsTheBackup() {
        // The scene is in the building's list, but no file for it is put on the board.
        building.scenarios = {listedScene("9", "گم")};
        DialogHost host({1024, 700}, Language::En);
        std::vector<QString> titles, shown;
        mahal::test::engine().messages().setSnackbarSink([&](const QString& t, const QString& m) {
            titles.push_back(t);
            shown.push_back(m);
            return true;
        });
        auto* list = openList(host, BackupRestoreMode::Scenario);
        ASSERT_NE(list, nullptr);
        tap(list->newBackupButton());
        auto* make = top<ScenarioProgramBackupMakeDialog>(host);
        ASSERT_NE(make, nullptr);
        tap(make->selectAllButton());
        tap(make->saveButton());
        // Waiting for the progress text makes sure the read has begun before the clock is moved.
        ASSERT_TRUE(waitUntil([&] { return make->progressText()->isVisible(); }));
        EXPECT_EQ(make->progressText()->text(), QStringLiteral("Reading entry 1 of 1"));
        // The board has no such file: the read gives up on the program's clock.
        for (int i = 0; i < 12 && make->saving(); ++i) {
            // The clock moves first so that tick() sees the new time and can give up on the read.
            // The short real wait then lets events run. Twelve turns give up to 12 seconds of
            // program time for about a quarter of a second of real time, and the loop ends as soon
            // as saving stops.
            advanceClock(1000);
            file_loads::tick(mahal::test::engine().session());
            QTest::qWait(20);
        }
        ASSERT_FALSE(make->saving());
        EXPECT_EQ(top<ScenarioProgramBackupMakeDialog>(host), make) << "still open";
        EXPECT_EQ(make->selected(), QStringList{"9"}) << "the selection kept";
        EXPECT_TRUE(server.backups(building.id, "Scenario").empty()) << "nothing uploaded";
        // Stricter than the check above: no upload was even attempted, so a refused upload would
        // not pass.
        EXPECT_TRUE(server.requestsTo("/api/building/apiStorage/saveFile").empty());
        ASSERT_FALSE(shown.empty());
        // Titles and messages are pushed together, so the last of each belong to the same message.
        EXPECT_EQ(titles.back(), QStringLiteral("خطا در ذخیره نسخه پشتیبان"));
        EXPECT_EQ(shown.back(), QStringLiteral("“گم” could not be read from the main board; no backup was stored"));
        mahal::test::engine().messages().setSnackbarSink({});
        host.stack().closeAll();
    }

    // A chosen entry whose id names no board file is left out, named in a
    // message, and the others are backed up.
    void anUnusableIdIsLeftOutAndTheRestBackedUp() {
        withBoard([](FtpBoard& ftp, BoardLogic& logic) { holdFile(ftp, logic, "/0:/Scenes/7", sceneFile("7", "شب")); });
        auto loaded = Scenario::fromJson(Json::parse(sceneFile("5", "صبح").toStdString()));
        loaded->loaded = true;
        // The id "12\n" starts like a usable number but ends in a line break. It stands between
        // the two good scenes, so the stored order 5, 7 shows that it was skipped without ending
        // the run.
        building.scenarios = {loaded, listedScene("12\n", "بد"), listedScene("7", "شب")};
        DialogHost host({1024, 700}, Language::En);
        std::vector<QString> shown;
        mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
            shown.push_back(m);
            return true;
        });
        auto* list = openList(host, BackupRestoreMode::Scenario);
        ASSERT_NE(list, nullptr);
        tap(list->newBackupButton());
        auto* make = top<ScenarioProgramBackupMakeDialog>(host);
        ASSERT_NE(make, nullptr);
        tap(make->selectAllButton());
        tap(make->saveButton());
        QPointer<ScenarioProgramBackupMakeDialog> watched(make);
        ASSERT_TRUE(waitUntil([&] { return watched.isNull(); })) << "closed once stored";
        const auto stored = server.backups(building.id, "Scenario");
        ASSERT_EQ(stored.size(), 1u);
        const Json file = Json::parse(stored[0].content);
        ASSERT_EQ(file.size(), 2u);
        EXPECT_EQ(file[0]["id"], "5");
        EXPECT_EQ(file[1]["id"], "7");
        EXPECT_EQ(file[1]["packets"].size(), 1u) << "read from the board";
        ASSERT_FALSE(shown.empty());
        // The first message is the one checked, since the note about the entry left out comes
        // before any word of success.
        EXPECT_EQ(shown.front(), QStringLiteral("“بد” left out of the backup: its id names no file on the main board"));
        mahal::test::engine().messages().setSnackbarSink({});
        host.stack().closeAll();
    }

    // Deleting asks first; the server's answer is the list; five backups
    // are the limit, in the employees' folder too.
    void deletesAndKeepsTheLimit() {
        // Five backups dated the 1st to the 5th, exactly at the limit. Their content is an empty
        // array because this scenario never opens one.
        std::vector<AccountServer::StoredFile> five;
        for (int i = 1; i <= 5; ++i)
            five.push_back({"2024-03-0" + std::to_string(i) + "-10-20-30.data", "[]"});
        server.setBackups(building.id, "Scenario", five);
        DialogHost host({480, 800}, Language::Ar);
        std::vector<QString> titles, shown;
        mahal::test::engine().messages().setSnackbarSink([&](const QString& t, const QString& m) {
            titles.push_back(t);
            shown.push_back(m);
            return true;
        });
        auto* list = openList(host, BackupRestoreMode::Scenario);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->rows().size(), 5);
        tap(list->newBackupButton());
        // The tap is answered with a message, not with a disabled button, so the list must still
        // be the top dialog.
        EXPECT_EQ(top<ScenarioProgramBackupRestoreDialog>(host), list) << "no make dialog past five";
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(titles.back(), QStringLiteral("خطا"));

        // Index 1 is the backup dated the 2nd. The buttons are in the same order as the server's
        // files.
        tap(list->deleteButtons()[1]);
        auto* question = top<ConfirmationDialog>(host);
        ASSERT_NE(question, nullptr);
        question->dismiss();
        DialogHost::settle();
        EXPECT_EQ(server.backups(building.id, "Scenario").size(), 5u) << "nothing without the confirmation";
        tap(list->deleteButtons()[1]);
        // The question is looked up afresh because the earlier one was dismissed and its pointer
        // is no longer good.
        question = top<ConfirmationDialog>(host);
        ASSERT_NE(question, nullptr);
        // The button is found by its object name, so renaming it in the confirmation dialog breaks
        // this lookup.
        tap(question->findChild<QPushButton*>(QStringLiteral("confirmButton")));
        // Both conditions are needed: the reply has been taken in and the rows have been rebuilt
        // from it.
        ASSERT_TRUE(waitUntil([&] { return !list->loading() && list->rows().size() == 4; }));
        const auto left = server.backups(building.id, "Scenario");
        ASSERT_EQ(left.size(), 4u);
        // With the 2nd gone, the backup of the 3rd moves from index 2 to index 1.
        EXPECT_EQ(left[1].name, "2024-03-03-10-20-30.data") << "the second one went";
        EXPECT_EQ(shown.back(), QStringLiteral("نسخه پشتیبان با موفقیت حذف شد"));
        tap(list->newBackupButton());
        // The limit is judged by the list as it now stands, so one deletion is enough to open the
        // make dialog again.
        EXPECT_NE(top<ScenarioProgramBackupMakeDialog>(host), nullptr) << "four leave room";
        mahal::test::engine().messages().setSnackbarSink({});
        host.stack().closeAll();
    }
};

// The account server beside a road's fixture.
struct BackupServer {
    // Declared before the server so that it is destroyed after it. The directory the server was
    // given therefore lasts as long as the server does.
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;

    // Starts the server, points the settings at it and signs the user in. The assertions return
    // from this method alone, so a failure here leaves the later steps undone.
    void start(SettingsGuard& settings, User& user) {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        useAccountServer(settings, *server);
        user.mobile = QString::fromStdString(server->account.mobile);
        // The token is sealed together with the mobile number, so the user, the auth service and
        // the server's account must all carry the same number.
        user.token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().mobile = user.mobile;
    }
    void stop() {
        // googletest runs TearDown even after SetUp has failed, so the server may never have been
        // created.
        if (server) server->stop();
    }
};

}  // namespace backup_dialogs_test

using namespace backup_dialogs_test;

class BackupsOverUdp : public BoardFilesOverUdp {
protected:
    void SetUp() override {
        BoardFilesOverUdp::SetUp();
        // A fatal failure in the base SetUp returns from that method only. Without this check the
        // next line would dereference a user that may not exist.
        if (HasFatalFailure()) return;
        accounts.start(settings, *user);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so the account server stops while the base
        // fixture is still whole.
        accounts.stop();
        BoardFilesOverUdp::TearDown();
    }
    // Joins this road's peers to the shared scenarios. The lambdas capture the fixture, so the
    // screen is meant for use within one test.
    BackupScreen screen() {
        return {*main, *home, *accounts.server,
                [this](const auto& f) { f(ftpMain->board(), *peerMain->logic()); },
                [this](const std::function<bool()>& done) { return runUntil(done, 30); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
    TempStore store;
    BackupServer accounts;
};

TEST_F(BackupsOverUdp, ABackupReadsWhatIsNotLoadedAndUploadsTheEntriesInListOrder) {
    screen().backsUpReadingWhatIsNotLoaded();
}
TEST_F(BackupsOverUdp, TheReviewWritesTheTickedEntriesBackAndAsksForTheList) { screen().restoresTheTickedEntries(); }
TEST_F(BackupsOverUdp, AnEntryThatIsNotReadStopsTheBackup) { screen().aMissingEntryStopsTheBackup(); }

class BackupsOverBroker : public BoardFilesOverBroker {
protected:
    void SetUp() override {
        BoardFilesOverBroker::SetUp();
        if (HasFatalFailure()) return;
        accounts.start(settings, *user);
    }
    void TearDown() override {
        accounts.stop();
        BoardFilesOverBroker::TearDown();
    }
    // The broker's counterpart of the screen above. The scenarios stay the same, and only the way
    // to reach the peer and to wait differs.
    BackupScreen screen() {
        return {*device, *building, *accounts.server, [this](const auto& f) { withBoard(f); },
                [](const std::function<bool()>& done) { return waitFor(done); },
                [this](qint64 ms) { clock.advance(ms); }};
    }
    TempStore store;
    BackupServer accounts;
};

TEST_F(BackupsOverBroker, ABackupReadsWhatIsNotLoadedAndUploadsTheEntriesInListOrder) {
    screen().backsUpReadingWhatIsNotLoaded();
}
TEST_F(BackupsOverBroker, TheReviewWritesTheTickedEntriesBackAndAsksForTheList) {
    screen().restoresTheTickedEntries();
}
// This case, the missing entry and the limit run on the local road alone, while the plain backup
// and restore run on both.
TEST_F(BackupsOverUdp, AnEntryWhoseIdNamesNoFileIsLeftOutAndTheRestBackedUp) {
    screen().anUnusableIdIsLeftOutAndTheRestBackedUp();
}
TEST_F(BackupsOverUdp, DeletingAsksAndFiveBackupsAreTheLimit) { screen().deletesAndKeepsTheLimit(); }

// An employee of the building starts in the user's folder and may switch;
// the employees' uploads keep a history of 3.
TEST_F(BackupsOverUdp, AnEmployeeSwitchesToTheEmployeesFolder) {
    // The record ties the signed-in user to this building and is active. It has to be in place
    // before the list opens, because the list decides then whether to show the folder toggles.
    auto employee = std::make_shared<Employee>();
    employee->building_id = home->id;
    employee->employee_id = user->id;
    employee->active = true;
    user->employees.push_back(employee);
    // One backup in the employees' folder and none in the user's, so the number of rows, 0 and
    // then 1, tells which folder is being shown.
    accounts.server->setBackups(home->id, "ProgramEmp", {{"2024-03-01-10-20-30.data", "[]"}});
    auto program = SmartScenario::fromJson(Json::parse(R"({"id":"44","name":"Night","active":1})"));
    // Marked as loaded because no file for this program is put on the board.
    program->loaded = true;
    home->smartScenarios = {program};
    DialogHost host({1024, 700}, Language::Fa);
    BackupScreen s = screen();
    auto* list = s.openList(host, BackupRestoreMode::Program);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("مدیریت نسخه های پشتیبان برنامه"));
    ASSERT_NE(list->userToggle(), nullptr);
    EXPECT_TRUE(list->userToggle()->isChecked());
    EXPECT_EQ(list->employeeMode(), BackupRestoreEmployeeMode::User);
    EXPECT_TRUE(list->rows().isEmpty());
    EXPECT_EQ(accounts.server->requestsTo("/api/building/apiStorage/getFilesInDirectory").back().queryValue("folder_name"),
              "Program");
    tap(list->employeeToggle());
    // Switching folders loads the list again, so the test waits for the new rows before going on.
    ASSERT_TRUE(s.waitUntil([&] { return !list->loading() && list->rows().size() == 1; }));
    EXPECT_EQ(list->employeeMode(), BackupRestoreEmployeeMode::Employee);
    tap(list->newBackupButton());
    auto* make = BackupScreen::top<ScenarioProgramBackupMakeDialog>(host);
    ASSERT_NE(make, nullptr);
    tap(make->checks()[0]);
    tap(make->saveButton());
    QPointer<ScenarioProgramBackupMakeDialog> watched(make);
    ASSERT_TRUE(s.waitUntil([&] { return watched.isNull(); }));
    const auto upload = accounts.server->requestsTo("/api/building/apiStorage/saveFile").back();
    EXPECT_EQ(upload.queryValue("folder_name"), "ProgramEmp");
    EXPECT_EQ(upload.queryValue("history_file_count"), "3");
    const auto stored = accounts.server->backups(home->id, "ProgramEmp");
    // The backup set up at the start and the new one. The new one comes second, so index 1 is the
    // upload to examine.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(Json::parse(stored[1].content)[0]["name"], "Night") << "taken from memory: it was read already";
    host.stack().closeAll();
}

// A backup that does not read says so and opens nothing; a reply that
// comes after the list closed touches nothing.
TEST_F(BackupsOverUdp, AnUnreadableBackupSaysSoAndALateReplyTouchesNothing) {
    // The content is valid JSON but a single object, where a backup must be an array of entries.
    accounts.server->setBackups(home->id, "Scenario", {{"2024-03-01-10-20-30.data", R"({"id":"5"})"}});
    DialogHost host({1024, 700}, Language::En);
    std::vector<QString> shown;
    mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
        shown.push_back(m);
        return true;
    });
    BackupScreen s = screen();
    auto* list = s.openList(host, BackupRestoreMode::Scenario);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->rows()[0]->findChildren<QLabel*>().size(), 2);
    tap(list->rows()[0]);
    ASSERT_TRUE(s.waitUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown.back(), QStringLiteral("This backup cannot be read"));
    EXPECT_EQ(BackupScreen::top<ScenarioProgramBackupRestoreDialog>(host), list) << "no review";

    // A list reply that is JSON but not "ok" ends the loading with the empty text.
    accounts.server->setReply("/api/building/apiStorage/getFilesInDirectory", 200, R"({"ok":"no"})");
    list->loadData();
    ASSERT_TRUE(s.waitUntil([&] { return !list->loading(); }));
    EXPECT_TRUE(list->emptyText()->isVisible());
    // The row from the earlier load must go as well, so a refused reply does not leave old backups
    // on show.
    EXPECT_TRUE(list->rows().isEmpty());

    const std::size_t asked = accounts.server->requestsTo("/api/building/apiStorage/getFilesInDirectory").size();
    // The dialogs close straight after the request is started, so its reply has no list to return
    // to. Seeing the request count go up by one proves that it really was sent.
    list->loadData();
    host.stack().closeAll();
    DialogHost::settle();
    ASSERT_TRUE(s.waitUntil([&] {
        return accounts.server->requestsTo("/api/building/apiStorage/getFilesInDirectory").size() == asked + 1;
    }));
    QTest::qWait(100);  // the reply arrives at no dialog
    mahal::test::engine().messages().setSnackbarSink({});
}

// A write the board refuses keeps the review open with that row marked and
// the others written; the board's list is still asked for.
TEST_F(BackupsOverUdp, AFailedWriteKeepsTheReviewOpenAndSaysHowManyFailed) {
    const Json backup = Json::array({Json::parse(sceneFile("5", "صبح").toStdString()),
                                     Json::parse(sceneFile("8", "عصر").toStdString())});
    accounts.server->setBackups(home->id, "Scenario", {{"2024-03-01-10-20-30.data", dumpCompact(backup)}});
    home->scenarios.clear();
    BoardFileTransfer& files = sceneFileTransfer(mahal::test::engine().session());
    // The transfer belongs to the session and not to this test, so the real function is kept in
    // order to be put back afterwards.
    const auto realSend = files.send;
    files.send = [realSend](KnxDevice& board, const QString& path, const QByteArray& bytes,
                            std::function<void(int)> done) {
        if (path.endsWith(QLatin1String("/5"))) {
            // The failure is reported from the event loop, after send has returned true, so the
            // review meets it through the callback as it would for a real transfer that fails
            // later.
            QTimer::singleShot(0, [done] { done(1); });
            return true;
        }
        return realSend(board, path, bytes, std::move(done));
    };
    int restored = 0;
    DialogHost host({1024, 700}, Language::En);
    std::vector<QString> shown;
    mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
        shown.push_back(m);
        return true;
    });
    BackupScreen s = screen();
    auto* list = s.openList(host, BackupRestoreMode::Scenario, [&] { ++restored; });
    ASSERT_NE(list, nullptr);
    tap(list->rows()[0]);
    ScenarioProgramRestoreReviewDialog* review = nullptr;
    ASSERT_TRUE(s.waitUntil([&] { return (review = BackupScreen::top<ScenarioProgramRestoreReviewDialog>(host)) != nullptr; }));
    tap(review->restoreButton());
    ASSERT_TRUE(s.waitUntil([&] { return !review->saving(); }));
    // Put back as soon as the writes are over, so the list request and anything after it use the
    // real transfer again.
    files.send = realSend;
    EXPECT_EQ(BackupScreen::top<ScenarioProgramRestoreReviewDialog>(host), review) << "still open";
    // A partly failed restore does not count as restored, so the callback stays silent.
    EXPECT_EQ(restored, 0);
    EXPECT_TRUE(review->entries()[0].failed);
    // The second entry was written although the first had failed. A restore carries on past a
    // failure, unlike a backup, which stops at an entry it cannot read.
    EXPECT_TRUE(review->entries()[1].uploaded);
    EXPECT_TRUE(review->findChild<QLabel*>(QStringLiteral("reviewMark0"))->isVisible());
    EXPECT_TRUE(review->failureText()->isVisible());
    EXPECT_EQ(review->failureText()->text(), QStringLiteral("1 of 2 entries were not written to the main board"));
    EXPECT_FALSE(s.boardFile("/0:/Scenes/8").isEmpty());
    // The building's scenes were cleared at the start, so the single one here is scene 8, read
    // from the board's list.
    ASSERT_TRUE(s.waitUntil([&] { return home->scenarios.size() == 1; })) << "the board's list asked for";
    EXPECT_TRUE(review->restoreButton()->isEnabled()) << "it may be tried again";
    mahal::test::engine().messages().setSnackbarSink({});
    host.stack().closeAll();
}
