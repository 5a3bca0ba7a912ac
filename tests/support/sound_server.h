#pragma once
// A private sound server for tests, as the broker is one: Debian's
// pulseaudio started per test with its own runtime folder and socket, no
// session bus and no other client, holding a pipe source the test writes
// known samples into ("mahal_pipe": 16-bit little-endian mono at 16 kHz,
// the default input) and a null sink ("mahal_null", the default output).
// useInThisProcess() points this process's audio (PULSE_SERVER,
// XDG_RUNTIME_DIR) at it until the server stops. Stopped when destroyed.
//
//     SoundServer sound;
//     if (!SoundServer::installed()) GTEST_SKIP() << SoundServer::notInstalled();
//     if (!sound.start()) GTEST_SKIP() << sound.error().toStdString();
//     if (!sound.useInThisProcess()) GTEST_SKIP() << "...";
//     sound.writeToSource(samples);
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace mahal::test {

class SoundServer {
public:
    static constexpr const char* kSource = "mahal_pipe";
    static constexpr const char* kSink = "mahal_null";

    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Whether pulseaudio is on this computer (scripts/setup installs it).
    static bool installed();
    static const char* notInstalled() {
        return "pulseaudio is not installed (scripts/setup installs pulseaudio and pulseaudio-utils)";
    }

    // Starts the server and waits, at most 10 s, until its socket takes
    // clients and its pipe is there. False with error() on failure.
    bool start();
    void stop();
    bool isRunning() const;
    const QString& error() const { return error_; }

    // "unix:<folder>/native".
    QString address() const;
    // Points this process's audio at the server (set before Qt's audio is
    // first used); restored by stop(). False when an earlier server was
    // used in this process: Qt's audio reads the server once, at its first
    // use, and keeps to it (ctest runs each test in a process of its own).
    bool useInThisProcess();

    // How many streams play into the server's sink now (pactl's count; -1
    // when it cannot tell).
    int playingStreams() const;

    // Writes samples into the pipe source; false when it cannot (the
    // server gone). Blocks at most 5 s while the pipe is full.
    bool writeToSource(const QByteArray& bytes);

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int pipe_ = -1;
    QString error_;
    struct Saved {
        std::optional<QByteArray> server, runtime;
    };
    std::optional<Saved> saved_;
};

}  // namespace mahal::test
