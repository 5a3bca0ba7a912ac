#pragma once
// A stair's configuration kept on the account server: the start and end
// sensors, the type, the number of steps and the first output. It reaches
// the board through the building's data, not by telegram.
//
// save() sends the five values as texts; on the server's "ok" it writes
// them into the stair's options (its other keys stay), stores the user and
// synchronises, and answers once the synchronisation has ended. Every
// other answer leaves the model as it was.
#include "core/json_fwd.h"
#include "model/items/lighting/stair/stair.h"
#include "services/account_client.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mahal {

struct StairSettings {
    std::int64_t startSensorId = 0;
    std::int64_t endSensorId = 0;
    StairType type = StairType::dim;
    std::int64_t stairCount = 0;
    std::int64_t startOn = 0;

    // {"start_sensor_id", "end_sensor_id", "type", "stair_count", "start_on"},
    // every value a text.
    Json body() const;
    // Whether it may be sent: both sensors, at least one step, a first
    // output above 0.
    bool complete() const { return startSensorId != 0 && endSensorId != 0 && stairCount >= 1 && startOn > 0; }
};

enum class StairSaveOutcome {
    Saved,    // the server took it; the reloaded user still holds the stair
    Refused,  // the server answered something other than "ok"
    Failed,   // no answer, or one that is not a JSON object (already told)
    Gone,     // taken, but the reloaded user no longer holds the building or the stair
};

namespace stair_settings {

// The request (the item id as the URL's last segment, the body as JSON with
// the bearer token) goes with account; the stair is looked up, stored and
// synchronised in its login's user.
void save(const AccountClient& account, std::int64_t buildingId, std::int64_t itemId, const StairSettings& settings,
          std::function<void(StairSaveOutcome)> done);

}  // namespace stair_settings
}  // namespace mahal
