#pragma once
// Device items on board A of the two-road fixture: the board's version talks
// over the network itself, and add() makes an item of a family on it, in
// the fixture's building.
#include "unit/comm/board_roads_fixture.h"

#include "model/items/family_registry.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/world.h"

#include <QString>

#include <memory>

namespace mahal::test {

class ItemsOnBothRoads : public BoardOnBothRoads {
protected:
    void SetUp() override {
        BoardOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        auto version = std::make_shared<Version>();
        version->id = 1;
        version->communication_mode = VersionCommunicationMode::ip;
        mahal::test::engine().auth().user()->versions.push_back(version);
        boardA->version_id = 1;
    }

    void TearDown() override {
        if (GetParam() == Road::Broker) {
            EXPECT_EQ(peerA->count(2, 1), 0) << "an item telegram went on the local road";
        }
        BoardOnBothRoads::TearDown();
    }

    // An item of `kind` on board A, cast to its family's class (null when
    // the family makes another class).
    template <class T = Item>
    std::shared_ptr<T> add(ItemTypes kind, std::int64_t id, const QString& name, const Json& options = Json()) {
        Item generic;
        generic.id = id;
        generic.building_id = building->id;
        generic.device_id = boardA->id;
        generic.storedName = name;
        if (options.is_object() && !options.empty()) generic.options = std::make_shared<Json>(options);
        auto item = mahal::test::engine().families().make(kind, generic);
        building->items.push_back(item);
        return std::dynamic_pointer_cast<T>(item);
    }
};

}  // namespace mahal::test
