#pragma once
// The few bridge and system requests the building model itself sends (the
// full-state telegram, all item states, the network device list), written
// exactly as the boards expect them. The full command classes of those
// groups live with the commands; these small forms keep the model free of
// them.

#include "comm/command.h"

#include <vector>

namespace mahal::model_requests {

// {"r", "tick", "packets", "user"}
class SendTelegram : public Command {
public:
    explicit SendTelegram(std::vector<Json> packets) : packets_(std::move(packets)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_SEND_TELEGRAM; }
    Json toJson() const override {
        Json j = Json::object();
        j["r"] = r;
        j["tick"] = tick;
        j["packets"] = Json(packets_);
        j["user"] = user;
        return j;
    }
    const std::vector<Json>& packets() const { return packets_; }

private:
    std::vector<Json> packets_;
};

// {"r", "tick", "user"}
class GetAllItemStates : public Command {
public:
    CommandTypes commandType() const override { return CommandTypes::COMM_BR_GET_ALL_ITEM_STATES; }
};

// The request form: {"netItems": null, "netDevices": null, "r", "tick", "user"}
class NetDevices : public Command {
public:
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_NET_DEVICES; }
    Json toJson() const override {
        Json j = Json::object();
        j["netItems"] = nullptr;
        j["netDevices"] = nullptr;
        appendCommon(j);
        return j;
    }
};

// The full-state telegram of one item: {"id", "com": 7}.
inline Json fullStateTelegram(std::int64_t itemId) {
    Json j = Json::object();
    j["id"] = itemId;
    j["com"] = 7;
    return j;
}

}  // namespace mahal::model_requests
