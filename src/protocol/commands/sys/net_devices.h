#pragma once
// The devices on a board's network: boards by board id, items by item id,
// each with its address ("0.0.0.0" for none) and whether it is connected.

#include "protocol/command.h"
#include "protocol/commands/list_readers.h"

#include <QString>

namespace mahal {

struct NetDevice {
    std::int64_t id = 0;
    QString ip;
    bool connected = false;

    // "0.0.0.0" (or nothing) means the device has no address.
    bool hasAddress() const { return !ip.isEmpty() && ip != QLatin1String("0.0.0.0"); }

    // All three keys are required.
    static NetDevice fromJson(const Json& j);
    Json toJson() const;
};

// The request goes out with both lists null; the answer lists the devices.
class COMM_SYS_NET_DEVICES : public Command {
public:
    COMM_SYS_NET_DEVICES() = default;
    // Each list absent or null gives none; each entry null stays none, each
    // other entry is read as a NetDevice. "r" absent gives -1, "tick" 0.
    static COMM_SYS_NET_DEVICES fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_SYS_NET_DEVICES; }
    Json toJson() const override;

    using List = list_read::NullableList<NetDevice>;
    std::optional<List> netItems;
    std::optional<List> netDevices;
};

}  // namespace mahal
