#pragma once
// The two roads of a transfer: the local transport, and the broker
// transport as the wiring provides it.

#include "comm/ftp/ftp.h"

#include <functional>

namespace mahal {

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
// sendCommand frames a command (flag 0) and does the same.
class BrokerFtpRoad : public FtpRoad {
public:
    std::function<void(const QByteArray&, KnxDevice&)> sendFrame;
    std::function<void(const Command&, KnxDevice&)> sendCommand;
    void sendDirectly(const QByteArray& frame, KnxDevice& board) override;
    void send(const Command& command, KnxDevice& board) override;
    bool isBroker() const override { return true; }
};

namespace ftp_roads {
LocalFtpRoad& local();
BrokerFtpRoad& broker();

// Ends, as cancelled, every transfer whose board is not among the logged-in
// user's boards any more (installFileTransfer runs it whenever the user
// record changes).
void dropTransfersOfGoneBoards();

// Forgets the transports the wiring gave and gives every
// running transfer up without callbacks (before those transports go away).
void uninstallFileTransfer();

// What the broker transport calls for a board's COMM_FTP_START answer and
// COMM_FTP_FILE_DATA frame.
void brokerStart(const QString& text, const QString& uid);
void brokerData(const QByteArray& frame, KnxDevice& board);
}  // namespace ftp_roads

}  // namespace mahal
