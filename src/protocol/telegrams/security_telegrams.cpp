/*
 * Writes the security panel and GSM telegrams as JSON. Most extend idAndCom(); two build their
 * object by hand because a key has to stand between id and com.
 */
#include "protocol/telegrams/security_telegrams.h"

#include "core/json.h"

namespace mahal {

Json SECURITY_SET::toJson() const {
    Json j = idAndCom();
    j["status"] = panel.status;
    j["enableDelay"] = panel.enableDelay;
    j["alarmOff"] = panel.alarmOff;
    j["guardTime"] = panel.guardTime;
    j["alarm"] = panel.alarm;
    j["delayCounter"] = panel.delayCounter;
    j["voice"] = toStd(panel.voice);
    // The receiver gets a list in every case: zones holding null or an object goes out as [].
    j["zones"] = panel.zones.is_array() ? panel.zones : Json::array();
    return j;
}

// Key order is id, learn, com, sensor, which idAndCom() could not give.
Json SECURITY_ENABLE_LEARN::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["learn"] = learn;
    j["com"] = com;
    j["sensor"] = 0;
    return j;
}

Json SAVE_REMOTE::toJson() const {
    Json j = idAndCom();
    j["code"] = code;
    j["name"] = toStd(name);
    j["enableKey"] = enableKey;
    j["disableKey"] = disableKey;
    return j;
}

Json DELETE_REMOTE::toJson() const {
    Json j = idAndCom();
    j["code"] = code;
    j["enableKey"] = enableKey;
    j["disableKey"] = disableKey;
    return j;
}

Json GSM_SEND_USSD::toJson() const {
    Json j = idAndCom();
    j["ussd"] = toStd(ussd);
    j["cancel"] = cancel;
    return j;
}

// Built by hand for its key order; com still comes from the type set in the constructor.
Json SEND_GSM_CONFIG::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["enableInternet"] = enableInternet;
    j["com"] = com;
    return j;
}

}  // namespace mahal
