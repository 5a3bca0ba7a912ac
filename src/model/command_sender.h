#pragma once
// The one way the model hands a command to the transports. The model never
// talks to a socket: it sends through its session's roads (ModelRoads::send,
// model/session.h), where the communication manager is set as the sender
// (tests set a recorder). Sending is fire-and-forget: no result comes back.

#include "model/connection_mode.h"

#include <optional>

namespace mahal {

class Command;
class KnxDevice;

class CommandSender {
public:
    // Whoever sets a sender in a session's roads takes it out before the
    // sender goes.
    virtual ~CommandSender() = default;

    // forcedRoad: none routes by the board's connection mode; Local or
    // Internet force that road.
    virtual void send(KnxDevice& board, const Command& command,
                      std::optional<ConnectionMode> forcedRoad) = 0;

    // Sends through the roads of board's own session (sendThrough): a
    // board without a session, or a session without a sender, drops the
    // command with a log line.
    static void dispatch(KnxDevice& board, const Command& command,
                         std::optional<ConnectionMode> forcedRoad = std::nullopt);
};

}  // namespace mahal
