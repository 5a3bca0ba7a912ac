/*
 * Writes the pixel strip telegrams as JSON. Output and configuration add their keys to idAndCom(),
 * while playing and deleting a program share idPidCom(), as their bodies differ only in the
 * values.
 */
#include "protocol/telegrams/pixel_telegrams.h"

#include "core/json.h"
#include "protocol/telegrams/colour_channels.h"

namespace mahal {

Json PIXEL_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = st;
    j["br"] = br;
    j["r"] = argb::red(color);
    j["g"] = argb::green(color);
    j["b"] = argb::blue(color);
    return j;
}

Json PIXEL_CONFIG_OUTPUT::toJson() const {
    const Values& v = values;
    Json j = idAndCom();
    j["sensorState"] = v.sensorState;
    j["stepDelay"] = v.stepDelay;
    j["timeout"] = v.timeout;
    j["deactiveTime"] = v.deactiveTime;
    j["on_br"] = v.onBr;
    j["off_br"] = v.offBr;
    // The on and off colours go out whole as one number, alpha included: 0xFFFF0000 is sent as
    // 4294901760. The current colour below is split into channels without alpha.
    j["on_color"] = static_cast<std::int64_t>(v.onColor);
    j["off_color"] = static_cast<std::int64_t>(v.offColor);
    j["defaultProgram"] = toStd(v.defaultProgram);
    j["startProgram"] = toStd(v.startProgram);
    j["endProgram"] = toStd(v.endProgram);
    j["programMode"] = v.programMode;
    j["effect"] = v.effect;
    j["st"] = v.st;
    j["r"] = argb::red(v.color);
    j["g"] = argb::green(v.color);
    j["b"] = argb::blue(v.color);
    j["br"] = v.br;
    return j;
}

namespace {
// Builds the object by hand because adding pId after idAndCom() would put it behind com.
Json idPidCom(std::int64_t id, const QString& pId, std::int64_t com) {
    Json j = Json::object();
    j["id"] = id;
    j["pId"] = toStd(pId);
    j["com"] = com;
    return j;
}
}  // namespace

Json PLAY_PIXEL_PROGRAMS::toJson() const { return idPidCom(id, pId, com); }

Json DELETE_PIXEL_PROGRAM::toJson() const { return idPidCom(id, pId, com); }

}  // namespace mahal
