// The package manager against the account-server peer, and the package
// database uploader end to end: the default item types from the account
// server, the database built and sent to a board peer over the file
// transfer, and read back.
#include "ui/dialogs/dialog_host.h"
#include "support/world.h"
#include "unit/comm/ftp/ftp_udp_fixture.h"

#include "model/board_db/package_db.h"
#include "peers/account_server.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/loopback.h"
#include "support/model_support.h"
#include "ui/settings/package_database_uploader_dialog.h"
#include "ui/settings/package_manager_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/widgets/fit_text.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mahal;
using namespace mahal::test;

namespace {

// Every snackbar text, in order, for the life of the guard.
struct SnackbarRecord {
    // The sink captures this, so the record has to stay where it was built; the destructor clears
    // the sink before texts goes away.
    SnackbarRecord() {
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& message) {
            texts << message;
            return true;
        });
    }
    ~SnackbarRecord() { mahal::test::engine().messages().setSnackbarSink(nullptr); }
    QStringList texts;
};

// The account-server peer serving the logged-in user.
struct PackageServer {
    // The server is started before the settings are pointed at it, and the user's token is sealed
    // from the server's own account, so the user must already exist. A constructor cannot use
    // ASSERT, so a failed start is kept in started for the fixture to check.
    explicit PackageServer(SettingsGuard& settings, User& user) {
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        started = server->start();
        useAccountServer(settings, *server);
        user.token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().mobile = user.mobile;
    }
    ~PackageServer() { server->stop(); }
    // Waits until path has been asked n times.
    bool askedTimes(const std::string& path, std::size_t n) {
        return waitFor([&] { return server->requestsTo(path).size() >= n; });
    }
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
    bool started = false;
};

// A failed ASSERT here returns only from this helper; the calling test goes on to its next line.
// Settling after the click lets the dialogs it opens or closes take effect before the caller
// looks.
void pressButton(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    DialogHost::settle();
}

// The fixture user's board types: the relay (2) takes sub-devices, the
// gateway (1) and the player (3) do not.
const char* kMainUid = "Orvanta_Relay_8-0001";
const char* kGatewayUid = "Orvanta_Gateway_2-0002";
// The package main board's own key.
const char* kPackageKey = "0123456789abcdef";

class PackageManagerTest : public ::testing::Test {
protected:
    // The login comes before the server because PackageServer writes the token into that same
    // user. The snackbar record is made last and catches only what the test itself causes.
    void SetUp() override {
        user = std::shared_ptr<User>(User::fromJson(fixtureJson(), mahal::test::engine().families()));
        login = std::make_unique<LoggedIn>(user);
        useLoopbackAddresses(settings);
        server = std::make_unique<PackageServer>(settings, *user);
        ASSERT_TRUE(server->started);
        host = std::make_unique<DialogHost>(QSize(1024, 700));
        ASSERT_TRUE(host->exposed);
        snacks = std::make_unique<SnackbarRecord>();
    }
    // Taken down in the reverse of SetUp: the host with its dialogs goes while the server and the
    // login they use still exist.
    void TearDown() override {
        snacks.reset();
        host.reset();
        server.reset();
        login.reset();
    }
    // Call it after the action that starts the check: with nothing in progress, checking() is
    // already false and the wait ends at once.
    void waitUntilIdle(PackageManagerDialog* d) {
        ASSERT_TRUE(waitFor([&] { return !d->checking(); }));
        DialogHost::settle();
    }
    // The uid field exists only while no main board is found, hence the null check. It is cleared
    // first because a refused uid stays in it, and the next one would be appended.
    void inquire(PackageManagerDialog* d, const QString& uid) {
        ASSERT_NE(d->uidField(), nullptr);
        d->uidField()->clear();
        typeText(d->uidField(), uid);
        pressButton(d->findChild<QPushButton*>(QStringLiteral("packageInquiry")));
    }
    // The add button opens a RenameDialog on the host's stack, so the prompt is picked up as the
    // top dialog. Whether the board was accepted shows afterwards in the manager's
    // reservedDevices() and in the snackbars.
    void addThroughPrompt(PackageManagerDialog* d, const QString& uid) {
        pressButton(d->findChild<QPushButton*>(QStringLiteral("packageAdd")));
        auto* prompt = qobject_cast<RenameDialog*>(host->stack().top());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->titleLabel()->text(), QStringLiteral("شناسه دستگاه را وارد کنید"));
        auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("nameController"));
        typeText(field, uid);
        pressButton(prompt->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    }

    SettingsGuard settings;
    std::shared_ptr<User> user;
    std::unique_ptr<LoggedIn> login;
    std::unique_ptr<PackageServer> server;
    std::unique_ptr<DialogHost> host;
    std::unique_ptr<SnackbarRecord> snacks;
};

