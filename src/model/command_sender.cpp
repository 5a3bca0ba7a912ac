#include "model/command_sender.h"

#include <utility>

#include "protocol/command.h"
#include "model/knx_device.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSender, "mahal.model.send")

namespace mahal {
namespace {
CommandSender*& installed() {
    static CommandSender* sender = nullptr;
    return sender;
}
}  // namespace

CommandSender::~CommandSender() {
    if (installed() == this) installed() = nullptr;
}

CommandSender* CommandSender::install(CommandSender* sender) { return std::exchange(installed(), sender); }

CommandSender* CommandSender::current() { return installed(); }

void CommandSender::dispatch(KnxDevice& board, const Command& command,
                             std::optional<ConnectionMode> forcedRoad) {
    if (CommandSender* sender = installed()) {
        sender->send(board, command, forcedRoad);
        return;
    }
    qCWarning(lcSender) << "no transport installed;" << commandTypeName(command.commandType())
                        << "to board" << board.id << "dropped";
}

}  // namespace mahal
