#pragma once
// The one way the model hands a command to the transports. The model never
// talks to a socket: it calls CommandSender::current(), which the
// communication manager installs at start-up (and tests replace with a
// recorder). Sending is fire-and-forget: no result comes back.

#include "model/connection_mode.h"

#include <optional>

namespace mahal {

class Command;
class KnxDevice;

class CommandSender {
public:
    virtual ~CommandSender();

    // forcedRoad: none routes by the board's connection mode; Local or
    // Internet force that road.
    virtual void send(KnxDevice& board, const Command& command,
                      std::optional<ConnectionMode> forcedRoad) = 0;

    // Process-wide install point (not owned). nullptr uninstalls. Returns
    // the sender it replaces, so a scope can put it back.
    static CommandSender* install(CommandSender* sender);
    static CommandSender* current();

    // Sends through the installed sender; without one the command is dropped
    // with a log line.
    static void dispatch(KnxDevice& board, const Command& command,
                         std::optional<ConnectionMode> forcedRoad = std::nullopt);
};

}  // namespace mahal
