// Renders of the scenes' backups in Persian, English and Arabic at a desktop
// and a phone window: the list with an employee's folder toggle and three
// backups (its rows by their Persian dates), the make dialog with one entry
// read already and two chosen, and the review of a backup with an entry
// that names no board file (unticked, greyed) and one without a name.
#include "model/building.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "support/account_settings.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/scenarios/backup_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mahal;

namespace {

// The dialogs talk to a local account server, which is started with a certificate directory made
// for the test. A render logs in a user whose mobile and token match the server's account, gives
// the building three scenes and the server three backup files, and then opens the list. Reading
// the list is a real request, so openList waits for it to end before the picture is taken. The
// make dialog is reached from the list, while the review is opened directly on entries written in
// the test.
class BackupRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // The directory is checked before the server uses it, and the server is running before the
    // settings are pointed at it.
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<test::AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        test::useAccountServer(settings, *server);
    }
    // The server stops last, so it can still answer while the windows and the login are being
    // taken down.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
        server->stop();
    }
    void enter() {
        logIn(test::familyUser(Json::array(), Json::array()));
        User& u = *test::engine().auth().user();
        u.mobile = QString::fromStdString(server->account.mobile);
        // The token is sealed together with the mobile, so both have to come from the same server
        // account. The same mobile is also set on the auth service below.
        u.token = QString::fromStdString(test::AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().mobile = u.mobile;
        // An active employee entry that ties this user to this building is what brings the folder
        // toggle into the list.
        auto employee = std::make_shared<Employee>();
        employee->building_id = building->id;
        employee->employee_id = u.id;
        employee->active = true;
        u.employees = {employee};
        // Starts from an empty list, so the rows of the make dialog are exactly the three scenes
        // below, in this order.
        building->scenarios.clear();
        const struct {
            const char* id;
            // Copied into the scene's own flag: the first counts as read already, the other two do
            // not. The second has a long name that tests the row's width.
            bool loaded;
            const char *fa, *en, *ar;
        } scenes[] = {
            {"11", true, "ورود به خانه", "Coming home", "العودة إلى المنزل"},
            {"12", false, "خاموش کردن همه چراغ های طبقه پایین هنگام خواب", "All downstairs lights off at bedtime",
             "إطفاء جميع أضواء الطابق السفلي عند النوم"},
            {"13", false, "سینما", "Cinema", "سينما"},
        };
        for (const auto& s : scenes) {
            auto scene = Scenario::fromJson(Json{{"id", s.id}, {"name", inLanguage(s.fa, s.en, s.ar).toStdString()}});
            scene->loaded = s.loaded;
            building->scenarios.push_back(scene);
        }
        // Two names carry a Gregorian time stamp and the third does not, so both kinds of row are
        // drawn. For example, 2025-03-21 is 1 Farvardin 1404 in the Persian calendar.
        server->setBackups(building->id, "Scenario",
                           {{"2024-03-01-10-20-30.data", "[]"},
                            {"2025-03-21-07-05-00.data", "[]"},
                            {"1403-backup.data", "[]"}});
    }
    // Returns null when another dialog is on top. The wait uses EXPECT because a fatal assertion
    // cannot be used in a function that returns a value.
    ScenarioProgramBackupRestoreDialog* openList(MyApp& window) {
        openScenarioProgramBackups(test::shell(), BackupRestoreMode::Scenario, *building, window.router().currentPage(),
                                   {});
        test::settle();
        auto* d = dynamic_cast<ScenarioProgramBackupRestoreDialog*>(window.dialogs().top());
        if (d) {
            EXPECT_TRUE(test::waitFor([d] { return !d->loading(); }));
        }
        test::settle();
        return d;
    }

    // Members are destroyed in reverse order, so the certificate directory outlives the server
    // that was given its path.
    QTemporaryDir certDir;
    std::unique_ptr<test::AccountServer> server;
    test::SettingsGuard settings;
};

TEST_F(BackupRenders, ListMakeAndReview) {
    renderAll("backups", "list", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* d = openList(window);
        ASSERT_NE(d, nullptr);
        // One row for each of the three files set in enter, including the one without a time
        // stamp.
        ASSERT_EQ(d->rows().size(), 3);
    });
    renderAll("backups", "make", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* list = openList(window);
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->newBackupButton(), Qt::LeftButton, {}, list->newBackupButton()->rect().center());
        test::settle();
        auto* make = dynamic_cast<ScenarioProgramBackupMakeDialog*>(window.dialogs().top());
        ASSERT_NE(make, nullptr);
        // The first and the third are ticked, so the choice mixes a scene that is already read
        // with one that is not, and the long row between them stays unticked.
        QTest::mouseClick(make->checks()[0], Qt::LeftButton, {}, make->checks()[0]->rect().center());
        QTest::mouseClick(make->checks()[2], Qt::LeftButton, {}, make->checks()[2]->rect().center());
        test::settle();
    });
    renderAll("backups", "review", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // One entry per case: "11" is also a scene of the building, "../x" is not a usable board
        // file name, and the last has a numeric id and no name at all.
        const std::vector<Json> entries = {
            Json{{"id", "11"}, {"name", inLanguage("ورود به خانه", "Coming home", "العودة إلى المنزل").toStdString()}},
            Json{{"id", "../x"}, {"name", inLanguage("ناشناس", "Unknown", "مجهول").toStdString()}},
            Json{{"id", 14}},
        };
        // The entries are passed straight in, so no backup has to be fetched, and the callback
        // does nothing.
        openDialog<ScenarioProgramRestoreReviewDialog>(window.router().currentPage(), test::shell(), *building,
                                                       BackupRestoreMode::Scenario, entries, [] {});
        test::settle();
        ASSERT_NE(dynamic_cast<ScenarioProgramRestoreReviewDialog*>(window.dialogs().top()), nullptr);
    });
}

}  // namespace
