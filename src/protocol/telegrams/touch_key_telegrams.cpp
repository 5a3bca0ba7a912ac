/*
 * Builds the JSON of the touch-key telegrams by adding keys to the id and com head. Both scene
 * telegrams share one helper and so differ only in com, 2 for UPDATE_SCENE and 4 for
 * UPDATE_LONG_SCENE.
 */
#include "protocol/telegrams/touch_key_telegrams.h"

#include "core/json.h"
#include "protocol/telegrams/colour_channels.h"

namespace mahal {

namespace {
Json rgb(std::uint32_t c) {
    Json j = Json::object();
    j["r"] = argb::red(c);
    j["g"] = argb::green(c);
    j["b"] = argb::blue(c);
    return j;
}

Json keyScene(Json j, std::int64_t key, std::int64_t scene) {
    j["key"] = key;
    j["scene"] = scene;
    return j;
}
}  // namespace

// All options are written whatever config holds, so fields the caller left alone go out as 0 or
// false.
Json TOUCH_KEY_UPDATE_OPTIONS::toJson() const {
    Json j = idAndCom();
    j["config"] = values.config;
    j["lockTimeout"] = values.lockTimeout;
    j["onColor"] = rgb(values.onColor);
    j["offColor"] = rgb(values.offColor);
    j["logoColor"] = rgb(values.logoColor);
    j["keyBrightness"] = values.keyBrightness;
    j["logoBrightness"] = values.logoBrightness;
    j["all"] = values.all;
    return j;
}

Json TOUCH_KEY_UPDATE_SCENE::toJson() const { return keyScene(idAndCom(), key, scene); }

Json TOUCH_KEY_UPDATE_LONG_SCENE::toJson() const { return keyScene(idAndCom(), key, scene); }

}  // namespace mahal