TEST_F(PackageManagerTest, ABoardThatTakesNoSubDevicesIsRefusedBeforeAnyRequest) {
    auto* d = host->open<PackageManagerDialog>(test::shell());
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("مدیریت پکیج"));
    // One uid is of a known type that takes no sub-devices, the other of a type the fixture does
    // not have. Both must be refused in the same way.
    for (const char* uid : {kGatewayUid, "NoSuchType-1"}) {
        inquire(d, QString::fromLatin1(uid));
        EXPECT_FALSE(d->deviceFound()) << uid;
    }
    // Two copies of the same text, one for each refused uid.
    EXPECT_EQ(snacks->texts, QStringList(2, QStringLiteral("دستگاه قابلیت گرفتن زیر مجموعه ندارد")));
    EXPECT_TRUE(server->server->requestsTo("/api/device/deviceReservationDetails").empty());
    // An answer without "device" leaves the field, even with reserved boards.
    server->server->setReply("/api/device/deviceReservationDetails", 200,
                             R"({"reservedDevices": [{"uid": "Orvanta_Gateway_2-0002"}]})");
    inquire(d, QString::fromLatin1(kMainUid));
    waitUntilIdle(d);
    EXPECT_FALSE(d->deviceFound());
    EXPECT_NE(d->uidField(), nullptr);
    const auto asked = server->server->requestsTo("/api/device/deviceReservationDetails");
    ASSERT_EQ(asked.size(), 1u);
    // The single recorded request carries the relay's uid, so neither refused uid was sent later
    // either.
    EXPECT_EQ(asked[0].queryValue("uid").value_or(""), kMainUid);
}

