/*
 * Copies a board's clock fields between JSON and LoginTime unchanged, with no range check and no
 * conversion to a calendar date.
 */
#include "protocol/commands/sys/login_time.h"

#include "core/json.h"

namespace mahal {

// An object that lacks "year" gives year 0; the 19 that COMM_SYS_LOGIN fills in applies only when
// there is no time object to pass here.
LoginTime LoginTime::fromJson(const Json& j) {
    json_read::requireObject(j, "time");
    LoginTime t;
    t.sync = json_read::integer(j, "sync", 0);
    t.valid = json_read::integer(j, "valid", 0);
    t.year = json_read::integer(j, "year", 0);
    t.month = json_read::integer(j, "month", 0);
    t.date = json_read::integer(j, "date", 0);
    t.day = json_read::integer(j, "day", 0);
    t.hour = json_read::integer(j, "hour", 0);
    t.minutes = json_read::integer(j, "minutes", 0);
    t.seconds = json_read::integer(j, "seconds", 0);
    return t;
}

Json LoginTime::toJson() const {
    Json j = Json::object();
    j["sync"] = sync;
    j["valid"] = valid;
    j["year"] = year;
    j["month"] = month;
    j["date"] = date;
    j["day"] = day;
    j["hour"] = hour;
    j["minutes"] = minutes;
    j["seconds"] = seconds;
    return j;
}

}  // namespace mahal
