// Recording a scene against the board peer, on the local road and through
// the broker: while the building records, taps and slides on lights and a
// thermostat and two presses of one universal remote reach no board; the
// scene keeps one packet per item and command and every remote press in
// order; the tiles show the preview and the recording's mark; the boards'
// item reports are ignored.
#include "ui/items/items_on_both_roads.h"

#include "core/l10n/localization.h"
#include "model/command_sender.h"
#include "model/items/climate/th_control/th_control.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/swl/swl.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/scenarios/scenario.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/telegrams/telegram_command.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/climate/th_control/th_control_dialog.h"
#include "ui/items/lighting/dimmer/dimmer_dialog.h"
#include "ui/items/lighting/light_face.h"
#include "ui/widgets/arc_slider.h"
#include "support/world.h"

#include <QAbstractButton>
#include <QTest>

namespace mahal::test {
namespace {

class SceneRecordingOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        dimmer = add<Dimmer>(ItemTypes::DIM_LIGHT, 103, QStringLiteral("Hall"));
        swl = add<Swl>(ItemTypes::SW_LIGHT, 104, QStringLiteral("Lamp"));
        thermostat = add<THControl>(ItemTypes::THControl, 105, QStringLiteral("Heat"), Json{{"type", "both"}});
        remote = add<UniversalRemote>(ItemTypes::UniversalIRRemote, 106, QStringLiteral("TV"));
        ASSERT_TRUE(dimmer && swl && thermostat && remote);
        peerA->setItemState(104, Json{{"id", 104}, {"st", 0}});
        // One scene on the board, so that its list answer shows when the
        // board's frames sent before it have been handled.
        peerA->logic()->storeSceneFile("/0:/Scenes/9", R"({"id":"9","name":"x"})");
    }

    // Board telegrams the board received on either road.
    int telegramsAtBoard() const {
        return peerA->count(2, 1) + (brokerPeer ? brokerPeer->framesOf(2, 1) : 0);
    }

    std::shared_ptr<Dimmer> dimmer;
    std::shared_ptr<Swl> swl;
    std::shared_ptr<THControl> thermostat;
    std::shared_ptr<UniversalRemote> remote;
};

std::vector<std::string> dumps(const Scenario& s) {
    std::vector<std::string> out;
    for (const Json& p : s.packets) out.push_back(dumpCompact(p));
    return out;
}

TEST_P(SceneRecordingOnBothRoads, TheBuildingsControlsFillTheSceneAndNoBoardHearsThem) {
    logIn();
    building->scenarioMode = true;
    building->recordingScenario = std::make_shared<Scenario>();
    const Scenario& scene = *building->recordingScenario;
    const int before = telegramsAtBoard();

    DialogHost host({1024, 700}, Language::En);
    std::unique_ptr<QWidget> lamp(host.app->context().itemViews->makeView(swl, host.page()));
    auto* lampView = dynamic_cast<ItemMainView*>(lamp.get());
    ASSERT_NE(lampView, nullptr);
    lampView->resize(160, 160);
    lampView->show();
    EXPECT_FALSE(heldByRecording(*swl));

    // Two taps on the lamp: on, then (from the preview) off; one packet stays.
    QTest::mouseClick(lampView, Qt::LeftButton);
    EXPECT_EQ(swl->st(), 1) << "the preview";
    EXPECT_TRUE(heldByRecording(*swl));
    ASSERT_NE(lampView->cancelBadge(), nullptr);
    EXPECT_TRUE(lampView->cancelBadge()->isVisible()) << "the recording's mark";
    QTest::mouseClick(lampView, Qt::LeftButton);
    EXPECT_EQ(swl->st(), 0);

    // A slide in the dimmer's dialog.
    auto* dimmerDialog = openDimmerDialog(host.app->context(), host.page(), dimmer);
    ASSERT_NE(dimmerDialog, nullptr);
    DialogHost::settle();
    ArcSlider* arc = dimmerDialog->findChild<LightFace*>()->slider();
    const QPoint end = arc->pointFor(80).toPoint();
    QTest::mousePress(arc, Qt::LeftButton, {}, arc->pointFor(40).toPoint());
    QTest::mouseMove(arc, end);
    QTest::mouseRelease(arc, Qt::LeftButton, {}, end);
    EXPECT_EQ(dimmer->st(), 1);
    EXPECT_GT(dimmer->br, 40) << "the preview of the slide";
    host.stack().closeAll();
    DialogHost::settle();

    // The thermostat's output switched in its dialog.
    ItemDialog* thDialog = openTHControlDialog(host.app->context(), host.page(), thermostat);
    ASSERT_NE(thDialog, nullptr);
    DialogHost::settle();
    auto* output = thDialog->findChild<QAbstractButton*>(QStringLiteral("outputSwitch"));
    ASSERT_NE(output, nullptr);
    QTest::mouseClick(output, Qt::LeftButton);
    host.stack().closeAll();
    DialogHost::settle();

    // Two presses of the same remote key.
    for (int i = 0; i < 2; ++i)
        remote->sendTelegram(Json{{"id", 106}, {"com", 7}, {"remoteId", 1234567}, {"code", "POWER"}});

    const auto held = dumps(scene);
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0], R"({"id":104,"com":2,"st":0})");
    EXPECT_EQ(Json::parse(held[1])["id"], 103);
    EXPECT_EQ(Json::parse(held[2])["id"], 105);
    EXPECT_EQ(held[3], R"({"id":106,"com":7,"remoteId":1234567,"code":"POWER"})");
    EXPECT_EQ(held[4], held[3]);

    // The board reports the lamp on: ignored while recording. Its scene list,
    // asked after the report was sent, shows that the report was handled.
    sendItemReport(Json::array({Json{{"id", 104}, {"st", 1}}}));
    CommandSender::dispatch(*boardA, COMM_BR_GET_SCENE());
    ASSERT_TRUE(waitFor([&] { return building->scenarios.size() == 1; }, 15000));
    EXPECT_EQ(swl->st(), 0) << "the preview stays";
    EXPECT_EQ(telegramsAtBoard(), before) << "no telegram reached the board";
}

INSTANTIATE_TEST_SUITE_P(Roads, SceneRecordingOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