// Walks one package through inquiry, adding, a save the server only partly accepts, sending and
// deletion. The inquiry reply set at the start is used again when the manager is opened a second
// time near the end.
TEST_F(PackageManagerTest, APartlyConfirmedSaveSaysSoBeforeItsSuccess) {
    server->server->setReply(
        "/api/device/deviceReservationDetails", 200,
        R"({"device": {"id": 60, "uid": "Orvanta_Relay_8-0001", "version_id": 2, "version_default_id": 4},
            "subVersions": [{"id": 1}],
            "reservedDevices": [{"uid": "Orvanta_Gateway_2-0002", "id": 61, "version_default_id": 5}]})");
    auto* d = host->open<PackageManagerDialog>(test::shell());
    EXPECT_FALSE(d->sendButton()->isEnabled());
    inquire(d, QString::fromLatin1(kMainUid));
    waitUntilIdle(d);
    ASSERT_TRUE(d->deviceFound());
    EXPECT_EQ(d->uidField(), nullptr);
    ASSERT_EQ(d->reservedDevices().size(), 1u);
    // The reply gives the reserved board no version. The dialog has filled in 1, the gateway's
    // type and the only id listed in subVersions.
    EXPECT_EQ(d->reservedDevices()[0]["version"]["id"], 1);
    EXPECT_TRUE(d->savedOnServer());
    EXPECT_TRUE(d->sendButton()->isEnabled());
    EXPECT_FALSE(d->saveButton()->isVisible());

    // Only the listed types may join; an accepted one disables sending
    // until the list is saved.
    addThroughPrompt(d, QStringLiteral("Orvanta_Audio_1-0009"));
    // subVersions lists only type 1, so the audio board is turned away and the list keeps its one
    // entry.
    EXPECT_EQ(d->reservedDevices().size(), 1u);
    EXPECT_EQ(snacks->texts.value(0),
              QStringLiteral("این دستگاه قابلیت اضافه شدن به عنوان زیر مجموعه دستگاه فوق را ندارد"));
    addThroughPrompt(d, QStringLiteral("Orvanta_Gateway_2-0003"));
    // A second gateway is of the listed type and joins. From here the list differs from the
    // server's, which swaps the enabled send button for a visible save button.
    ASSERT_EQ(d->reservedDevices().size(), 2u);
    EXPECT_TRUE(d->hasChanges());
    EXPECT_FALSE(d->savedOnServer());
    EXPECT_FALSE(d->sendButton()->isEnabled());
    EXPECT_TRUE(d->saveButton()->isVisible());
    EXPECT_EQ(d->findChildren<QWidget*>(QStringLiteral("packageSubCard")).size(), 2);

    // The server keeps only the first.
    snacks->texts.clear();
    // The answer names 0002 but not 0003, although the request below asks for both. That
    // difference is what makes the save a partial one.
    server->server->setReply("/api/device/deviceReservation", 200,
                             R"({"reservedDevices": [{"uid": "Orvanta_Gateway_2-0002", "id": 61}]})");
    pressButton(d->saveButton());
    ASSERT_TRUE(server->askedTimes("/api/device/deviceReservation", 1));
    waitUntilIdle(d);
    const auto saved = server->server->requestsTo("/api/device/deviceReservation");
    // The save sends the whole list by uid, in the order the boards were added, and not just the
    // new board.
    EXPECT_EQ(dumpCompact(Json::parse(saved[0].body)),
              R"({"uid":"Orvanta_Relay_8-0001","reservedDevices":["Orvanta_Gateway_2-0002","Orvanta_Gateway_2-0003"]})");
    EXPECT_EQ(snacks->texts, (QStringList{QStringLiteral("برخی از دستگاه های شما ذخیره نشدند"),
                                          QStringLiteral("تغییرات با موفقیت ذخیره شد")}));
    // A partial save still counts as saved for the dialog as a whole. Which boards the server kept
    // is told only by each board's own saved flag: true for 0002, false for 0003.
    EXPECT_FALSE(d->hasChanges());
    EXPECT_TRUE(d->savedOnServer());
    EXPECT_EQ(d->reservedDevices()[0].value("saved", false), true);
    EXPECT_EQ(d->reservedDevices()[1].value("saved", false), false);
    const auto cards = d->findChildren<QWidget*>(QStringLiteral("packageSubCard"));
    int tinted = 0;
    // The cards carry the same flag as a property, so exactly one of the two is marked.
    for (QWidget* c : cards) tinted += c->property("saved").toBool() ? 1 : 0;
    EXPECT_EQ(tinted, 1);

    // Sending opens the uploader with the package.
    server->server->setReply("/api/device/getVersionDefaultItemTypes", 200, R"({"versionDefaultItemType": []})");
    // The reply for the default item types is set before the click because the uploader asks for
    // them on its own once opened. An empty list is enough here.
    pressButton(d->sendButton());
    auto* up = qobject_cast<PackageDatabaseUploaderDialog*>(host->stack().top());
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->device()["uid"], kMainUid);
    // Both sub-devices are handed over, including 0003, which the server did not keep.
    EXPECT_EQ(up->subDevices().size(), 2u);
    host->stack().closeAll();
    // Closed dialogs are deleted later, so the pending deletions are carried out before checking
    // that the uploader left no board with the user.
    DialogHost::flushDeletes();
    EXPECT_TRUE(user->extraDevices.empty());

    // Deleting a board; deleting the main board brings the field back.
    d = host->open<PackageManagerDialog>(test::shell());
    inquire(d, QString::fromLatin1(kMainUid));
    waitUntilIdle(d);
    pressButton(d->findChild<QPushButton*>(QStringLiteral("packageSubDelete")));
    // The inquiry reply reserves one board, and the two from the first dialog are not carried
    // over, so a single delete empties the list.
    EXPECT_TRUE(d->reservedDevices().empty());
    EXPECT_TRUE(d->hasChanges());
    pressButton(d->findChild<QPushButton*>(QStringLiteral("packageMainDelete")));
    EXPECT_FALSE(d->deviceFound());
    EXPECT_NE(d->uidField(), nullptr);
    // The save still shown sends nothing without a main board.
    pressButton(d->saveButton());
    // The count is still the 1 from the earlier save, so this press added no request.
    EXPECT_EQ(server->server->requestsTo("/api/device/deviceReservation").size(), 1u);
}

