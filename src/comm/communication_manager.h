#pragma once
// The one door through which every command leaves for a board. It owns the
// local road and holds the broker road, and picks the road for each command
// from the board's connection mode or from the road the caller forces.
// Nothing is acknowledged or retried here.

#include "comm/local_udp.h"
#include "comm/mqtt_road.h"
#include "model/command_sender.h"

#include <functional>
#include <memory>

namespace mahal {

class BoardSessions;
class Building;
class ReplyRoutes;
class Session;

class CommunicationManager : public CommandSender {
public:
    // settings: the local road's ports and addresses; session: whose boards
    // the local road's frames are matched to; routes: where the boards'
    // other frames go; sessions: the boards' session logic (none: its frames
    // are logged and dropped).
    CommunicationManager(const Settings& settings, Session& session, ReplyRoutes& routes, BoardSessions* sessions);
    ~CommunicationManager() override;

    // forcedRoad: none, NotConnected or Blocked route by the board's mode;
    // Local or Internet force that road; Wire sends nothing.
    void send(KnxDevice& board, const Command& command,
              std::optional<ConnectionMode> forcedRoad) override;

    void initReceiver() { localUDP_.initReceiver(); }

    LocalUDP& localUDP() { return localUDP_; }
    MqttRoad& mqttServer() { return *mqtt_; }
    // The broker transport replaces the recording stand-in (not owned; the
    // stand-in comes back with nullptr).
    void setMqttRoad(MqttRoad* road);
    RecordingMqttRoad& recordingStandIn() { return standIn_; }

    // While a building records a scenario, the telegrams of a bridge
    // command go here (the command's "packets" list and the board) instead
    // of out. The scenario recorder installs it.
    using TelegramRecorder = std::function<void(Building&, const Json& packets, KnxDevice& board)>;
    void setTelegramRecorder(TelegramRecorder recorder) { recorder_ = std::move(recorder); }
    // Whether a building records a scenario now; the model's scenario state
    // answers it unless a test replaces it.
    using RecordingQuery = std::function<bool(const Building&)>;
    void setRecordingQuery(RecordingQuery query) { recordingQuery_ = std::move(query); }

private:
    void sendLocal(const Command& command, KnxDevice& board, bool searchExempt);

    LocalUDP localUDP_;
    RecordingMqttRoad standIn_;
    MqttRoad* mqtt_ = &standIn_;
    TelegramRecorder recorder_;
    RecordingQuery recordingQuery_;
};

}  // namespace mahal
