// A tap on an item's main view against the board peer, on the local road
// and through the broker: one bridge command with one packet reaches the
// board, nothing changes in the model until the board reports, and the
// view redraws once on that report.
#include "ui/items/items_on_both_roads.h"

#include "model/items/family_registry.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/user.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_child.h"
#include "ui/items/item_view_registry.h"
#include "support/world.h"

#include <QTest>

namespace mahal::test {
namespace {

class ItemOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        dimmer = add<Dimmer>(ItemTypes::DIM_LIGHT, 103, QStringLiteral("Hall"));
        ASSERT_NE(dimmer, nullptr);
    }

    // The bridge commands the board has received, as their packets.
    std::vector<Json> telegramsReceived() const {
        std::vector<Json> out;
        if (GetParam() == Road::Local) {
            for (const PeerFrame& f : peerA->frames())
                if (f.decoded.ok && f.decoded.group == 2 && f.decoded.command == 1)
                    out.push_back(Json::parse(f.decoded.json)["packets"]);
        } else {
            for (const auto& f : brokerPeer->frames())
                if (f.group() == 2 && f.command() == 1) out.push_back(Json(f.body())["packets"]);
        }
        return out;
    }

    std::shared_ptr<Dimmer> dimmer;
};

TEST_P(ItemOnBothRoads, ATapSendsOnePacketAndTheViewRedrawsOnceOnTheReport) {
    logIn();
    std::unique_ptr<QWidget> widget(mahal::test::shell().itemViews->makeView(dimmer, nullptr));
    auto* view = dynamic_cast<ItemMainView*>(widget.get());
    ASSERT_NE(view, nullptr);
    view->resize(120, 120);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(waitFor([&] { return true; }, 200));  // the login's own traffic settles
    const std::size_t before = telegramsReceived().size();
    const int redraws = view->child()->refreshCount();

    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    // Nothing in the model has changed; the tap's own refresh only.
    EXPECT_EQ(dimmer->st(), 0);
    EXPECT_EQ(view->child()->refreshCount(), redraws + 1);

    ASSERT_TRUE(waitFor([&] { return dimmer->st() == 1; }, 15000));
    EXPECT_EQ(dimmer->br, 50);
    EXPECT_EQ(view->child()->refreshCount(), redraws + 2);
    const std::vector<Json> received = telegramsReceived();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back(), Json::parse(R"([{"id":103,"com":2,"st":1,"br":50}])"));
    // No second report is on its way: still one redraw for the one report.
    QTest::qWait(300);
    EXPECT_EQ(view->child()->refreshCount(), redraws + 2);
}

INSTANTIATE_TEST_SUITE_P(Roads, ItemOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