// The uploader against the account server and a board peer of the package's
// main board on loopback.
class PackageUploaderTest : public FtpOverUdp {
protected:
    void SetUp() override {
        FtpOverUdp::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the rest would run on a half-built fixture.
        if (HasFatalFailure()) return;
        for (const char* key : {"udp.fallbackFirstAddress", "udp.accessPointAddress", "udp.broadcastAddress",
                                "udp.fallbackLastAddress"})
            settings.set(key, "127.0.0.4");
        server = std::make_unique<PackageServer>(settings, *user);
        ASSERT_TRUE(server->started);
        // The peer gets the identity the dialog will give its main board: address 4353, id 60, the
        // same uid and the same key. A mismatch would keep the uploader from reaching or logging
        // in to it.
        KnxDevice keyOf(4353, 60, QString::fromLatin1(kMainUid));
        keyOf.pk = QString::fromLatin1(kPackageKey);
        peerPackage = makePeer(keyOf, "127.0.0.4");
        ftpPackage = new BoardPeerFtp(*peerPackage);
        auto& am = test::engine().services().authenticationManagement;
        // Replaces the service's hooks so that no forced database update is asked for and the run
        // counts as already synced. The schedule hook ignores its delay and runs the function at
        // once, so delayed steps do not depend on real time.
        am.services().forceDbUpdate = [] { return false; };
        am.services().forceDbUpdateDone = [] {};
        am.services().syncedThisRun = [] { return true; };
        am.services().schedule = [](int, std::function<void()> fn) { fn(); };
        window = std::make_unique<QWidget>();
        window->resize(800, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window goes first and its deferred deletions are carried out, so that no dialog is left
    // when the peer and the server disappear. The base fixture is taken down last because the rest
    // was built on it.
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peerPackage.reset();
        server.reset();
        FtpOverUdp::TearDown();
    }
    // Each round waits up to 300 ms of real time for done, then moves the test clock on by one
    // second and ticks the transfers, the board peer and the dialog by hand. The default 40 rounds
    // thus stand for 40 simulated seconds in about 12 real ones. The condition is tested once more
    // after the last round, since its ticks may have met it.
    bool runWithPackage(const std::function<bool()>& done, int seconds = 40) {
        for (int s = 0; s < seconds; ++s) {
            if (QTest::qWaitFor(done, 300)) return true;
            clock.advance(1000);
            // Iterates over a copy because a tick may finish a transfer and change the list while
            // it is being walked.
            for (const auto& r : std::vector<FtpDataPtr>(test::parts().transfers->items())) {
                r->retryTick();
                r->timerTick();
            }
            ftpPackage->board().tick();
            // The pointer turns null when the dialog is deleted, so a test may close its dialog
            // and keep running rounds.
            if (uploader) uploader->tick();
        }
        return done();
    }

    std::unique_ptr<PackageServer> server;
    std::unique_ptr<BoardPeer> peerPackage;
    BoardPeerFtp* ftpPackage = nullptr;
    std::unique_ptr<QWidget> window;
    QPointer<PackageDatabaseUploaderDialog> uploader;
};

// Follows one database from the default item types to the board's file and back. Version default 4
// belongs to the main board and asks for two items of type 101; 5 belongs to both gateways and
// asks for one item of type 102 on each.
TEST_F(PackageUploaderTest, TheDefaultDatabaseReachesTheBoardAndReadsBackIdentical) {
    server->server->setReply("/api/device/getVersionDefaultItemTypes", 200, R"({"versionDefaultItemType": [
        {"version_default_id": 4, "item_type_id": 101, "default_add_count": 2},
        {"version_default_id": 5, "item_type_id": 102, "default_add_count": 1}]})");
    const Json device{{"id", 60}, {"uid", kMainUid}, {"pk", kPackageKey}, {"dv", 5}, {"version_default_id", 4},
                      {"version_id", 2}};
    const std::vector<Json> subs{{{"id", 61}, {"uid", kGatewayUid}, {"version_default_id", 5}, {"version_id", 1}},
                                 {{"id", 62}, {"uid", "Orvanta_Gateway_2-0003"}, {"version_default_id", 5},
                                  {"version_id", 1}}};
    uploader = openDialog<PackageDatabaseUploaderDialog>(window.get(), test::shell(), device, subs);
    ASSERT_FALSE(uploader.isNull());
    // The step states are optional: unset shows no mark, false means not done and true shows the
    // done mark. Right after opening, preparing is already false while connecting is still unset.
    EXPECT_EQ(uploader->prepared(), std::optional<bool>(false));
    EXPECT_EQ(uploader->connected(), std::nullopt);  // no board yet: no mark
    EXPECT_EQ(uploader->findChild<QWidget*>(QStringLiteral("connectedRow"))->property("mark").toString(),
              QStringLiteral("none"));

    ASSERT_TRUE(runWithPackage([&] { return uploader->prepared() == std::optional<bool>(true); }, 15));
    const auto asked = server->server->requestsTo("/api/device/getVersionDefaultItemTypes");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(dumpCompact(Json::parse(asked[0].body)), R"({"versionDefaultIds":[4,5]})");  // 5 once
    // Numbered in the dialog's own objects.
    EXPECT_EQ(uploader->device()["address"], 4353);
    // Addresses count up from the main board's 4353 in the order of the list: the first sub-device
    // gets 4354, the second 4355.
    EXPECT_EQ(uploader->subDevices()[0]["address"], 4354);
    EXPECT_EQ(uploader->subDevices()[1]["address"], 4355);
    KnxDevice* board = uploader->board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(user->extraDevices, std::vector<KnxDevice*>{board});
    // These bytes are the reference for both later comparisons, with the file stored on the board
    // and with the one read back.
    const QByteArray bytes = uploader->databaseBytes();
    const Json db = Json::parse(bytes.toStdString());
    ASSERT_EQ(db["items"].size(), 4u);  // 2 on the main board, 1 on each sub-device
    // Item ids run on across the boards instead of restarting: 1 and 2 on the main board, 3 on
    // device 61 and 4 on device 62.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(db["items"][i]["id"], i + 1);
    EXPECT_EQ(db["items"][2]["dId"], 61);
    EXPECT_EQ(db["items"][3]["dId"], 62);
    EXPECT_EQ(db["items"][3]["on"], 1);

    // The board logs in, takes the database, and leaves the user's boards.
    ASSERT_TRUE(runWithPackage([&] { return uploader->sent() == std::optional<bool>(true); }));
    EXPECT_TRUE(board->dbUploaded);
    EXPECT_TRUE(user->extraDevices.empty());
    EXPECT_EQ(uploader->findChild<QWidget*>(QStringLiteral("sentRow"))->property("mark").toString(),
              QStringLiteral("done"));
    EXPECT_EQ(uploader->findChild<QWidget*>(QStringLiteral("connectedRow"))->property("mark").toString(),
              QStringLiteral("done"));
    // The stored file is the database followed by one zero byte. It goes to default_db.json, and
    // db.json must not be created.
    EXPECT_EQ(ftpPackage->board().files["/0:/default_db.json"], bytes + QByteArray(1, '\0'));
    EXPECT_EQ(ftpPackage->board().files.count("/0:/db.json"), 0u);

    // Read back through the file transfer: the same bytes.
    user->extraDevices.push_back(board);
    // The finished upload took the board off the user's extra devices, so the test puts it back
    // for this transfer and erases it afterwards.
    std::vector<QByteArray> got;
    FTP back(test::engine().transfers(), *board);
    // The error callback does nothing, so a failed read shows up as the wait below running out.
    ASSERT_TRUE(back.receive("/0:/default_db.json", [&](QByteArray b) { got.push_back(b); }, [](int) {}));
    ASSERT_TRUE(runWithPackage([&] { return !got.empty(); }, 15));
    // The zero byte stored after the database is not part of what receive() delivers.
    EXPECT_EQ(got.at(0), bytes);
    std::erase(user->extraDevices, board);

    // Closing drops the record with the dialog.
    user->extraDevices.push_back(board);
    // The board was put on the list by hand once more, so an empty list after this call is the
    // work of dismiss() itself.
    uploader->dismiss();
    EXPECT_TRUE(user->extraDevices.empty());
}

