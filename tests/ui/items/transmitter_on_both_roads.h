#pragma once
// An infrared transmitter, item 161, on board A of the two-road fixture, and
// what its tests read of the board peer's transmitter.
#include "ui/items/items_on_both_roads.h"

#include "model/items/universal_remote/universal_remote.h"
#include "peers/board_remote.h"

#include <functional>

namespace mahal::test {

class TransmitterOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        ir = add<UniversalIRRemote>(ItemTypes::UniversalIRRemote, 161, QStringLiteral("IR"));
        ASSERT_TRUE(ir);
    }

    // Reads the board's transmitters under the board logic's lock.
    template <class T>
    T onBoard(const std::function<T(BoardRemote&)>& read) {
        T out{};
        peerA->logic()->remoteReports([&](BoardRemote& b) {
            out = read(b);
            return std::vector<Json>{};
        });
        return out;
    }
    bool boardLearning() { return onBoard<bool>([](BoardRemote& b) { return b.learning(161); }); }

    std::shared_ptr<UniversalIRRemote> ir;
};

}  // namespace mahal::test
