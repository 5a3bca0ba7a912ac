// The remote-code condition's editor against the board peer, on the local
// road and through the broker: without a code every transmitter learns
// (remote type "Both"), the first board's capture fills the record and
// ends learning on that board, and Ok ends it on the others; with a code
// nothing learns until "Remove code", and Escape then ends it everywhere.
#include "ui/items/items_on_both_roads.h"

#include "model/items/universal_remote/universal_remote.h"
#include "model/scenarios/conditions/remote_condition.h"
#include "peers/board_remote.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/scenarios/conditions/thermostat_remote_condition_dialogs.h"

#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class RemoteConditionOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        ir = add<UniversalIRRemote>(ItemTypes::UniversalIRRemote, 161, QStringLiteral("IR"));
        rf = add<UniversalRFRemote>(ItemTypes::UniversalRFRemote, 162, QStringLiteral("RF"));
        ASSERT_TRUE(ir && rf);
    }
    bool boardLearning(std::int64_t id) {
        bool on = false;
        peerA->logic()->remoteReports([&](BoardRemote& b) {
            on = b.learning(id);
            return std::vector<Json>{};
        });
        return on;
    }
    std::shared_ptr<UniversalIRRemote> ir;
    std::shared_ptr<UniversalRFRemote> rf;
};

TEST_P(RemoteConditionOnBothRoads, LearningOnEveryTransmitterEndsHoweverTheEditorCloses) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    auto record = std::make_shared<RemoteCondition>();
    int saves = 0;
    auto* d = host.open<RemoteConditionDialog>(
        test::shell(), record, [&](auto) { ++saves; }, *building);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(waitFor([&] { return boardLearning(161) && boardLearning(162); }));
    const std::vector<std::int64_t> code{9000, 4500, 560, 1690};
    sendItemReport(peerA->logic()->remoteReports([&](BoardRemote& b) { return b.captureReports(161, code, 2); }));
    ASSERT_TRUE(waitFor([&] { return !d->waiting(); }));
    EXPECT_EQ(record->data, code);
    ASSERT_TRUE(waitFor([&] { return !boardLearning(161); }));
    EXPECT_TRUE(boardLearning(162));
    DialogHost::settle();
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !boardLearning(162); }));
    EXPECT_EQ(saves, 1);

    // With a code: nothing learns until the code is removed.
    auto* again = host.open<RemoteConditionDialog>(
        test::shell(), record, [&](auto) { ++saves; }, *building);
    ASSERT_NE(again, nullptr);
    QTest::qWait(0);
    EXPECT_FALSE(boardLearning(161) || boardLearning(162));
    QTest::mouseClick(again->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return boardLearning(161) && boardLearning(162); }));
    QTest::keyClick(again, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !boardLearning(161) && !boardLearning(162); }));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(record->data.empty());
}

INSTANTIATE_TEST_SUITE_P(Roads, RemoteConditionOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
