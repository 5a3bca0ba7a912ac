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
    // A sender that goes away takes itself out of the engine's session
    // (transitional, with install below).
    virtual ~CommandSender();

    // forcedRoad: none routes by the board's connection mode; Local or
    // Internet force that road.
    virtual void send(KnxDevice& board, const Command& command,
                      std::optional<ConnectionMode> forcedRoad) = 0;

    // Transitional, for code not yet handed a session: the sender of the
    // engine's session. install sets it (nullptr takes it out) and returns
    // the sender it replaces, so a scope can put it back; dispatch sends
    // through it (without one the command is dropped with a log line).
    static CommandSender* install(CommandSender* sender);
    static CommandSender* current();
    static void dispatch(KnxDevice& board, const Command& command,
                         std::optional<ConnectionMode> forcedRoad = std::nullopt);
};

}  // namespace mahal
