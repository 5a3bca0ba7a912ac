/*
 * Builds the JSON body of each Bluetooth request: every toJson starts from an empty object, copies
 * in the command's own fields and calls appendCommon last.
 */
#include "protocol/commands/audio/bluetooth_commands.h"

#include "core/json.h"

namespace mahal {

Json COMM_AUDIO_BT_CONFIG_REQUEST::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    appendCommon(j);
    return j;
}

Json COMM_AUDIO_BT_CHANGE_NAME::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    j["name"] = toStd(name);
    appendCommon(j);
    return j;
}

COMM_AUDIO_BT_CHANGE_PIN COMM_AUDIO_BT_CHANGE_PIN::toggleSecurity(const QString& currentPin,
                                                                 bool currentlySecure,
                                                                 std::int64_t port) {
    // currentlySecure is the state in force now, so the command carries its opposite: true gives
    // secure 0, false gives 1. The PIN goes along even when security is being switched off.
    return COMM_AUDIO_BT_CHANGE_PIN(currentPin, port, currentlySecure ? 0 : 1);
}

Json COMM_AUDIO_BT_CHANGE_PIN::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    j["pin"] = toStd(pin);
    j["secure"] = secure;
    appendCommon(j);
    return j;
}

Json COMM_AUDIO_BT_MODIFY_DEVICE::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    j["address"] = toStd(address);
    j["source"] = source;
    appendCommon(j);
    return j;
}

Json COMM_AUDIO_BT_REMOVE_DEVICE::toJson() const {
    Json j = Json::object();
    j["port"] = port;
    j["address"] = toStd(address);
    appendCommon(j);
    return j;
}

// A refusal has the same shape as a grant: code 0 and accept 0 are written, not left out.
Json COMM_AUDIO_BT_KEY_RESPONSE::toJson() const {
    Json j = Json::object();
    j["code"] = code;
    j["accept"] = accept;
    j["port"] = port;
    appendCommon(j);
    return j;
}

}  // namespace mahal
