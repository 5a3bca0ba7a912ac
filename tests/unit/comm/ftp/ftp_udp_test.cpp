// Transfers over real sockets on loopback to board peers, and the board
// database upload that runs through them.
#include "model/building_services.h"
#include "core/json.h"
#include "ftp_udp_fixture.h"

#include "model/board_db/board_db.h"
#include "support/wait.h"
#include "support/world.h"

#include <QRandomGenerator>

using namespace mahal;
using namespace mahal::test;

namespace {

// Drives FTP transfers against board peers through upload, read-back, refusal, packet loss,
// cancellation and the automatic database upload. A test starts a transfer, waits until a callback
// has filled a vector, then inspects the peer's side through board(): its files, counters and
// config. Results go into vectors, so a callback that ran twice would show as an extra entry. The
// database tests replace hooks in the authentication management's services before calling
// checkVersion, which decides whether to upload, and they learn of the end from the
// databaseUploaded signal.
QByteArray udpRandomBytes(int n, quint32 seed) {
    QRandomGenerator rng(seed);
    QByteArray b(n, '\0');
    // bounded(255) gives 0 to 254, so the bytes run from 1 to 255. A zero in the payload would be
    // confused with the zero byte that ends a file when it is read back.
    for (auto& c : b) c = static_cast<char>(1 + rng.bounded(255));
    return b;
}

}  // namespace

TEST_F(FtpOverUdp, TheSamePathToTwoBoardsAtOnceAndBack) {
    // 40967 and 3072 bytes: one length off a 1024 boundary and one exactly on it.
    const QByteArray one = udpRandomBytes(40 * 1024 + 7, 1), two = udpRandomBytes(3 * 1024, 2);
    std::vector<int> doneMain, doneSecond;
    // Both objects share one transfer table. The second send must still be accepted for the same
    // path, so a path counts as busy per board and not across the table.
    FTP toMain(transfers, *main), toSecond(transfers, *second);
    ASSERT_TRUE(toMain.send(true, "/0:/Scenes/1", one, [&](int r) { doneMain.push_back(r); }));
    ASSERT_TRUE(toSecond.send(true, "/0:/Scenes/1", two, [&](int r) { doneSecond.push_back(r); }));
    ASSERT_TRUE(runUntil([&] { return !doneMain.empty() && !doneSecond.empty(); }));
    EXPECT_EQ(doneMain, std::vector<int>{0});
    EXPECT_EQ(doneSecond, std::vector<int>{0});
    // The upload adds one zero byte, so 40967 bytes sent are 40968 bytes held.
    EXPECT_EQ(ftpMain->board().files["/0:/Scenes/1"], one + QByteArray(1, '\0'));
    EXPECT_EQ(ftpSecond->board().files["/0:/Scenes/1"], two + QByteArray(1, '\0'));
    EXPECT_EQ(ftpMain->board().badCrc, 0);

    // Read back: the trailing zero byte ends the file.
    std::vector<QByteArray> got;
    FTP back(transfers, *main);
    ASSERT_TRUE(back.receive("/0:/Scenes/1", [&](QByteArray b) { got.push_back(b); }, [](int) {}));
    ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got.at(0), one);
    // The data can reach the callback before the board has counted the closing message, hence a
    // wait and not a plain check. The earlier upload does not add to this count.
    EXPECT_TRUE(waitFor([&] { return ftpMain->board().donesSeen == 1; }));
    EXPECT_TRUE(transfers.items().empty());
}

