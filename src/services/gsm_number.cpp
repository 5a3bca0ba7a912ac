/*
 * Sends a GSM item's number to the account server and copies it into the local item once the
 * server confirms. The reply handler is the same whether the request goes through an installed
 * Request or ApiManager.
 */
#include "services/gsm_number.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/auth.h"

namespace mahal::gsm_number {

Request& request() {
    static Request r;
    return r;
}

void save(const AccountClient& account, std::int64_t buildingId, std::int64_t itemId, const QString& mobile,
          std::function<void(bool)> done) {
    Auth& auth = account.auth();
    // The handler keeps ids, not pointers, and looks everything up again, since the user, building
    // or item may be gone when the reply comes. auth is held by reference and must outlive the
    // request.
    auto taken = [&auth, buildingId, itemId, mobile, done](const QString& reply) {
        auto answer = [&done](bool ok) {
            if (done) done(ok);
        };
        const auto decoded = reply.isEmpty() ? std::nullopt : parseJson(reply);
        if (!decoded || !decoded->is_object() || decoded->value("msg", Json()) != Json("ok")) {
            qCInfo(lcServices) << "gsm" << itemId << ": the number was not taken";
            return answer(false);
        }
        User* user = auth.user();
        Building* building = user ? user->findBuilding(buildingId) : nullptr;
        auto* gsm = building ? dynamic_cast<Gsm*>(building->findItem(itemId)) : nullptr;
        // False here does not mean the server refused: it took the number, but no such GSM item is
        // left locally.
        if (!gsm) return answer(false);
        gsm->mobile = mobile;
        // Missing or non-object options get a fresh object, as setting a key on, say, an array
        // would throw.
        if (!gsm->options || !gsm->options->is_object()) gsm->options = std::make_shared<Json>(Json::object());
        (*gsm->options)["mobile"] = toStd(mobile);
        auth.save();
        answer(true);
    };
    if (request()) {
        request()(itemId, mobile, std::move(taken));
        return;
    }
    ApiManager api = account.request(Urls::editGsm);
    api.parameters = Json{{"id", toStd(QString::number(itemId))}, {"mobile", toStd(mobile)}};
    api.connect(std::move(taken));
}

}  // namespace mahal::gsm_number
