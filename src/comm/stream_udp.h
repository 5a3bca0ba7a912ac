#pragma once
// Live microphone audio to a music player's board: raw PCM chunks as UDP
// datagrams, without header, JSON or encryption, to the board's address at
// the microphone port. Nothing is taken from this socket: whatever arrives
// on it is read and dropped.

#include "core/settings.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <optional>

class QUdpSocket;

namespace mahal {

class KnxDevice;

inline const Setting<int> kMicrophonePort{"udp.microphonePort", 50124, kPortLowest, kPortHighest};

class StreamUDP : public QObject {
    Q_OBJECT
public:
    // settings: the microphone port.
    explicit StreamUDP(const Settings& settings, QObject* parent = nullptr);
    ~StreamUDP() override;

    // Closes the previous socket, if any, and binds a new one to any IPv4
    // address at the microphone port (address reuse allowed). False (and
    // logged) when the bind fails; the object then has no socket.
    bool asyncInit();
    bool isBound() const;
    // Closes the socket; send() drops chunks until asyncInit() again.
    void close();

    // One datagram with the bytes unchanged to the board's address; nothing
    // for a board without one. A failure is logged and the chunk dropped.
    void send(const QByteArray& bytes, const KnxDevice& board);
    void sendTo(const QByteArray& bytes, const std::optional<QHostAddress>& address);

private:
    void drain();

    const Settings& settings_;
    QUdpSocket* socket_ = nullptr;
};

}  // namespace mahal
