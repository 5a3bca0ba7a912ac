/*
 * Gives a session its account-side services: it enters itself in the session's roads, passes
 * synchronisation, navigation and logout on to Auth, and fetches shared-item boards with a request
 * of its own. installOnce() sets the entries and the destructor takes them back.
 */
#include "services/account_services.h"
#include "core/json.h"
#include "services/navigator.h"

#include "core/log/categories.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/building_store_services.h"
#include "model/session.h"

namespace mahal {

AccountServices::AccountServices(Auth& auth, UserMessages& messages)
    : auth_(auth), messages_(messages), stores_(auth, messages) {}

AccountServices::~AccountServices() {
    // The session is used here, so it must outlive this object once installed. A road is cleared
    // only if it still points here, which leaves a later replacement in place.
    if (!installedOn_) return;
    ModelRoads& roads = installedOn_->roads();
    if (roads.sessionServices == this) roads.sessionServices = nullptr;
    if (roads.sharedDevices == this) roads.sharedDevices = nullptr;
}

void AccountServices::installOnce(Session& session) {
    if (installedOn_) return;
    installedOn_ = &session;
    session.roads().sessionServices = this;
    session.roads().sharedDevices = this;
    stores_.installOnce(session);
}

void AccountServices::synchronize(std::function<void()> onDone) { auth_.synchronize(std::move(onDone)); }

void AccountServices::navigateToDashboard() { auth_.navigate(routes::dashboard); }

void AccountServices::logout() { auth_.logout(); }

void AccountServices::sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) {
    ApiManager api(auth_, messages_, Urls::getSharedItemDevices);
    api.connect({false, QString::number(buildingId)}, [done](const QString& reply) {
        const auto j = parseJson(reply);
        // A failed request arrives as an empty text, so it ends here as nullopt too.
        if (!j || !j->is_object()) {
            qCInfo(lcServices) << "shared-item boards: no readable reply";
            if (done) done(std::nullopt);
            return;
        }
        if (done) done(*j);
    });
}

}  // namespace mahal
