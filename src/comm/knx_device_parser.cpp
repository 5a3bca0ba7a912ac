/*
 * Takes a reply from a board and spreads it to the parts of the application that act on it.
 * commandParser first handles the reply by its command type, then offers it to the building if the
 * main board sent it, and last to the items of the board. updateItems and updateDevices apply the
 * two kinds of report that change the model directly. An exception that leaves the first stage
 * also skips the other two, so the cases differ in what they catch.
 */
#include "comm/knx_device_parser.h"

#include "protocol/command.h"
#include "comm/drop_log.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "services/service_manager.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTimer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcBoardParser, "mahal.board.replies")

namespace mahal::knx_device {
namespace {

Json requireObject(const QString& text) {
    auto j = parseJson(text);
    if (!j || !j->is_object()) throw std::runtime_error("board reply is not a JSON object");
    return std::move(*j);
}

// One open Bluetooth request at a time, across all boards; a request that
// comes within 5 s after the dialog ended is ignored too.
bool& bluetoothRequestOpen() {
    static bool open = false;
    return open;
}

void toManager(ReplyManager* manager, const char* name, KnxDevice& board, const ReceivedCommand& c,
               const QString& text) {
    // The body is checked before the manager, so a reply that is not an object throws even when
    // nobody would receive it.
    const Json body = requireObject(text);
    if (!manager) {
        qCInfo(lcBoardParser) << commandTypeName(c.commandType()) << "from board" << board.id << "dropped: no"
                              << name;
        return;
    }
    manager->handleCommand(board, c, body);
}

// Strict first; only a text that is no JSON gets its raw line feeds escaped
// and its other control characters removed, as boards are known to send
// them inside strings.
std::optional<Json> decodeReport(const QString& text) {
    if (auto strict = parseJson(text)) return strict;
    QString repaired;
    repaired.reserve(text.size() + 16);
    // Only line feeds keep a trace, as an escape; other control characters vanish, so a raw tab
    // between a and b leaves "ab". The text is then parsed once more, and a second failure gives
    // an empty result.
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == 0x0A) repaired += QStringLiteral("\\n");
        else if (u < 0x20 || u == 0x7F) continue;
        else repaired += ch;
    }
    return parseJson(repaired);
}

}  // namespace

