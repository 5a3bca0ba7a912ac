// The demo's television remote walked as a person does, on the local road
// and through the broker: the living room's pop-up (the demo's region)
// shows the remote's tile (the demo's stored remote, as the account server
// serves it), a tap opens its keys, a learned key is sent and the board
// peer's com 12 turns the indicator to its check, an empty key starts
// learning, the board's capture (the one the demo's board makes) fills it
// in the remote's format and raises its version, and closing the learning
// dialog turns learning off on the board.
#include "ui/items/items_on_both_roads.h"
#include "support/world.h"

#include "core/l10n/texts_remotes.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "peers/board_remote.h"
#include "support/model_support.h"
#include "support/world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/pages/region_dialog.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_progress_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/widgets/fit_text.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

constexpr std::int64_t kDemoBuilding = 101;
constexpr std::int64_t kDemoTransmitter = 1011;
const std::string kDemoTv = "1234567";

// A record of the demo's data: the building's entry of user.json, or the
// television among the remotes of families/universal_remote.json.
Json demoBuilding() {
    const Json user = Json::parse(readTestData("demo/user.json"));
    for (const Json& b : user.at("buildings"))
        if (b.at("id") == kDemoBuilding) return b;
    return Json();
}
Json demoTv() {
    const Json family = Json::parse(readTestData("demo/families/universal_remote.json"));
    for (const Json& r : family.at("remotes").at(std::to_string(kDemoBuilding)))
        if (r.at("id") == kDemoTv) return r;
    return Json();
}

class RemoteDemoWalk : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        const Json tvRecord = demoTv();
        ASSERT_TRUE(tvRecord.is_object()) << "the demo's television remote";
        tv = URRemote::fromJson(tvRecord);
        ASSERT_EQ(tv->itemId, kDemoTransmitter);
        // The demo's region and transmitter, in this world's building and on
        // its board A.
        const Json home = demoBuilding();
        for (const Json& r : home.at("regions"))
            if (r.at("id") == tv->regionId) region = Region::fromJson(r);
        ASSERT_TRUE(region) << "the remote's region is the demo's";
        region->allowed = true;
        building->regions.push_back(region);
        ir = add<UniversalIRRemote>(ItemTypes::UniversalIRRemote, kDemoTransmitter, QStringLiteral("IR"));
        ASSERT_TRUE(ir);
        ir->region_id = region->id;
        tv->buildingId = building->id;
        building->remotes->remotes.push_back(tv);
        // The board learns as the demo's does, its capture due at once.
        peerA->logic()->remoteReports([this](BoardRemote& b) {
            b.captureAfterLearnMs = std::chrono::milliseconds(0);
            b.decodedCaptures = {tv->itemId};
            return std::vector<Json>{};
        });
    }

    bool boardLearning() {
        bool on = false;
        peerA->logic()->remoteReports([&](BoardRemote& b) {
            on = b.learning(kDemoTransmitter);
            return std::vector<Json>{};
        });
        return on;
    }

    std::shared_ptr<URRemote> tv;
    std::shared_ptr<Region> region;
    std::shared_ptr<UniversalIRRemote> ir;
};

TEST_P(RemoteDemoWalk, TheTelevisionFromTheRegionPopUpSendsAKeyAndLearnsAnEmptyOne) {
    logIn();
    DialogHost host({1024, 700}, Language::Fa);

    // The living room's pop-up holds the television's tile.
    auto* popUp = host.open<RegionDialog>(test::shell(), region, *building);
    ASSERT_NE(popUp, nullptr);
    URRemoteView* tile = nullptr;
    for (auto* t : popUp->findChildren<URRemoteView*>())
        if (t->property("remoteId").toString() == tv->id) tile = t;
    ASSERT_NE(tile, nullptr) << "the television's tile";
    EXPECT_EQ(tile->nameLabel()->text(), tv->name);
    QTest::mouseClick(tile->button(), Qt::LeftButton);
    DialogHost::settle();
    auto* keys = qobject_cast<IRRemoteDialog*>(host.stack().top());
    ASSERT_NE(keys, nullptr) << "the tap opens the remote's keys";
    EXPECT_EQ(keys->titleLabel()->text(), tv->name);

    // Power is learned in the demo: the press goes out and the board's
    // com 12 shows the check. (Every report of the item rebuilds the keys:
    // a key is looked up again for each press.)
    const auto key = [&](const char* kind) -> QWidget* {
        for (URLayoutView* g : keys->groups())
            if (g->property("kind").toString() == QLatin1String(kind)) return g->buttons()[0];
        return nullptr;
    };
    ASSERT_TRUE(key("Power") && key("Mute"));
    ASSERT_FALSE(tv->rows[0].layouts[0].keys[0].data.empty());
    QTest::mouseClick(key("Power"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return keys->progressView()->shown() == UniversalRemote::Confirmed; }));

    // Mute is the demo's empty key: a press starts learning on the board
    // and the learning dialog opens once the board confirms.
    URKey* muteKey = nullptr;
    for (URRow& row : tv->rows)
        for (URLayout& l : row.layouts)
            if (l.kind == URLayouts::Mute) muteKey = &l.keys[0];
    ASSERT_TRUE(muteKey && muteKey->data.empty());
    const std::int64_t before = muteKey->v;
    QTest::mouseClick(key("Mute"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return host.app->findChild<URRemoteButtonEditDialog*>() != nullptr; }));
    auto* learn = host.app->findChild<URRemoteButtonEditDialog*>();
    EXPECT_TRUE(boardLearning());
    EXPECT_TRUE(learn->learning());

    // The capture the demo's board makes while learning (decoded, as the
    // television is), at once rather than a few seconds on, fills the key.
    const Json captured = peerA->logic()->remoteReports([](BoardRemote& b) { return b.dueReports(); });
    ASSERT_EQ(captured.size(), 1u);
    const auto code = captured[0]["data"]["data"].get<std::vector<std::int64_t>>();
    sendItemReport(captured);
    ASSERT_TRUE(waitFor([&] { return !learn->learning(); }));
    EXPECT_EQ(muteKey->data, code);
    EXPECT_FALSE(tv->isRaw) << "no snackbar: the capture is in the remote's format";
    EXPECT_EQ(muteKey->v, before + 1);
    EXPECT_EQ(learn->status()->text(), AppLocalizations::current().text(texts::learnHasCode));

    // Closing it ends learning on the board; the keys stay open.
    QTest::mouseClick(learn->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !boardLearning(); }));
    EXPECT_EQ(host.stack().top(), keys);
}

INSTANTIATE_TEST_SUITE_P(Roads, RemoteDemoWalk, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
