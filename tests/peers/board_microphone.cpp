/*
 * Logs the stream commands a board receives, marks arriving datagrams by whether a stream is live,
 * and writes the live ones to a WAV file. The commands set the live flag, which the socket handler
 * reads through BoardLogic as it takes a datagram, so a datagram counts as live by the commands
 * heard before it was read, not by its content.
 */
#include "peers/board_microphone.h"

#include "protocol/command_types.h"
#include "services/audio/voice_input.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace mahal::test {

namespace {

std::int64_t numberOr(const nlohmann::ordered_json& j, const char* key, std::int64_t fallback) {
    return j.is_object() && j.contains(key) && j[key].is_number_integer() ? j[key].get<std::int64_t>() : fallback;
}

}  // namespace

void BoardMicrophone::hear(std::uint8_t group, std::uint8_t command, const Json& body) {
    using T = CommandTypes;
    const T type = commandTypeFromPair(group, command);
    const std::string port = " @" + std::to_string(numberOr(body, "port", 1));
    if (type == T::COMM_AUDIO_PLAY) {
        const std::int64_t source = numberOr(body, "source", 1);
        heard.push_back("play " + std::to_string(source) + port);
        // A play of another source ends the live state too: source 6 followed by source 1 leaves
        // it false.
        live = source == 6;
    } else if (type == T::COMM_AUDIO_STOP_STREAM) {
        heard.push_back("stop " + std::to_string(numberOr(body, "id", 0)) + port);
        live = false;
    } else if (type == T::COMM_FTP_NEW_FOLDER) {
        heard.push_back("folder " + (body.is_object() && body.contains("path") && body["path"].is_string()
                                         ? body["path"].get<std::string>()
                                         : std::string()));
    } else {
        // Returns before the body is stored, so heard[i] and bodies[i] belong to the same command.
        return;
    }
    bodies.push_back(body);
}

MicrophoneListener::MicrophoneListener(BoardLogic& logic, const QHostAddress& at, quint16 port)
    : logic_(logic), socket_(new QUdpSocket(this)) {
    socket_->bind(at, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    connect(socket_, &QUdpSocket::readyRead, this, [this] {
        while (socket_->hasPendingDatagrams()) {
            const QNetworkDatagram d = socket_->receiveDatagram();
            bool live = false;
            logic_.withMicrophone([&](BoardMicrophone& m) { live = m.live; });
            const Datagram got{d.data(), live};
            if (onDatagram) onDatagram(got);
            if (keepDatagrams) datagrams.push_back(got);
        }
    });
}

MicrophoneListener::~MicrophoneListener() = default;

bool MicrophoneListener::bound() const { return socket_->state() == QAbstractSocket::BoundState; }

void MicrophoneWave::add(const MicrophoneListener::Datagram& d) {
    if (!d.live || d.bytes.isEmpty()) return;
    if (!file_.isOpen()) {
        if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) return;
        bytes_ = 0;
        file_.write(wav::header(0));
    }
    // The previous call left the file position just after the header, so the samples need a seek
    // to the end. After two datagrams of 640 bytes the header is rewritten for 1280.
    file_.seek(file_.size());
    file_.write(d.bytes);
    bytes_ += d.bytes.size();
    file_.seek(0);
    file_.write(wav::header(bytes_));
    file_.flush();
}

// bytes_ is not reset here, so sampleBytes() still tells the finished stream's size until the next
// file is opened.
void MicrophoneWave::streamEnded() {
    if (file_.isOpen()) file_.close();
}

}  // namespace mahal::test
