#pragma once
// The broker road as the command routing sees it: one send per command,
// no result. The broker transport implements it; until it is installed a
// recording stand-in keeps what would have been published.

#include "core/json.h"

#include <QString>

#include <deque>

namespace mahal {

class Command;
class KnxDevice;

class MqttRoad {
public:
    virtual ~MqttRoad() = default;
    // Frames the command (flag 0) and publishes it on the board's topic.
    // Must not throw.
    virtual void send(const Command& command, KnxDevice& board) = 0;
};

// Records the commands it is given instead of publishing them (the last
// kKept of them, so that it stays small when it runs for long).
class RecordingMqttRoad : public MqttRoad {
public:
    static constexpr std::size_t kKept = 1000;
    struct Sent {
        QString boardUid;
        std::int64_t boardId = 0;
        int type = 0;  // CommandTypes as its index
        Json body;
    };
    void send(const Command& command, KnxDevice& board) override;
    const std::deque<Sent>& sent() const { return sent_; }
    void clear() { sent_.clear(); }

private:
    std::deque<Sent> sent_;
};

}  // namespace mahal
