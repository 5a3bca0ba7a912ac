/*
 * Looks a panel up by its ids and requests its verification code from the account server.
 */
#include "ui/items/security/security_page_parts.h"

#include "core/json.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/session.h"
#include "model/user.h"
#include "services/account_client.h"
#include "ui/context/shell_context.h"

namespace mahal {

// Null covers no login, an unknown building and an unknown panel alike. The first item with the id
// settles it: if that is not a panel, the cast yields null and the search ends.
std::shared_ptr<Security> findSecurityPanel(const Session& session, std::int64_t buildingId, std::int64_t panelId) {
    const User* me = session.user();
    Building* b = me ? me->findBuilding(buildingId) : nullptr;
    if (!b) return nullptr;
    for (const auto& item : b->items)
        if (item && item->id == panelId) return std::dynamic_pointer_cast<Security>(item);
    return nullptr;
}

void requestSecurityVerification(ShellContext& ctx, const std::shared_ptr<Security>& panel,
                                 std::function<void()> onOk) {
    Building* building = panel ? panel->getBuilding() : nullptr;
    if (!building) return;
    ApiManager api = ctx.account().request(Urls::changeSecurityPasswordVerification);
    // Both ids travel as decimal strings, so building 12 is sent as "12" and not as a number.
    api.parameters =
        Json{{"building_id", toStd(QString::number(building->id))}, {"security_id", toStd(QString::number(panel->id))}};
    api.connect([onOk = std::move(onOk)](const QString& reply) {
        // The object test stands before value(), which works only on a JSON object.
        const std::optional<Json> j = parseJson(reply);
        if (!j || !j->is_object() || j->value("msg", Json()) != "ok") return;  // the request's own messages said why
        if (onOk) onOk();
    });
}

}  // namespace mahal