TEST_F(FtpOverUdp, TheBoardsFailureAndCancelReachTheCaller) {
    // The caller does not get the board's codes unchanged: 5 arrives as 9, 4 arrives as
    // kFtpCancelledByBoard, and reading a path the board does not hold gives 2.
    ftpMain->board().config().refuse = {{"/full", 5}, {"/gone", 4}};
    std::vector<int> full, gone;
    std::vector<int> missing;
    // Three transfers to one board run side by side because their paths differ.
    FTP a(transfers, *main), b(transfers, *main), c(transfers, *main);
    ASSERT_TRUE(a.send(true, "/full", "x", [&](int r) { full.push_back(r); }));
    ASSERT_TRUE(b.send(true, "/gone", "x", [&](int r) { gone.push_back(r); }));
    ASSERT_TRUE(c.receive("/none", [](QByteArray) {}, [&](int r) { missing.push_back(r); }));
    ASSERT_TRUE(runUntil([&] { return !full.empty() && !gone.empty() && !missing.empty(); }, 5));
    EXPECT_EQ(full, std::vector<int>{9});
    EXPECT_EQ(gone, std::vector<int>{kFtpCancelledByBoard});
    EXPECT_EQ(missing, std::vector<int>{2});
    // The failed write was given up towards the board too.
    EXPECT_TRUE(waitFor([&] { return ftpMain->board().cancelsSeen >= 1; }));
}

TEST_F(FtpOverUdp, ALossyLinkEndsEveryTransferOnceAndNeverWithWrongBytes) {
    for (std::uint32_t seed : {3u, 4u}) {
        ftpMain->board().setFaults(FtpFaults{0.1, 0.1, 0.1, seed});
        ftpMain->board().config().window = 3;
        const QByteArray data = udpRandomBytes(12 * 1024 + 5, seed);
        // The read file uses seeds 13 and 14 against 3 and 4 for the upload, so bytes mixed up
        // between the two directions would not match. It is stored without a trailing zero and
        // must come back whole, all 9217 bytes.
        ftpMain->board().files["/in"] = udpRandomBytes(9 * 1024 + 1, seed + 10);
        std::vector<int> done;
        std::vector<QByteArray> got;
        std::vector<int> failed;
        FTP w(transfers, *main), r(transfers, *main);
        ASSERT_TRUE(w.send(true, "/out", data, [&](int code) { done.push_back(code); }));
        ASSERT_TRUE(r.receive("/in", [&](QByteArray b) { got.push_back(b); }, [&](int code) { failed.push_back(code); }));
        // A read ends in exactly one of two ways, data or failure. If both callbacks ran, the sum
        // would be 2 and the wait would fail.
        ASSERT_TRUE(runUntil([&] { return !done.empty() && got.size() + failed.size() == 1; }, 80));
        ASSERT_EQ(done.size(), 1u);
        // Either ending is allowed under loss: success with exact bytes, or a timeout. Another
        // code, or success with damaged data, fails the test.
        if (done[0] == 0) {
            EXPECT_EQ(ftpMain->board().files["/out"], data + QByteArray(1, '\0'));
        } else {
            EXPECT_EQ(done[0], kFtpTimedOut);
        }
        if (!got.empty()) {
            EXPECT_EQ(got[0], ftpMain->board().files["/in"]);
        }
        // Without this the second round could compare against the file left by the first.
        ftpMain->board().files.erase("/out");
    }
}

