/*
 * Sends a stair's configuration to the account server and, once it is accepted, brings the local
 * user in line with it. The path is check, request, write into the options, store, synchronise,
 * answer. The stair is found again by its ids at each stage, because a synchronisation may replace
 * the objects.
 */
#include "services/stair_settings.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/auth.h"

namespace mahal {

Json StairSettings::body() const {
    Json j = Json::object();
    j["start_sensor_id"] = std::to_string(startSensorId);
    j["end_sensor_id"] = std::to_string(endSensorId);
    j["type"] = toStd(stairTypeName(type));
    j["stair_count"] = std::to_string(stairCount);
    j["start_on"] = std::to_string(startOn);
    return j;
}

namespace stair_settings {

namespace {

// Gives null when the user, the building or the item is missing, and also when the item with this
// id is no Stair.
Item* stairNamed(Auth& auth, std::int64_t buildingId, std::int64_t itemId) {
    User* user = auth.user();
    Building* building = user ? user->findBuilding(buildingId) : nullptr;
    Item* item = building ? building->findItem(itemId) : nullptr;
    return dynamic_cast<Stair*>(item) ? item : nullptr;
}

}  // namespace

void save(const AccountClient& account, std::int64_t buildingId, std::int64_t itemId, const StairSettings& settings,
          std::function<void(StairSaveOutcome)> done) {
    Auth& auth = account.auth();
    auto answer = [done](StairSaveOutcome o) {
        if (done) done(o);
    };
    // Nothing is sent in this case: a stair count of 0, for example, is answered with Refused
    // straight away.
    if (!settings.complete()) {
        qCInfo(lcServices) << "stair" << itemId << ": an incomplete configuration is not sent";
        return answer(StairSaveOutcome::Refused);
    }
    auto taken = [&auth, buildingId, itemId, settings, answer](const QString& reply) {
        if (reply.isEmpty()) return answer(StairSaveOutcome::Failed);  // the request has said what failed
        const auto decoded = parseJson(reply);
        if (!decoded || !decoded->is_object()) {
            qCInfo(lcServices) << "stair" << itemId << ": the answer is no JSON object";
            return answer(StairSaveOutcome::Failed);
        }
        const auto msg = decoded->find("msg");
        if (msg == decoded->end() || !msg->is_string() || msg->get<std::string>() != "ok") {
            qCInfo(lcServices) << "stair" << itemId << ": the configuration was not taken";
            return answer(StairSaveOutcome::Refused);
        }
        // A stair that is gone by now doesn't stop the synchronisation below, whose end decides
        // between Saved and Gone.
        if (Item* stair = stairNamed(auth, buildingId, itemId)) {
            if (!stair->options || !stair->options->is_object())
                stair->options = std::make_shared<Json>(Json::object());
            Json& o = *stair->options;
            // The options hold numbers where the request held texts: a count of 12 was sent as
            // "12" and is kept here as 12. Only the type is a text in both.
            o["start_sensor_id"] = settings.startSensorId;
            o["end_sensor_id"] = settings.endSensorId;
            o["type"] = toStd(stairTypeName(settings.type));
            o["stair_count"] = settings.stairCount;
            o["start_on"] = settings.startOn;
            auth.save();
        }
        // Comes after the options are written and stored, so the new values are there even if
        // nothing can be reloaded.
        auth.synchronize({}, [&auth, buildingId, itemId, answer](bool) {
            // A synchronisation that could not run leaves the user as it was,
            // with the new options in it.
            answer(stairNamed(auth, buildingId, itemId) ? StairSaveOutcome::Saved : StairSaveOutcome::Gone);
        });
    };
    ApiManager api = account.request(Urls::editStair);
    api.parameters = settings.body();
    api.connect({.body = true, .urlParam = QString::number(itemId)}, std::move(taken));
}

}  // namespace stair_settings
}  // namespace mahal
