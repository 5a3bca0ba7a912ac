#pragma once
// The board peer's announcement input. BoardMicrophone, one per board,
// notes in order the commands of a live stream and its copies (a play with
// its source, a stream's end, a card folder) on whichever road they came,
// and whether a stream is live (a play of source 6 not ended since).
// MicrophoneListener is the board's socket at the microphone port: bound
// to the board's own loopback address with address reuse, it records each
// datagram as it arrives, and whether the board was live then.
// MicrophoneWave writes a listener's live datagrams to a WAV file (the
// demo's, for a person to hear what the board received).
#include "peers/board_logic.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QUdpSocket;

namespace mahal::test {

class BoardMicrophone {
public:
    using Json = nlohmann::ordered_json;
    // Notes a frame the board received; answers nothing.
    void hear(std::uint8_t group, std::uint8_t command, const Json& body);

    // "play <source> @<port>", "stop <id> @<port>", "folder <path>".
    std::vector<std::string> heard;
    std::vector<Json> bodies;  // the same commands' bodies
    bool live = false;
};

class MicrophoneListener : public QObject {
    Q_OBJECT
public:
    struct Datagram {
        QByteArray bytes;
        bool live = false;
    };
    MicrophoneListener(BoardLogic& logic, const QHostAddress& at, quint16 port);
    ~MicrophoneListener() override;
    bool bound() const;
    std::vector<Datagram> datagrams;
    bool keepDatagrams = true;  // false: only onDatagram hears them
    std::function<void(const Datagram&)> onDatagram;

private:
    BoardLogic& logic_;
    QUdpSocket* socket_;
};

// The samples of a live stream (16-bit mono at 16 kHz) as a WAV file at
// path, begun anew by the first datagram of each stream, its header kept
// true after every datagram so that it plays while it grows.
class MicrophoneWave {
public:
    explicit MicrophoneWave(QString path) : file_(std::move(path)) {}
    // A datagram that came while the board was not live is not written.
    void add(const MicrophoneListener::Datagram& d);
    // The stream has ended: the next live datagram begins a new file.
    void streamEnded();
    QString path() const { return file_.fileName(); }
    qint64 sampleBytes() const { return bytes_; }

private:
    QFile file_;
    qint64 bytes_ = 0;
};

}  // namespace mahal::test