TEST_F(PackageUploaderTest, AFailedAnswerOrAnUnknownItemTypeAddsNoBoardAndClosingEmptiesTheList) {
    const Json device{{"id", 60}, {"uid", kMainUid}, {"version_default_id", 4}};
    // Three ways to be unusable: text that does not parse, a number where the list belongs, and a
    // well-formed entry naming item type 999, which the fixture does not have.
    for (const char* answer : {"not json", R"({"versionDefaultItemType": 3})",
                               R"({"versionDefaultItemType": [{"version_default_id": 4, "item_type_id": 999,
                                   "default_add_count": 1}]})"}) {
        server->server->setReply("/api/device/getVersionDefaultItemTypes", 200, answer);
        // Requests from earlier rounds stay recorded, so the count is taken before each dialog
        // opens.
        const auto before = server->server->requestsTo("/api/device/getVersionDefaultItemTypes").size();
        uploader = openDialog<PackageDatabaseUploaderDialog>(window.get(), test::shell(), device, std::vector<Json>{});
        ASSERT_TRUE(server->askedTimes("/api/device/getVersionDefaultItemTypes", before + 1));
        ASSERT_TRUE(waitFor([&] { return uploader->prepared().has_value(); })) << answer;
        EXPECT_EQ(uploader->prepared(), std::optional<bool>(false)) << answer;
        EXPECT_EQ(uploader->board(), nullptr) << answer;
        EXPECT_TRUE(user->extraDevices.empty()) << answer;
        uploader->dismiss();
        // Carries out the deletion of the closed dialog now, so that the next round starts without
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The server names more default items than a board holds: nothing is
    // made (not even the first of them) and the user is told.
    QStringList told;
    // The connection is tied to this object and ends with it. It is declared after told, so it is
    // destroyed first and the lambda cannot write to a list that is gone.
    QObject scope;
    QObject::connect(test::parts().messages, &UserMessages::showMessage, &scope,
                     [&](const QString&, const QString& text) { told << text; });
    // With the limit at 64, the count 65 is the smallest that must be refused. The huge count must
    // be refused too, before any items are created for it.
    settings.set("packages.maxItemsPerBoard", 64);
    for (const char* count : {"100000000", "65"}) {
        server->server->setReply("/api/device/getVersionDefaultItemTypes", 200,
                                 QStringLiteral(R"({"versionDefaultItemType": [{"version_default_id": 4, "item_type_id": 101,
                                     "default_add_count": %1}]})").arg(QLatin1String(count)).toStdString());
        const auto before = server->server->requestsTo("/api/device/getVersionDefaultItemTypes").size();
        // Cleared before the dialog opens, so the wait cannot be satisfied by the previous round's
        // message.
        told.clear();
        uploader = openDialog<PackageDatabaseUploaderDialog>(window.get(), test::shell(), device, std::vector<Json>{});
        ASSERT_TRUE(server->askedTimes("/api/device/getVersionDefaultItemTypes", before + 1));
        ASSERT_TRUE(waitFor([&] { return !told.isEmpty(); })) << count;
        EXPECT_EQ(told, QStringList{QStringLiteral("تعداد آیتم های پیش فرض بیش از ظرفیت دستگاه است")});
        EXPECT_EQ(uploader->board(), nullptr) << count;
        EXPECT_TRUE(user->extraDevices.empty()) << count;
        uploader->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Removes the test's limit before the last part, which has nothing to do with it.
    settings.unset("packages.maxItemsPerBoard");

    // A late login or upload report for a closed dialog reaches nothing.
    server->server->setReply("/api/device/getVersionDefaultItemTypes", 200, R"({"versionDefaultItemType": []})");
    uploader = openDialog<PackageDatabaseUploaderDialog>(window.get(), test::shell(), device, std::vector<Json>{});
    // An empty list is a valid answer: the board is still made, unlike with the failed answers
    // above.
    ASSERT_TRUE(runWithPackage([&] { return uploader->board() != nullptr; }, 15));
    EXPECT_EQ(user->extraDevices.size(), 1u);
    QPointer<PackageDatabaseUploaderDialog> closed = uploader;
    closed->dismiss();
    EXPECT_TRUE(user->extraDevices.empty());
    auto& am = test::engine().services().authenticationManagement;
    // The reports are sent by hand right after closing, when the dialog object may still be
    // waiting for deletion. In that state it must not take the upload for its own.
    Q_EMIT am.databaseUploaded(QString::fromLatin1(kMainUid));
    Q_EMIT am.boardLoggedIn(QString::fromLatin1(kMainUid));
    if (closed) { EXPECT_NE(closed->sent(), std::optional<bool>(true)); }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    // The same report once more, now that the object is certainly gone. There is nothing to
    // compare; the test passes if the signal finds no leftover connection to the dialog.
    Q_EMIT am.databaseUploaded(QString::fromLatin1(kMainUid));
}

}  // namespace