TEST_F(FtpOverUdp, TheBoardDatabaseIsUploadedWhenTheBoardsIsOlderAndReadsBackIdentical) {
    auto& am = test::engine().services().authenticationManagement;
    // With no forced update, the version comparison alone has to trigger the upload.
    am.services().forceDbUpdate = [] { return false; };
    int forcedDone = 0;
    am.services().forceDbUpdateDone = [&] { ++forcedDone; };
    // Ignores the delay and runs the step at once, so what checkVersion schedules happens inside
    // the call.
    am.services().schedule = [](int, std::function<void()> fn) { fn(); };
    std::vector<QString> uploaded;
    QObject scope;  // the listener goes with the test
    QObject::connect(&am, &AuthenticationManagement::databaseUploaded, &scope,
                     [&](const QString& uid) { uploaded.push_back(uid); });

    // The board reports database version 11; the server holds 12.
    am.checkVersion(11, *main);
    ASSERT_TRUE(runUntil([&] { return !uploaded.empty(); }, 10));
    EXPECT_EQ(uploaded, std::vector<QString>{main->uid});
    EXPECT_TRUE(main->dbUploaded);
    // The hook runs after a finished upload even though no update was forced.
    EXPECT_EQ(forcedDone, 1);
    const QByteArray expected = board_db::databaseBytes(*home, *main);
    EXPECT_EQ(ftpMain->board().files["/0:/db.json"], expected + QByteArray(1, '\0'));
    // The same version: nothing more goes out.
    const int starts = ftpMain->board().startsSeen;
    am.checkVersion(12, *main);
    // Gives a start that was queued by mistake the chance to go out before the counts are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(ftpMain->board().startsSeen, starts);

    std::vector<QByteArray> got;
    FTP back(transfers, *main);
    ASSERT_TRUE(back.receive("/0:/db.json", [&](QByteArray b) { got.push_back(b); }, [](int) {}));
    ASSERT_TRUE(runUntil([&] { return !got.empty(); }, 10));
    EXPECT_EQ(got.at(0), expected);
    // Parsing the file and writing it again must give the same bytes, so a field that BoardDb
    // dropped, reordered or reformatted would show here.
    const BoardDb read = BoardDb::fromJson(Json::parse(got.at(0).toStdString()));
    EXPECT_EQ(QByteArray::fromStdString(dumpCompact(read.toJson())), expected);
}

namespace {
// The account server's answer on the boards of shared items, held until the
// test releases it.
class HeldSharedLookup : public SharedDevicesLookup {
public:
    // Takes the session's lookup slot and remembers the former pointer, which the destructor puts
    // back. The object has to stay alive while the slot points at it.
    HeldSharedLookup() : previous_(std::exchange(test::engine().session().roads().sharedDevices, this)) {}
    ~HeldSharedLookup() override { test::engine().session().roads().sharedDevices = previous_; }
    void sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) override {
        asked.push_back(buildingId);
        // Holds one callback. A second request would replace the first, which would then never be
        // answered.
        pending = std::move(done);
    }
    std::vector<std::int64_t> asked;
    std::function<void(std::optional<Json>)> pending;

private:
    SharedDevicesLookup* previous_;
};

TEST_F(FtpOverUdp, TheDatabaseUploadWaitsForTheSharedItemsBoards) {
    auto& am = test::engine().services().authenticationManagement;
    // The version passed below is the server's own 12, so the forced update is what starts the
    // upload.
    am.services().forceDbUpdate = [] { return true; };
    am.services().forceDbUpdateDone = [] {};
    am.services().schedule = [](int, std::function<void()> fn) { fn(); };
    std::vector<QString> uploaded;
    QObject scope;  // the listener goes with the test
    QObject::connect(&am, &AuthenticationManagement::databaseUploaded, &scope,
                     [&](const QString& uid) { uploaded.push_back(uid); });
    HeldSharedLookup lookup;

    am.checkVersion(12, *main);
    // The question is asked inside checkVersion, because the schedule hook runs its step at once.
    ASSERT_EQ(lookup.asked, std::vector<std::int64_t>{home->id});
    QCoreApplication::processEvents();
    EXPECT_EQ(ftpMain->board().startsSeen, 0);  // nothing goes out before the answer

    // Shared item 77 names device 20, and the devices list gives that device's uid. The same uid
    // must appear under "shd" in the uploaded database.
    const Json answer = Json::parse(R"({"sharedItems":[{"id":77,"building_device_id":20,
        "devices":[{"id":20,"uid":"5ha4ed00b0a4d0000000005a","pk":"abcdefabcdefabcd"}]}]})");
    lookup.pending(answer);
    ASSERT_TRUE(runUntil([&] { return !uploaded.empty(); }, 10));
    // Drops the closing zero byte, which is not part of the JSON.
    const Json db = Json::parse(ftpMain->board().files["/0:/db.json"].chopped(1).toStdString());
    ASSERT_EQ(db["sharedItems"].size(), 1u);
    EXPECT_EQ(db["sharedItems"][0]["shd"]["uid"], "5ha4ed00b0a4d0000000005a");
}

