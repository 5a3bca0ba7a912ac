/*
 * Writes the key-binding and sensor telegrams, each adding one key to what idAndCom() supplies.
 */
#include "protocol/telegrams/common_telegrams.h"

#include "core/json.h"

namespace mahal {

Json SET_KEY::toJson() const {
    Json j = idAndCom();
    j["keyId"] = keyId;
    return j;
}

Json SET_SENSOR::toJson() const {
    Json j = idAndCom();
    j["sen"] = sen;
    return j;
}

}  // namespace mahal
