#include "comm/mqtt_road.h"

#include "protocol/command.h"
#include "model/knx_device.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMqttStandIn, "mahal.mqtt.standin")

namespace mahal {

void RecordingMqttRoad::send(const Command& command, KnxDevice& board) {
    Sent s;
    s.boardUid = board.uid;
    s.boardId = board.id;
    s.type = static_cast<int>(command.commandType());
    s.body = command.toJson();
    qCDebug(lcMqttStandIn) << "would publish" << commandTypeName(command.commandType()) << "to board"
                           << board.id;
    sent_.push_back(std::move(s));
    if (sent_.size() > kKept) sent_.pop_front();
}

}  // namespace mahal
