/*
 * Builds the JSON of the system commands and reads the GSM report. Most toJson methods here fill
 * in their own keys and then let appendCommon add the shared ones; the restart command writes
 * those itself. The commands that only ask for the clock or the board list add no keys, so they
 * rely on the inherited toJson.
 */
#include "protocol/commands/sys/system_commands.h"

#include "core/json.h"

namespace mahal {

// Takes the fields as local holds them, with no time zone conversion. Sunday 7 March 2021,
// 14:05:09 gives year 21, month 3, date 7, day 8, hour 14, minutes 5, seconds 9. The value must be
// valid: an invalid date has year 0, which would become -2000.
COMM_SYS_SET_TIME::COMM_SYS_SET_TIME(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    year = d.year() - 2000;
    month = d.month();
    date = d.day();
    day = d.dayOfWeek() + 1;  // Monday 1 .. Sunday 7, plus one
    hour = t.hour();
    minutes = t.minute();
    seconds = t.second();
}

Json COMM_SYS_SET_TIME::toJson() const {
    Json j = Json::object();
    j["year"] = year;
    j["month"] = month;
    j["date"] = date;
    j["day"] = day;
    j["hour"] = hour;
    j["minutes"] = minutes;
    j["seconds"] = seconds;
    appendCommon(j);
    return j;
}

Json COMM_SYS_SET_LOCATION::toJson() const {
    Json j = Json::object();
    j["latitude"] = latitude;
    j["longitude"] = longitude;
    appendCommon(j);
    return j;
}

Json COMM_SYS_SET_REMOTE::toJson() const {
    Json j = Json::object();
    j["learn"] = learn;
    appendCommon(j);
    return j;
}

// Does not use appendCommon, because "r" and "tick" go before the command's own keys; a change to
// the common fields must be repeated here.
Json COMM_SYS_RESTART::toJson() const {
    Json j = Json::object();
    j["r"] = r;
    j["tick"] = tick;
    j["resetAll"] = resetAll;
    j["id"] = id;
    j["user"] = user;
    return j;
}

COMM_SYS_GET_GSM_INFO COMM_SYS_GET_GSM_INFO::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_SYS_GET_GSM_INFO");
    COMM_SYS_GET_GSM_INFO c;
    c.signal = json_read::requiredInteger(j, "signal");
    c.isOk = json_read::requiredBoolean(j, "isOk");
    c.registered = json_read::requiredBoolean(j, "registered");
    c.mqtt = json_read::requiredBoolean(j, "mqtt");
    // The member cannot share the key's name, since operator is a C++ keyword.
    c.operatorName = json_read::requiredText(j, "operator");
    c.simState = json_read::requiredInteger(j, "simState");
    c.readCommon(j);
    return c;
}

Json COMM_SYS_GET_GSM_INFO::toJson() const {
    Json j = Json::object();
    j["signal"] = signal;
    j["isOk"] = isOk;
    j["registered"] = registered;
    j["mqtt"] = mqtt;
    j["operator"] = toStd(operatorName);
    j["simState"] = simState;
    appendCommon(j);
    return j;
}

Json COMM_SYS_CANCEL_SUPPORT::toJson() const {
    Json j = Json::object();
    j["uv"] = uv;
    appendCommon(j);
    return j;
}

Json COMM_SYS_SYNC_DEVICE::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    appendCommon(j);
    return j;
}

// No constructor takes these values, so the caller assigns them before sending; otherwise zeros go
// out.
Json COMM_SYS_GET_LOGS::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["temp"] = temp;
    j["hum"] = hum;
    j["t"] = t;
    appendCommon(j);
    return j;
}

Json COMM_SYS_SET_RESCUE_CONFIG::toJson() const {
    Json j = Json::object();
    j["uid"] = toStd(uid);
    appendCommon(j);
    return j;
}

}  // namespace mahal
