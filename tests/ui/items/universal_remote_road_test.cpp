// The universal remote transmitter against the board peer, on the local road
// and through the broker: a press is confirmed (com 12), a long raw code the
// board lacks is asked for (com 6) and taken from the store answer's file,
// learning is answered and a capture in pieces reaches the learning
// handler, a state request brings the last air-conditioner code's state and
// the room temperature, the key dialog presses and learns a key from the
// board's capture, and a tap sends the full-state request and the
// remotes list before the list screen opens.
#include "ui/items/items_on_both_roads.h"

#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "peers/board_remote.h"
#include "support/world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_progress_view.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <QObject>

namespace mahal::test {
namespace {

class RemoteOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        ir = add<UniversalIRRemote>(ItemTypes::UniversalIRRemote, 161, QStringLiteral("IR"));
        ASSERT_TRUE(ir);
        remote = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 161, QStringLiteral("TV"));
        remote->id = QStringLiteral("2345678");
        remote->isRaw = true;
        remote->freq = 38000;
        // The remotes' file transfer stands in for the road's: what the item
        // sends as "/0:/rawRemote" is handed to the board as taken.
        saved = remoteFileTransfer(mahal::test::engine().session());
        auto& t = remoteFileTransfer(mahal::test::engine().session());
        t.busy = [](const KnxDevice&, const QString&) { return false; };
        t.send = [this](KnxDevice&, const QString& path, const QByteArray& bytes, std::function<void(int)> done) {
            peerA->logic()->storeFile(path.toStdString(), bytes + QByteArray(1, '\0'));
            ++files;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done(0); }, Qt::QueuedConnection);
            return true;
        };
    }
    void TearDown() override {
        remoteFileTransfer(mahal::test::engine().session()) = saved;
        ItemsOnBothRoads::TearDown();
    }

    // Report packets the board peer's transmitter makes, sent on the road.
    void sendRemoteReports(const std::function<std::vector<Json>(BoardRemote&)>& make) {
        sendItemReport(peerA->logic()->remoteReports(make));
    }

    std::shared_ptr<UniversalIRRemote> ir;
    std::shared_ptr<URRemote> remote;
    BoardFileTransfer saved;
    int files = 0;
};

std::vector<std::int64_t> rawCode(std::size_t n) {
    std::vector<std::int64_t> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(i % 2 ? 560 : 1690);
    return v;
}

TEST_P(RemoteOnBothRoads, APressIsConfirmedAndALongCodeIsTakenFromTheFileTheBoardAskedFor) {
    logIn();
    std::vector<int> progress;
    QObject::connect(ir.get(), &UniversalRemote::progressChanged, [&](int p) { progress.push_back(p); });

    ir->sendCode(*remote, {1, 2, 3}, false, {.keyId = 5, .v = 1});
    ASSERT_TRUE(waitFor([&] { return ir->progress == UniversalRemote::Confirmed; }));

    // A raw code of 150 values goes by key; the board lacks it and asks.
    ir->sendCode(*remote, rawCode(150), true, {.keyId = 9, .v = 2});
    ASSERT_TRUE(waitFor([&] { return files == 1; })) << "the store answer";
    ASSERT_TRUE(waitFor([&] { return ir->queue.size() == 1; })) << "the stored code left the queue";
    EXPECT_EQ(ir->queue.front()["keyId"], 5);
    EXPECT_TRUE(peerA->logic()->remoteReports([](BoardRemote& b) {
        return b.holds("9:2") ? std::vector<Json>{Json::object()} : std::vector<Json>{};
    }).size() == 1) << "the board keeps the code";

    // The next press by key is sent from the board's copy.
    progress.clear();
    ir->sendCode(*remote, rawCode(150), true, {.keyId = 9, .v = 2});
    ASSERT_TRUE(waitFor([&] { return ir->progress == UniversalRemote::Confirmed; }));
    EXPECT_EQ(files, 1) << "no second file";
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
}

