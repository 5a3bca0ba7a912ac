// The remotes' pictures: the icon table and the transmitters' pictures.
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/items/universal_remote/universal_remote.h"
#include "ui/items/universal_remote/remote_icon.h"
#include "support/world.h"
#include "ui/items/universal_remote/universal_remote_view.h"

#include <gtest/gtest.h>

namespace mahal {
namespace {

// Checks which picture a remote shows, first by icon number and then by transmitter type. The icon
// numbers count from 1, so names[n - 1] holds the file expected for number n: 1 gives TV.png and
// 19 gives RFRemote.png.
TEST(RemoteIcons, TheIconTableAndItsDefault) {
    const char* names[] = {"TV",        "TVBox",    "Projector",  "DVDPlayer", "DiscPlayer", "Remote",  "HomeTheater",
                           "SoundBar",  "AirConditioner", "TableLamp", "DeskLamp", "Chandelier", "Socket", "Switch",
                           "FanStand",  "Garage",   "Curtain_H_5", "Curtain_V_4", "RFRemote"};
    for (int n = 1; n <= 19; ++n)
        EXPECT_EQ(RemoteIcon(n).getImage(), QStringLiteral("assets/images/%1.png").arg(names[n - 1])) << n;
    // 0 and 20 lie just outside 1 to 19 and pin both edges of the table.
    for (int n : {0, 20, -3, 99}) EXPECT_EQ(RemoteIcon(n).image(), ImagesList::Remote) << n;
}

TEST(RemoteIcons, EachTransmitterShowsItsOwnPicture) {
    // Both items are made from this one record, so the item type given to make is what sets the
    // pictures apart.
    Item generic;
    generic.id = 5;
    auto ir = mahal::test::engine().families().make(ItemTypes::UniversalIRRemote, generic);
    auto rf = mahal::test::engine().families().make(ItemTypes::UniversalRFRemote, generic);
    EXPECT_EQ(UniversalRemoteView(ir).picture(), ImagesList::UniversalRemote);
    EXPECT_EQ(UniversalRemoteView(rf).picture(), ImagesList::RFRemote);
}

}  // namespace
}  // namespace mahal
