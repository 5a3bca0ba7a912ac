/*
 * Reads and writes the network device lists, using NetDevice's own conversion for the entries.
 */
#include "protocol/commands/sys/net_devices.h"

#include "core/json.h"

namespace mahal {

NetDevice NetDevice::fromJson(const Json& j) {
    json_read::requireObject(j, "NetDevice");
    NetDevice d;
    d.id = json_read::requiredInteger(j, "id");
    // The text is stored without being parsed as an address; hasAddress later decides whether it
    // counts as one.
    d.ip = json_read::requiredText(j, "ip");
    d.connected = json_read::requiredBoolean(j, "connected");
    return d;
}

Json NetDevice::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["ip"] = toStd(ip);
    j["connected"] = connected;
    return j;
}

COMM_SYS_NET_DEVICES COMM_SYS_NET_DEVICES::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_SYS_NET_DEVICES");
    COMM_SYS_NET_DEVICES c;
    // The two lists are read independently, so one may be set while the other is not.
    c.netDevices = list_read::optionalEntries<NetDevice>(j, "netDevices", NetDevice::fromJson);
    c.netItems = list_read::optionalEntries<NetDevice>(j, "netItems", NetDevice::fromJson);
    c.readCommon(j);
    return c;
}

Json COMM_SYS_NET_DEVICES::toJson() const {
    // An unset list becomes null, whereas a set but empty one still goes through toJsonList. A
    // default-constructed command thus writes null for both keys.
    const auto write = [](const std::optional<List>& list) {
        return list ? list_read::toJsonList(*list, [](const NetDevice& d) { return d.toJson(); })
                    : Json(nullptr);
    };
    Json j = Json::object();
    j["netItems"] = write(netItems);
    j["netDevices"] = write(netDevices);
    appendCommon(j);
    return j;
}

}  // namespace mahal
