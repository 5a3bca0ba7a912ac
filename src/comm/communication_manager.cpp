/*
 * Decides what becomes of a command in three steps: a building that records a scene takes its
 * telegram commands, then a forced road is obeyed, then the board's connection mode chooses. Local
 * sends pass through sendLocal(), which holds back most types for a board at the broadcast
 * address. Standard exceptions from either road or from the recorder end in a log line in send(),
 * so the caller is not told of a failure.
 */
#include "comm/communication_manager.h"

#include "comm/board_sessions.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "protocol/command.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/session.h"

namespace mahal {
namespace {

bool defaultRecording(const Building& building) { return building.scenarioMode; }

// While a scene is recorded, its telegrams go into the building's recording
// scenario instead of to the board.
void recordIntoScenario(Building& building, const Json& packets, KnxDevice& board) {
    if (building.recordingScenario) building.recordingScenario->handlePackets(packets, board);
    else qCWarning(lcComm) << "building" << building.id << "records a scene without a scenario";
}

// The address rule of the local road: a board recorded at the broadcast
// address gets only the exempt types.
bool atBroadcast(const KnxDevice& board) {
    return board.ip() && *board.ip() == QHostAddress::Broadcast;
}

}  // namespace

CommunicationManager::CommunicationManager(const Settings& settings, Session& session, ReplyRoutes& routes,
                                           BoardSessions* sessions)
    : localUDP_(settings, session, routes, sessions), recorder_(recordIntoScenario), recordingQuery_(defaultRecording) {}

// Whoever set it as a session's sender takes it out before it goes.
CommunicationManager::~CommunicationManager() = default;

// mqtt_ is never null, which is why send() and mqttServer() use it without a test.
void CommunicationManager::setMqttRoad(MqttRoad* road) { mqtt_ = road ? road : &standIn_; }

void CommunicationManager::sendLocal(const Command& command, KnxDevice& board, bool searchExempt) {
    // searchExempt is true just for a forced local road: a board search may then go to the
    // broadcast address, while the same command routed by the board's mode is held back.
    const CommandTypes t = command.commandType();
    const bool exempt = t == CommandTypes::COMM_SYS_GET_INFO || t == CommandTypes::COMM_SYS_LOGIN ||
                        (searchExempt && t == CommandTypes::COMM_SEARCH_BOARD);
    if (atBroadcast(board) && !exempt) {
        qCDebug(lcComm) << commandTypeName(t) << "not sent: board" << board.id
                        << "is recorded at the broadcast address";
        return;
    }
    localUDP_.send(command, board);
}

void CommunicationManager::send(KnxDevice& board, const Command& command,
                                std::optional<ConnectionMode> forcedRoad) {
    try {
        // Tested before the road, so a recording building keeps its telegrams even when the caller
        // forces a road. A board without a building is never recorded.
        if (command.commandType() == CommandTypes::COMM_BR_SEND_TELEGRAM && board.building &&
            recordingQuery_ && recordingQuery_(*board.building)) {
            const Json body = command.toJson();
            const auto it = body.find("packets");
            if (it != body.end() && it->is_array()) {
                if (recorder_) recorder_(*board.building, *it, board);
                else qCWarning(lcComm) << "a scenario is being recorded but nothing takes its telegrams";
            }
            // Also reached when the body has no "packets" array: the command is then neither
            // recorded nor sent.
            return;
        }

        // No forced road becomes NotConnected, which leaves the first switch and lets the board's
        // mode decide in the second.
        const ConnectionMode road = forcedRoad.value_or(ConnectionMode::NotConnected);
        switch (road) {
        case ConnectionMode::Local:
            sendLocal(command, board, true);
            return;
        case ConnectionMode::Internet:
            mqtt_->send(command, board);
            return;
        case ConnectionMode::Wire:
            return;
        case ConnectionMode::NotConnected:
        case ConnectionMode::Blocked:
            break;
        }
        switch (board.connectionMode()) {
        case ConnectionMode::Local:
            sendLocal(command, board, false);
            return;
        case ConnectionMode::Internet:
            mqtt_->send(command, board);
            return;
        case ConnectionMode::NotConnected:
        case ConnectionMode::Blocked:
            // With no known connection the command goes out on both roads, local first. For a
            // board at the broadcast address the local half is held back, except for the exempt
            // types, and the broker half still goes.
            sendLocal(command, board, false);
            mqtt_->send(command, board);
            return;
        case ConnectionMode::Wire:
            return;
        }
    } catch (const std::exception& e) {
        qCWarning(lcComm) << "sending" << commandTypeName(command.commandType()) << "to board"
                          << board.id << "failed:" << e.what();
    }
}

}  // namespace mahal
