/*
 * Owns one UDP socket that sends microphone chunks and discards what comes back. asyncInit() must
 * succeed before anything is sent; until then, and after close(), chunks are dropped with a
 * warning.
 */
#include "comm/stream_udp.h"

#include "core/drop_log.h"
#include "core/log/categories.h"
#include "model/knx_device.h"

#include <QUdpSocket>

namespace mahal {

StreamUDP::StreamUDP(const Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {}
StreamUDP::~StreamUDP() = default;

void StreamUDP::close() {
    if (!socket_) return;
    // Disconnected first so that drain() is not called for a socket on its way out; deleteLater()
    // allows closing from within one of the socket's own signals.
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
}

void StreamUDP::drain() {
    while (socket_ && socket_->hasPendingDatagrams()) {
        const qint64 size = socket_->pendingDatagramSize();
        // Reading zero bytes discards the whole datagram. Left unread, it would keep readyRead
        // from being emitted for later ones.
        socket_->readDatagram(nullptr, 0);
        drop_log::note(lcComm(), QStringLiteral("microphone socket: a datagram of %1 bytes dropped").arg(size));
    }
}

bool StreamUDP::asyncInit() {
    close();
    auto* s = new QUdpSocket(this);
    if (!s->bind(QHostAddress::AnyIPv4, static_cast<quint16>(kMicrophonePort.get(settings_)),
                 QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        qCWarning(lcComm).noquote() << "microphone socket cannot bind:" << s->errorString();
        s->deleteLater();
        return false;
    }
    // Stored only after the bind, so a set pointer means a bound socket, which isBound() relies
    // on.
    socket_ = s;
    connect(s, &QUdpSocket::readyRead, this, &StreamUDP::drain);
    return true;
}

bool StreamUDP::isBound() const { return socket_ != nullptr; }

void StreamUDP::send(const QByteArray& bytes, const KnxDevice& board) { sendTo(bytes, board.ip()); }

void StreamUDP::sendTo(const QByteArray& bytes, const std::optional<QHostAddress>& address) {
    if (!address) return;
    if (!socket_) {
        qCWarning(lcComm) << "microphone chunk dropped: the socket is not bound";
        return;
    }
    if (socket_->writeDatagram(bytes, *address, static_cast<quint16>(kMicrophonePort.get(settings_))) < 0)
        qCWarning(lcComm).noquote() << "microphone chunk to" << address->toString()
                                    << "dropped:" << socket_->errorString();
}

}  // namespace mahal
