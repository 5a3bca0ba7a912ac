/*
 * Writes the telegrams of switches, dimmers, lights, curtains and outlets as JSON, adding each
 * one's keys to those of idAndCom(). RGB colours are split into channels by the argb helpers.
 * Outlets differ in that the caller's change picks the command type as well as the values.
 */
#include "protocol/telegrams/lighting_telegrams.h"

#include "core/json.h"
#include "protocol/telegrams/colour_channels.h"

namespace mahal {

Json SWC_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = st;
    return j;
}

Json DC_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = st;
    j["br"] = br;
    return j;
}

Json NEWLIGHT_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = st;
    j["br"] = br;
    j["temp"] = temp;
    return j;
}

Json RGB_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    // The colour 0xFF102030 goes out as a 255, r 16, g 32, b 48. RGB_UPDATE_COLOR sends no alpha.
    j["a"] = argb::alpha(color);
    j["r"] = argb::red(color);
    j["g"] = argb::green(color);
    j["b"] = argb::blue(color);
    j["mode"] = multiColor ? 2 : 1;
    j["st"] = st;
    j["swt"] = swt;
    j["cn"] = cn;
    return j;
}

Json RGB_UPDATE_COLOR::toJson() const {
    Json j = idAndCom();
    j["index"] = index;
    j["r"] = argb::red(color);
    j["g"] = argb::green(color);
    j["b"] = argb::blue(color);
    j["cn"] = cn;
    return j;
}

Json DOOR_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["state"] = state;
    return j;
}

namespace {
// Tests whether a value is given, not what it is, so a delay of 0 still selects OUTLET_SET_DELAY.
// The order of the tests settles which type wins when both are given.
TelegramCommandTypes outletType(const OUTLET_UPDATE_OUTPUT::Change& change) {
    if (change.delay) return TelegramCommandTypes::OUTLET_SET_DELAY;
    if (change.protection) return TelegramCommandTypes::OUTLET_SET_PROTECTION;
    return TelegramCommandTypes::UPDATE_OUTPUT;
}
}  // namespace

// Values not given are filled from current: with st 1 and delay 500, a change of protection to 1
// sends 1, 500 and 1.
OUTLET_UPDATE_OUTPUT::OUTLET_UPDATE_OUTPUT(std::int64_t id, const Values& current,
                                           const Change& change)
    : TelegramCommand(id, outletType(change)),
      st(change.state.value_or(current.st)),
      delay(change.delay.value_or(current.delay)),
      protection(change.protection.value_or(current.protection)) {}

OUTLET_UPDATE_OUTPUT::OUTLET_UPDATE_OUTPUT(std::int64_t id, const Values& current)
    : OUTLET_UPDATE_OUTPUT(id, current, Change{}) {}

// All three keys are sent whichever type was chosen.
Json OUTLET_UPDATE_OUTPUT::toJson() const {
    Json j = idAndCom();
    j["st"] = st;
    j["delay"] = delay;
    j["protected"] = protection;
    return j;
}

}  // namespace mahal
