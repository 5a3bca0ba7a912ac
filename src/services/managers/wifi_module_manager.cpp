/*
 * Turns a board's Wi-Fi replies into signals for the views. handleCommand parses a state reply and
 * emits it, and emits a connection only when it succeeded. A disconnect or password reply makes it
 * ask the board for its state, and that answer comes back through the same subscription; no Wi-Fi
 * state is kept here between replies.
 */
#include "services/managers/wifi_module_manager.h"

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/command_sender.h"
#include "model/knx_device.h"

#include <QMetaMethod>

namespace mahal {

WifiModuleManager::WifiModuleManager(ReplyRoutes& routes) {
    route_ = routes.subscribe(
        {CommandTypes::COMM_SYS_WIFI_INFO, CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE,
         CommandTypes::COMM_SYS_WIFI_CONNECT, CommandTypes::COMM_SYS_WIFI_DISCONNECT,
         CommandTypes::COMM_SYS_WIFI_CHANGE_PASS},
        QStringLiteral("Wi-Fi module"),
        [this](const BoardReply& reply) { handleCommand(reply.board, reply.type(), reply.requireObject()); });
}

void WifiModuleManager::handleCommand(KnxDevice& board, CommandTypes type, const Json& json) {
    switch (type) {
    case CommandTypes::COMM_SYS_WIFI_INFO:
    case CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE: {
        // The reply holds the board's Wi-Fi password: only its failure is
        // logged, never the text.
        COMM_SYS_WIFI_INFO info;
        try {
            info = COMM_SYS_WIFI_INFO::fromJson(json);
        } catch (const std::exception& e) {
            if (drop_log::allow(lcServicesManagers(), QtWarningMsg))
                qCWarning(lcServicesManagers) << "Wi-Fi state of board" << board.uid << "not shown:" << e.what();
            return;
        }
        // Only the log line depends on this test; the signal is emitted either way.
        if (!isSignalConnected(QMetaMethod::fromSignal(&WifiModuleManager::wifiInfoReceived)) &&
            drop_log::allow(lcServicesManagers(), QtInfoMsg))
            qCInfo(lcServicesManagers) << "Wi-Fi state of board" << board.uid << "with no screen waiting for it";
        // info is a local of this call, so a directly connected slot that wants to keep it must
        // copy it.
        Q_EMIT wifiInfoReceived(&board, info);
        return;
    }
    case CommandTypes::COMM_SYS_WIFI_CONNECT: {
        const auto r = json.find("r");
        // Any other code, a missing "r" or the text "0" emits nothing.
        if (r != json.end() && r->is_number_integer() && r->get<std::int64_t>() == 0) Q_EMIT wifiConnected(&board);
        return;
    }
    case CommandTypes::COMM_SYS_WIFI_DISCONNECT:
    // Asked whatever the reply holds, so the views learn the outcome from the new state.
    case CommandTypes::COMM_SYS_WIFI_CHANGE_PASS: CommandSender::dispatch(board, COMM_SYS_WIFI_INFO()); return;
    default: return;
    }
}

}  // namespace mahal
