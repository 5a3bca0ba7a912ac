/*
 * Answers group 1 system commands for clock, location, support cancellation and restart, and
 * records what it received in public fields. The clock is stored only as an offset to the
 * machine's time, so it keeps running after being set. An empty result covers unknown commands as
 * well as those that get no reply.
 */
#include "peers/board_system.h"

#include <ctime>

namespace mahal::test {

namespace {
std::int64_t systemField(const nlohmann::ordered_json& body, const char* key, std::int64_t fallback) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer()) return fallback;
    return body[key].get<std::int64_t>();
}
}  // namespace

// The offset is added before the split into fields, so day and month roll over correctly. Years
// count from 2000: tm_year 125 becomes 25.
BoardSystem::Json BoardSystem::timeBlock() const {
    const std::time_t now = std::time(nullptr) + std::time_t(clockOffset);
    std::tm t{};
    localtime_r(&now, &t);
    return {{"year", t.tm_year + 1900 - 2000}, {"month", t.tm_mon + 1}, {"date", t.tm_mday},
            {"hour", t.tm_hour},               {"minutes", t.tm_min},   {"seconds", t.tm_sec}};
}

std::vector<BoardReply> BoardSystem::answer(std::uint8_t group, std::uint8_t command, const Json& body) {
    std::vector<BoardReply> out;
    if (group != 1) return out;
    if (command == 22) {  // the clock
        if (!answersTime) return out;
        out.push_back({1, 22, Json{{"time", timeBlock()},
                                   {"location", {{"valid", locationValid ? 1 : 0}, {"lat", latitude}, {"lng", longitude}}},
                                   {"r", 0}}});
    } else if (command == 5) {  // the clock set
        lastSetTime = body;
        std::tm t{};
        // Reverses timeBlock: 25 becomes 125, and months go back to starting at 0. Fields left out
        // fall back to midnight on 1 January 2000.
        t.tm_year = int(systemField(body, "year", 0) + 2000 - 1900);
        t.tm_mon = int(systemField(body, "month", 1) - 1);
        t.tm_mday = int(systemField(body, "date", 1));
        t.tm_hour = int(systemField(body, "hour", 0));
        t.tm_min = int(systemField(body, "minutes", 0));
        t.tm_sec = int(systemField(body, "seconds", 0));
        // A negative value lets mktime work out daylight saving for that date; a fixed 0 would put
        // summer times off by an hour where it applies.
        t.tm_isdst = -1;
        const std::time_t set = std::mktime(&t);
        // A time mktime cannot represent leaves the offset as it was. Setting the clock one hour
        // ahead stores 3600.
        if (set != std::time_t(-1)) clockOffset = std::int64_t(set - std::time(nullptr));
        out.push_back({1, 5, Json{{"r", 0}}});
    } else if (command == 6) {  // the location set
        // Both coordinates must be numbers before either is changed, so a refused command leaves
        // the old location whole.
        if (body.is_object() && body.contains("latitude") && body["latitude"].is_number() &&
            body.contains("longitude") && body["longitude"].is_number()) {
            latitude = body["latitude"].get<double>();
            longitude = body["longitude"].get<double>();
            locationValid = true;
            out.push_back({1, 6, Json{{"r", 0}}});
        } else {
            out.push_back({1, 6, Json{{"r", 1}}});
        }
    } else if (command == 34) {  // support cancelled
        ++supportCancels;
        out.push_back({1, 34, Json{{"r", 0}, {"uv", systemField(body, "uv", 0)}}});
    } else if (command == 20) {  // restart: nothing comes back
        ++restarts;
        lastRestart = body;
    }
    return out;
}

}  // namespace mahal::test