TEST_P(RemoteOnBothRoads, LearningACaptureInPiecesAndTheAirConditionersState) {
    logIn();
    QObject owner;
    std::vector<bool> learnReplies;
    std::vector<std::vector<std::int64_t>> captures;
    ir->onCaptured.set(&owner, [&](const Json& d, const std::vector<std::int64_t>& code) {
        EXPECT_EQ(d["freq"], 38000);
        captures.push_back(code);
    });
    ASSERT_TRUE(ir->setLearn(*remote, true, true, &owner, [&](const Json& r) { learnReplies.push_back(r["enable"] == true); }));
    ASSERT_TRUE(waitFor([&] { return !learnReplies.empty(); }));
    EXPECT_EQ(learnReplies, std::vector<bool>{true});

    const auto code = rawCode(90);
    sendRemoteReports([&](BoardRemote& b) { return b.captureReports(161, code, 3); });
    ASSERT_TRUE(waitFor([&] { return !captures.empty(); }));
    EXPECT_EQ(captures, std::vector<std::vector<std::int64_t>>{code});

    std::vector<Json> states;
    ir->onAcState.set(&owner, [&](const Json& ac) { states.push_back(ac); });
    ir->sendCode(*remote, {7, 7}, false, {.ac = true, .remoteId = 2345678, .fan = 2, .mode = 1, .temp = 25});
    ir->sendURRemoteStateRequest(2345678);
    ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states[0]["temp"], 25);
    EXPECT_EQ(states[0]["fan"], 2);
    EXPECT_EQ(ir->temperature, 24) << "23.4 rounded up";

    ASSERT_TRUE(ir->setLearn(*remote, false, true, &owner, [&](const Json& r) { learnReplies.push_back(r["enable"] == true); }));
    ASSERT_TRUE(waitFor([&] { return learnReplies.size() == 2; }));
    EXPECT_FALSE(learnReplies[1]);
}

TEST_P(RemoteOnBothRoads, TheKeyDialogPressesAndLearnsAKeyFromTheBoardsCapture) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    URRow row;
    row.layouts = {URLayout::fromType(URLayouts::Power), URLayout::fromType(URLayouts::Volume)};
    row.layouts[1].keys[0].data = {9000, 4500, 560};
    remote->rows = {row};
    remote->isRaw = false;
    building->remotes->remotes.push_back(remote);
    auto* keys = host.open<IRRemoteDialog>(host.app->context(), ir.get(), remote, *building);
    ASSERT_NE(keys, nullptr);
    auto boardLearning = [&] {
        bool on = false;
        peerA->logic()->remoteReports([&](BoardRemote& b) {
            on = b.learning(161);
            return std::vector<Json>{};
        });
        return on;
    };

    // A learned key: the board's com 12 turns the indicator to its check.
    QTest::mouseClick(keys->groups()[1]->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return keys->progressView()->shown() == UniversalRemote::Confirmed; }));

    // The empty Power key: learning on, with deep learning, then the capture.
    QTest::mouseClick(keys->groups()[0]->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return host.app->findChild<URRemoteButtonEditDialog*>() != nullptr; }));
    auto* learn = host.app->findChild<URRemoteButtonEditDialog*>();
    EXPECT_TRUE(boardLearning());
    EXPECT_TRUE(learn->learning());
    const auto code = rawCode(90);
    sendRemoteReports([&](BoardRemote& b) { return b.captureReports(161, code, 3); });
    ASSERT_TRUE(waitFor([&] { return !learn->learning(); }));
    URKey& power = remote->rows[0].layouts[0].keys[0];
    EXPECT_EQ(power.data, code);
    EXPECT_EQ(power.v, 1);
    EXPECT_TRUE(remote->isRaw) << "the capture fixed the format";
    EXPECT_EQ(learn->status()->text(), "Code defined");

    // Escape closes it and learning ends on the board.
    QTest::keyClick(learn, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !boardLearning(); }));
    EXPECT_EQ(host.stack().depth(), 1) << "the key dialog stays";
}

TEST_P(RemoteOnBothRoads, ATapAsksTheStateAndSendsTheRemotesListThenOpensTheList) {
    logIn();
    installRemoteListScreens(mahal::test::shell());  // as the shell's start does
    ASSERT_TRUE(universalRemoteRoads(mahal::test::engine().session()).openRemoteList);
    auto savedRoads = universalRemoteRoads(mahal::test::engine().session());
    int opened = 0;
    universalRemoteRoads(mahal::test::engine().session()).openRemoteList = [&](UniversalRemote& item, QObject*) {
        EXPECT_EQ(&item, ir.get());
        ++opened;
    };
    building->remotes->remotes.push_back(remote);
    building->remotes->remotes.push_back(std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 999));
    ir->onClick(nullptr);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(waitFor([&] {
        return !peerA->logic()->remoteReports([](BoardRemote& b) {
            std::vector<Json> out;
            for (const auto& id : b.remotesOf(161)) out.push_back(id);
            return out;
        }).empty();
    }));
    EXPECT_EQ(peerA->logic()->remoteReports([](BoardRemote& b) {
        std::vector<Json> out;
        for (const auto& id : b.remotesOf(161)) out.push_back(id);
        return out;
    }), Json::array({"2345678"}));
    universalRemoteRoads(mahal::test::engine().session()) = savedRoads;
}

INSTANTIATE_TEST_SUITE_P(Roads, RemoteOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
