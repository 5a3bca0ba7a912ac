/*
 * Registers the security panel kind and routes three types of main board reply to it. The handler
 * takes the building from the replying board and passes the reply's body to that building's first
 * panel.
 */
#include "model/building.h"
#include "core/json.h"
#include "model/items/family_registry.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "model/model_error.h"

MAHAL_FAMILY(security) {
    // The main board's alarm-panel replies go to the building's first panel.
    auto toPanel = [](const BoardReply& reply) {
        const Json& body = reply.requireObject();
        Building* building = reply.board.building;
        const auto panels = building ? building->getSecurities() : std::vector<Item*>{};
        // A board without a building gives the same empty list as a building without panels, so
        // both end here and front() always has an element.
        if (panels.empty()) throw ModelError("building has no security panel");
        panels.front()->onUpdateItem(body);
    };
    registry.add({.name = QStringLiteral("security panel"),
                  .kinds = {ItemTypes::Security},
                  .make = makeItem<Security>,
                  .replies = {{.types = {CommandTypes::COMM_SYS_SET_SECURITY, CommandTypes::COMM_SYS_CHECK_SECURITY,
                                         CommandTypes::COMM_SYS_CHANGE_PIN},
                               .handler = toPanel,
                               .from = ReplyRoutes::From::MainBoard}}});
}