void commandParser(KnxDevice& board, const ReceivedCommand& c, const QString& text) {
    const CommandTypes type = c.commandType();
    auto& services = ServiceManager::instance();
    Building* building = board.building;

    // A break leaves only the switch, so a reply that is ignored or refused here still goes on to
    // the building and the items.
    switch (type) {
    case CommandTypes::COMM_AUDIO_BT_KEY_REQUEST: {
        if (bluetoothRequestOpen()) break;
        // This is tested before the flag is set, so a request that cannot be shown does not block
        // later ones.
        if (!building || !services.bluetoothRequest) {
            qCInfo(lcBoardParser) << "Bluetooth request from board" << board.id << "with nobody to show it";
            break;
        }
        bluetoothRequestOpen() = true;
        std::optional<Json> body;
        // A body that is missing or not an object does not stop the request; the handler then gets
        // an empty optional.
        if (auto j = parseJson(text); j && j->is_object()) body = std::move(*j);
        // The handler must call the function it is given when the dialog ends, because nothing
        // else here clears the flag. The 5000 ms timer starts at that call, not when the request
        // arrives.
        services.bluetoothRequest(*building, [] {
            QTimer::singleShot(5000, QCoreApplication::instance(), [] { bluetoothRequestOpen() = false; });
        }, body, board);
        break;
    }
    case CommandTypes::COMM_SYS_SET_RESCUE_CONFIG: {
        const Json body = requireObject(text);
        try {
            // The fallback of -1 keeps a reply without "r" from counting as a success. The board
            // marked is the one named by "uid", which need not be the one that replied.
            if (json_read::integer(body, "r", -1) == 0 && body.contains("uid") && building) {
                const QString uid = json_read::text(body, "uid");
                for (const auto& dev : building->devices)
                    if (dev && dev->uid == uid) {
                        dev->rescueConfigured = true;
                        break;
                    }
            }
        } catch (const std::exception& e) {
            qCInfo(lcBoardParser) << "rescue-configuration reply not applied:" << e.what();
        }
        break;
    }
    case CommandTypes::COMM_SYS_GET_INFO:
    case CommandTypes::COMM_SYS_RECONNECT:
    case CommandTypes::COMM_SYS_RELOAD_DATABASE:
    case CommandTypes::COMM_SYS_NET_DEVICES:
    case CommandTypes::COMM_SYS_GET_TIME:
    case CommandTypes::COMM_SYS_SET_LOCATION:
        // The body check has no try around it here, so a malformed reply ends the whole call with
        // an exception.
        services.authenticationManagement.handleCommand(board, c, requireObject(text));
        break;
    case CommandTypes::COMM_SYS_DEVICES_INFO:
        updateDevices(board, text);
        break;
    case CommandTypes::COMM_SYS_CANCEL_SUPPORT:
        try {
            // A failure in the callback is only logged, so the later stages still run.
            if (board.onCancelSupport) board.onCancelSupport();
        } catch (const std::exception& e) {
            qCInfo(lcBoardParser) << "cancel-support callback failed:" << e.what();
        }
        break;
    case CommandTypes::COMM_SYS_GET_LOGS: {
        const Json body = requireObject(text);
        if (building && services.logManager) services.logManager(*building, c, body);
        break;
    }
    case CommandTypes::COMM_BR_UPDATE_ITEM:
    case CommandTypes::COMM_BR_GET_ALL_ITEM_STATES:
        // In scenario mode the report is not applied to the building's items by id, but the items
        // of this board still receive the whole frame in the last stage.
        if (!building || !building->scenarioMode) updateItems(board, text);
        break;
    case CommandTypes::COMM_FTP_SCAN_PATH:
    case CommandTypes::COMM_FTP_NEW_FOLDER:
    case CommandTypes::COMM_FTP_DELETE_FOLDER:
    case CommandTypes::COMM_FTP_RENAME:
    case CommandTypes::COMM_FTP_DELETE_FILES:
    case CommandTypes::COMM_FTP_MOVE_FILES:
        toManager(services.serviceFileExplorer, "file explorer", board, c, text);
        break;
    case CommandTypes::COMM_SYS_WIFI_INFO:
    case CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE:
    case CommandTypes::COMM_SYS_WIFI_DISCONNECT:
    case CommandTypes::COMM_SYS_WIFI_CONNECT:
    case CommandTypes::COMM_SYS_WIFI_CHANGE_PASS:
        toManager(services.espManager, "Wi-Fi module manager", board, c, text);
        break;
    case CommandTypes::COMM_BR_GET_SCENES:
    case CommandTypes::COMM_BR_GET_SMART_SCENES:
    case CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE:
    case CommandTypes::COMM_BR_RUN_SCENE:
        toManager(services.scenarioManagement, "scenario manager", board, c, text);
        break;
    case CommandTypes::COMM_FTP_DONE:
    case CommandTypes::COMM_FTP_FAILED:
    case CommandTypes::COMM_FTP_CANCEL:
    case CommandTypes::COMM_FTP_ALREADY_EXIST:
        if (services.ftpResponse) {
            try {
                // The text is passed on unparsed. An exception from the receiver is logged and
                // goes no further, so the frame still reaches the later stages.
                services.ftpResponse(type, text);
            } catch (const std::exception& e) {
                qCInfo(lcBoardParser) << "file-transfer answer not taken:" << e.what();
            }
        }
        break;
    default:
        break;
    }

    // The main board's frames also go to the building's own routing.
    if (building && building->device_id == board.id) {
        // An exception here is swallowed so that the items still get the frame.
        try {
            building->classifiedMessage(c, text);
        } catch (const std::exception&) {
        }
    }

    // Every item of the board sees every frame, with the command. The body
    // is decoded once: handlers take it read-only, so each still sees it
    // as received.
    try {
        const std::vector<Item*> own = board.items();
        // Leaves before the parse, which would be wasted for a board without items.
        if (own.empty()) return;
        // This parse has no repair step, unlike decodeReport, so a report with raw line feeds in
        // its strings reaches items only through updateItems.
        const auto j = parseJson(text);
        if (!j || !j->is_object()) return;
        for (Item* item : own) item->onUpdateItem(*j, &c);
    } catch (const std::exception&) {
    }
}

