#include "ui/items/security/security_page_parts.h"

#include "model/building.h"
#include "model/items/security/security.h"
#include "model/session.h"
#include "model/user.h"

namespace mahal {

std::shared_ptr<Security> findSecurityPanel(const Session& session, std::int64_t buildingId, std::int64_t panelId) {
    const User* me = session.user();
    Building* b = me ? me->findBuilding(buildingId) : nullptr;
    if (!b) return nullptr;
    for (const auto& item : b->items)
        if (item && item->id == panelId) return std::dynamic_pointer_cast<Security>(item);
    return nullptr;
}

}  // namespace mahal
