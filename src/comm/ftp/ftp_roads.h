#pragma once
// The two roads of a transfer: the local transport, and the broker
// transport as the wiring provides it.

#include "comm/ftp/ftp.h"

#include <functional>

namespace mahal {

class CommunicationManager;
class LocalUDP;

// The local road: frames straight to the board's address.
class LocalFtpRoad : public FtpRoad {
public:
    LocalFtpRoad() = default;
    explicit LocalFtpRoad(LocalUDP& udp) : udp_(&udp) {}
    void rebind(LocalUDP* udp) { udp_ = udp; }
    void sendDirectly(const QByteArray& frame, KnxDevice& board) override;
    void send(const Command& command, KnxDevice& board) override;
    bool isBroker() const override { return false; }

private:
    LocalUDP* udp_ = nullptr;
};

// The broker road, as the broker transport provides it: sendFrame wraps a
// ready frame in the broker frame and publishes it on the board's topic;
// sendCommand frames a command (flag 0) and does the same. Without
// sendCommand a command goes to the broker road of communication.
class BrokerFtpRoad : public FtpRoad {
public:
    explicit BrokerFtpRoad(CommunicationManager& communication) : communication_(communication) {}
    std::function<void(const QByteArray&, KnxDevice&)> sendFrame;
    std::function<void(const Command&, KnxDevice&)> sendCommand;
    void sendDirectly(const QByteArray& frame, KnxDevice& board) override;
    void send(const Command& command, KnxDevice& board) override;
    bool isBroker() const override { return true; }

private:
    CommunicationManager& communication_;
};

}  // namespace mahal
