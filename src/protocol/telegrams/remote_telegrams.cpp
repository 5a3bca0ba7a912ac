/*
 * Writes the remote control telegrams as JSON, adding scalar fields, a caller's key map or a list
 * of ids to idAndCom().
 */
#include "protocol/telegrams/remote_telegrams.h"

#include "core/json.h"

namespace mahal {

Json UR_STATE_REQUEST::toJson() const {
    Json j = idAndCom();
    j["remoteId"] = remoteId;
    return j;
}

Json SET_LEARN::toJson() const {
    Json j = idAndCom();
    j["type"] = type;
    j["code"] = code;
    j["enable"] = enable;
    j["deepLearn"] = deepLearn;
    return j;
}

Json SEND_IR_KEY_CODE::toJson() const {
    Json j = idAndCom();
    // Without this test an array would add its indexes as keys.
    if (code.is_object())
        for (const auto& [key, value] : code.items()) j[key] = value;
    return j;
}

Json SEND_REMOTES_LIST::toJson() const {
    Json j = idAndCom();
    // Starting from an array makes an empty list go out as [] and not null.
    Json list = Json::array();
    for (const QString& r : remotes) list.push_back(toStd(r));
    j["remotes"] = std::move(list);
    return j;
}

}  // namespace mahal
