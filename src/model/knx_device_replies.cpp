/*
 * Turns the replies of a board into changes of the model: item states, the addresses and modes of
 * sibling boards, and the rescue and cancel-support outcomes. A frame enters through
 * commandParser, which hands it to a routing table; the handlers registered by
 * subscribeBoardRecords then receive it as a BoardReply. updateItems and updateDevices reach the
 * same appliers directly, without the table. The handlers keep no state of their own: what they
 * change hangs off the replying board and its building.
 */
#include "model/knx_device_replies.h"

#include "core/json.h"
#include "core/drop_log.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "protocol/command.h"

#include <QHostAddress>

#include <functional>
#include <stdexcept>
#include <utility>

namespace mahal::knx_device {
namespace {

// A null report means the text was no JSON object; it is logged only for a board that has a
// building, since that test comes first.
void applyReport(KnxDevice& board, const Json* report) {
    Building* building = board.building;
    if (!building) return;
    if (!report) {
        drop_log::note(lcModel(), QStringLiteral("item report from board %1 is not a JSON object").arg(board.id));
        return;
    }
    const auto it = report->find("packets");
    if (it == report->end() || !it->is_array()) return;
    // Counts skipped packets too, so the number in a log line is the packet's zero-based place in
    // the array.
    int index = -1;
    for (const Json& packet : *it) {
        ++index;
        if (!packet.is_object()) {
            drop_log::note(lcModel(),
                           QStringLiteral("packet %1 of board %2 is not an object").arg(index).arg(board.id));
            continue;
        }
        const auto id = packet.find("id");
        if (id == packet.end() || !id->is_number()) continue;
        // Compared as a double, so an id written 7 or 7.0 finds item 7. The loop does not stop at
        // a match: items sharing an id each get the packet.
        const double wanted = id->get<double>();
        for (const auto& item : building->items) {
            if (!item || static_cast<double>(item->id) != wanted) continue;
            try {
                item->onUpdateItem(packet);
            } catch (const std::exception& e) {
                drop_log::note(lcModel(), QStringLiteral("packet %1 for item %2 stopped: %3")
                                              .arg(index)
                                              .arg(item->id)
                                              .arg(QString::fromUtf8(e.what())));
            }
        }
    }
}

void applyDevices(KnxDevice& board, const Json& body) {
    Building* building = board.building;
    const auto list = body.find("devices");
    // Returning here also skips onDevicesInfo, so its owner hears nothing of a report without a
    // list or for a board without a building.
    if (list == body.end() || !building) return;
    if (!list->is_array()) throw std::runtime_error("\"devices\" is not a list");
    for (const Json& entry : *list) {
        // Outside the try below: an exception here ends the whole report, with earlier entries
        // already applied and onDevicesInfo not called.
        json_read::requireObject(entry, "devices entry");
        if (!entry.contains("id") || !entry.contains("dv")) continue;
        try {
            const std::int64_t id = json_read::requiredInteger(entry, "id");
            KnxDevice* dev = building->findDevice(id);
            if (!dev) continue;
            const std::int64_t dv = json_read::requiredInteger(entry, "dv");
            dev->boardDv = dv;
            const bool main = building->device_id == dev->id;
            // For a board other than the main one, dv 3 without "ip" gives Wire and dv 0 gives
            // NotConnected; a readable "ip" turns either into Local. The main board without "ip"
            // is NotConnected whatever its dv.
            dev->devicesInfoMode = (dv != 0 && !main) ? ConnectionMode::Wire : ConnectionMode::NotConnected;
            if (entry.contains("ip")) {
                QHostAddress a;
                // A bad address drops only the address: boardDv and the mode set above stay, and
                // so does the previous ip.
                if (!a.setAddress(json_read::requiredText(entry, "ip")))
                    throw std::runtime_error("\"ip\" is not an address");
                dev->setIp(a);
                dev->devicesInfoMode = ConnectionMode::Local;
            }
        } catch (const std::exception& e) {
            if (drop_log::allow(lcModel(), QtWarningMsg))
                qCWarning(lcModel) << "board-list entry not applied:" << e.what();
        }
    }
    // Runs after an empty list or failed entries too, and stays set for the next report, unlike
    // onCancelSupport.
    if (board.onDevicesInfo) board.onDevicesInfo();
}

void applyRescueConfig(const BoardReply& reply) {
    const Json& body = reply.requireObject();
    Building* building = reply.board.building;
    try {
        // The -1 default keeps a reply without "r" from passing as success, which is 0.
        if (json_read::integer(body, "r", -1) == 0 && body.contains("uid") && building) {
            const QString uid = json_read::text(body, "uid");
            // The uid picks the board, which need not be the one that replied.
            for (const auto& dev : building->devices)
                if (dev && dev->uid == uid) {
                    dev->rescueConfigured = true;
                    break;
                }
        }
    } catch (const std::exception& e) {
        if (drop_log::allow(lcModel(), QtInfoMsg))
            qCInfo(lcModel) << "rescue-configuration reply not applied:" << e.what();
    }
}

void cancelSupport(const BoardReply& reply) {
    try {
        // One answer, one call: the callback is taken off the board before
        // it runs, so a later answer tells nobody again.
        std::function<void()> callback = std::exchange(reply.board.onCancelSupport, nullptr);
        // The callback may set a new onCancelSupport while it runs; that one is kept for the next
        // answer.
        if (callback) callback();
    } catch (const std::exception& e) {
        qCInfo(lcModel) << "cancel-support callback failed:" << e.what();
    }
}

}  // namespace

void commandParser(ReplyRoutes& routes, KnxDevice& board, const ReceivedCommand& command, const QString& text) {
    routes.route(board, command, text);
}

void commandParser(KnxDevice& board, const ReceivedCommand& command, const QString& text) {
    Session* session = board.session();
    if (ReplyRoutes* routes = session ? session->roads().routes : nullptr) {
        routes->route(board, command, text);
        return;
    }
    if (drop_log::allow(lcModel(), QtInfoMsg))
        qCInfo(lcModel) << "board" << board.id << "frame dropped: no reply table in its session";
}

// Skips the scenarioMode test, which sits in the subscribed handler and not in applyReport.
void updateItems(KnxDevice& board, const QString& text) {
    const ReceivedCommand none{QByteArray()};
    const BoardReply reply(board, none, text);
    applyReport(board, reply.report());
}

void updateDevices(KnxDevice& board, const QString& text) {
    const ReceivedCommand none{QByteArray()};
    const BoardReply reply(board, none, text);
    applyDevices(board, reply.requireObject());
}

std::vector<ReplyRoutes::Subscription> subscribeBoardRecords(ReplyRoutes& routes) {
    std::vector<ReplyRoutes::Subscription> out;
    const QString who = QStringLiteral("board records");
    // Both commands share one handler, so a scenario being recorded holds back full state lists as
    // well as single updates.
    out.push_back(routes.subscribe({CommandTypes::COMM_BR_UPDATE_ITEM, CommandTypes::COMM_BR_GET_ALL_ITEM_STATES}, who,
                                   [](const BoardReply& r) {
                                       // Not applied while the building records a scenario.
                                       if (r.board.building && r.board.building->scenarioMode) return;
                                       applyReport(r.board, r.report());
                                   }));
    out.push_back(routes.subscribe({CommandTypes::COMM_SYS_DEVICES_INFO}, who,
                                   [](const BoardReply& r) { applyDevices(r.board, r.requireObject()); }));
    out.push_back(routes.subscribe({CommandTypes::COMM_SYS_SET_RESCUE_CONFIG}, who, applyRescueConfig));
    out.push_back(routes.subscribe({CommandTypes::COMM_SYS_CANCEL_SUPPORT}, who, cancelSupport));
    return out;
}

}  // namespace mahal::knx_device