TEST_F(FtpOverUdp, CancellingAnUploadReportsItAndFreesThePath) {
    auto& am = test::engine().services().authenticationManagement;
    // Calling an empty std::function throws, so the hook is checked before it is used.
    ASSERT_TRUE(am.services().cancelUpload);
    // The board leaves the start unanswered, which keeps the transfer open long enough to be
    // cancelled.
    ftpMain->board().config().answerStart = false;
    std::vector<int> done;
    FTP up(transfers, *main);
    ASSERT_TRUE(up.send(true, "/0:/db.json", "db", [&](int r) { done.push_back(r); }));
    am.services().cancelUpload(*main, "/0:/db.json");
    // Checked without waiting: the callback runs inside cancelUpload. The board hears of it over
    // the socket, so its counter below needs a wait.
    EXPECT_EQ(done, std::vector<int>{kFtpCancelled});
    EXPECT_FALSE(am.services().uploadPending(*main, "/0:/db.json"));
    EXPECT_TRUE(waitFor([&] { return ftpMain->board().cancelsSeen == 1; }));
}

TEST_F(FtpOverUdp, ATransferEndsWhenItsBoardLeavesTheUserRecord) {
    ftpMain->board().config().answerStart = false;
    std::vector<int> done;
    FTP up(transfers, *main);
    ASSERT_TRUE(up.send(true, "/x", "x", [&](int r) { done.push_back(r); }));
    // A record without the board: the transfer ends, cancelled.
    auto kept = std::make_shared<User>();
    // The user stays the same and the buildings differ, so the missing board is what ends the
    // transfer.
    kept->id = user->id;
    auto building = std::make_unique<Building>(QStringLiteral("Other"), 99);
    building->devices.push_back(std::make_unique<KnxDevice>(1, 1, QStringLiteral("other")));
    kept->buildings.push_back(std::move(building));
    test::engine().auth().setUser(kept);
    // The callback has already run by the time setUser returns.
    EXPECT_EQ(done, std::vector<int>{kFtpCancelled});
    EXPECT_TRUE(transfers.items().empty());
    test::engine().auth().setUser(user);
}

TEST_F(FtpOverUdp, AForcedUpdateUploadsEvenWhenTheVersionsAgreeAndOnlyOnceAtATime) {
    auto& am = test::engine().services().authenticationManagement;
    bool forced = true;
    am.services().forceDbUpdate = [&] { return forced; };
    // Clearing the flag here lets the check on forced below prove that the hook was called.
    am.services().forceDbUpdateDone = [&] { forced = false; };
    am.services().schedule = [](int, std::function<void()> fn) { fn(); };
    std::vector<QString> uploaded;
    QObject scope;  // the listener goes with the test
    QObject::connect(&am, &AuthenticationManagement::databaseUploaded, &scope,
                     [&](const QString& uid) { uploaded.push_back(uid); });

    am.checkVersion(main->dv, *main);
    am.checkVersion(main->dv, *main);  // the first upload is still running
    // Only the main board of a building with one gets a database.
    am.checkVersion(0, *second);
    ASSERT_TRUE(runUntil([&] { return !uploaded.empty(); }, 10));
    EXPECT_EQ(uploaded, std::vector<QString>{main->uid});
    EXPECT_FALSE(forced);
    // Three calls to checkVersion lead to one start: the repeat was absorbed, and the second board
    // was turned down even though an update was forced.
    EXPECT_EQ(ftpMain->board().startsSeen, 1);
    EXPECT_EQ(ftpSecond->board().startsSeen, 0);
    EXPECT_EQ(ftpMain->board().files["/0:/db.json"], board_db::databaseBytes(*home, *main) + QByteArray(1, '\0'));
}

}  // namespace
