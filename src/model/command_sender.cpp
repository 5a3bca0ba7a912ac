/*
 * Holds one pointer to the installed sender, and dispatch passes commands to it; without one the
 * command is logged and dropped.
 */
#include "model/command_sender.h"

#include <utility>

#include "core/log/categories.h"
#include "protocol/command.h"
#include "model/knx_device.h"

namespace mahal {
namespace {
CommandSender*& installed() {
    static CommandSender* sender = nullptr;
    return sender;
}
}  // namespace

// Clears the pointer only if it is this sender's, so destroying a replaced one leaves its
// successor installed.
CommandSender::~CommandSender() {
    if (installed() == this) installed() = nullptr;
}

// Returns the sender installed before, so that the caller can restore it.
CommandSender* CommandSender::install(CommandSender* sender) { return std::exchange(installed(), sender); }

CommandSender* CommandSender::current() { return installed(); }

void CommandSender::dispatch(KnxDevice& board, const Command& command,
                             std::optional<ConnectionMode> forcedRoad) {
    if (CommandSender* sender = installed()) {
        sender->send(board, command, forcedRoad);
        return;
    }
    qCWarning(lcModel) << "no transport installed;" << commandTypeName(command.commandType())
                       << "to board" << board.id << "dropped";
}

}  // namespace mahal