// Applies each packet to the items of the whole building, not just to those of the reporting
// board. Packets that are not objects or have no numeric "id" are skipped one by one, so the rest
// of the report still counts.
void updateItems(KnxDevice& board, const QString& text) {
    Building* building = board.building;
    if (!building) return;
    const auto report = decodeReport(text);
    if (!report || !report->is_object()) {
        drop_log::note(lcBoardParser(), QStringLiteral("item report from board %1 is not a JSON object").arg(board.id));
        return;
    }
    const auto it = report->find("packets");
    if (it == report->end() || !it->is_array()) return;
    int index = -1;
    for (const Json& packet : *it) {
        // Counts skipped packets too, so the number in a log line is the zero-based position in
        // the received list.
        ++index;
        if (!packet.is_object()) {
            drop_log::note(lcBoardParser(),
                           QStringLiteral("packet %1 of board %2 is not an object").arg(index).arg(board.id));
            continue;
        }
        const auto id = packet.find("id");
        if (id == packet.end() || !id->is_number()) continue;
        // Comparing as double lets an id written as 12 or as 12.0 match item 12. The loop does not
        // stop at a match, so items that share an id all get the packet.
        const double wanted = id->get<double>();
        for (const auto& item : building->items) {
            if (!item || static_cast<double>(item->id) != wanted) continue;
            // The try covers a single item, so a handler that throws does not keep the packet from
            // other items or stop later packets.
            try {
                item->onUpdateItem(packet);
            } catch (const std::exception& e) {
                drop_log::note(lcBoardParser(), QStringLiteral("packet %1 for item %2 stopped: %3")
                                                    .arg(index)
                                                    .arg(item->id)
                                                    .arg(QString::fromUtf8(e.what())));
            }
        }
    }
}

// Updates the known boards of the building from a board's list. A body of the wrong shape throws
// out of the method, while an entry whose values cannot be used is logged and the loop goes on.
// Without a building or a "devices" key it returns early, and onDevicesInfo is not called.
void updateDevices(KnxDevice& board, const QString& text) {
    const Json body = requireObject(text);
    Building* building = board.building;
    const auto list = body.find("devices");
    if (list == body.end() || !building) return;
    if (!list->is_array()) throw std::runtime_error("\"devices\" is not a list");
    for (const Json& entry : *list) {
        json_read::requireObject(entry, "devices entry");
        if (!entry.contains("id") || !entry.contains("dv")) continue;
        try {
            const std::int64_t id = json_read::requiredInteger(entry, "id");
            KnxDevice* dev = building->findDevice(id);
            // The list only updates boards the building already has; it never adds one.
            if (!dev) continue;
            const std::int64_t dv = json_read::requiredInteger(entry, "dv");
            dev->boardDv = dv;
            const bool main = building->device_id == dev->id;
            // A board that is not the main one and has dv 3 becomes Wire; dv 0, or being the main
            // board, gives NotConnected. An "ip" in the entry then overrides either with Local.
            dev->devicesInfoMode = (dv != 0 && !main) ? ConnectionMode::Wire : ConnectionMode::NotConnected;
            if (entry.contains("ip")) {
                QHostAddress a;
                // The address is parsed into a local first, so a bad one leaves the stored address
                // as it was. boardDv and the mode from the line above have already changed by
                // then.
                if (!a.setAddress(json_read::requiredText(entry, "ip")))
                    throw std::runtime_error("\"ip\" is not an address");
                dev->setIp(a);
                dev->devicesInfoMode = ConnectionMode::Local;
            }
        } catch (const std::exception& e) {
            qCWarning(lcBoardParser) << "board-list entry not applied:" << e.what();
        }
    }
    // Runs once after the whole list, even when it was empty or some entries were not applied.
    if (board.onDevicesInfo) board.onDevicesInfo();
}

}  // namespace mahal::knx_device
