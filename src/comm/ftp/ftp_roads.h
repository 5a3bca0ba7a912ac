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
// sendCommand a command goes to the broker road of communication (none:
// CommunicationManager::instance()'s, transitional).
class BrokerFtpRoad : public FtpRoad {
public:
    explicit BrokerFtpRoad(CommunicationManager* communication = nullptr) : communication_(communication) {}
    std::function<void(const QByteArray&, KnxDevice&)> sendFrame;
    std::function<void(const Command&, KnxDevice&)> sendCommand;
    void sendDirectly(const QByteArray& frame, KnxDevice& board) override;
    void send(const Command& command, KnxDevice& board) override;
    bool isBroker() const override { return true; }

private:
    CommunicationManager* communication_;
};

// Transitional, for code not yet handed its owner's transfers: the same
// members of FtpDataList::instance().
namespace ftp_roads {
LocalFtpRoad& local();
BrokerFtpRoad& broker();
void dropTransfersOfGoneBoards();
void uninstallFileTransfer();
void brokerStart(const QString& text, const QString& uid);
void brokerData(const QByteArray& frame, KnxDevice& board);
}  // namespace ftp_roads

}  // namespace mahal
