#include "services/account_services.h"
#include "core/json.h"
#include "services/navigator.h"

#include "core/log/categories.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/building_store_services.h"

namespace mahal {

AccountServices& AccountServices::install() {
    static AccountServices* services = [] {
        auto* s = new AccountServices();  // lives for the process
        SessionServices::install(s);
        SharedDevicesLookup::install(s);
        BuildingStoreServices::install();
        return s;
    }();
    return *services;
}

void AccountServices::synchronize(std::function<void()> onDone) { Auth::instance().synchronize(std::move(onDone)); }

void AccountServices::navigateToDashboard() { Auth::instance().navigate(routes::dashboard); }

void AccountServices::logout() { Auth::instance().logout(); }

void AccountServices::sharedItemDevices(std::int64_t buildingId, std::function<void(std::optional<Json>)> done) {
    ApiManager api(Urls::getSharedItemDevices);
    api.connect({false, QString::number(buildingId)}, [done](const QString& reply) {
        const auto j = parseJson(reply);
        if (!j || !j->is_object()) {
            qCInfo(lcServices) << "shared-item boards: no readable reply";
            if (done) done(std::nullopt);
            return;
        }
        if (done) done(*j);
    });
}

}  // namespace mahal
