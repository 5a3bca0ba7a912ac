/*
 * Runs a private pulseaudio as a child process in a temporary folder, and lets a test feed its
 * input and count its output streams. start() writes the configuration, launches the server and
 * opens the writing end of its pipe, which writeToSource() then uses. playingStreams() asks
 * through a separate pactl process. stop() closes the pipe, puts the environment back and ends the
 * server; the destructor and the late failures of start() go through it too.
 */
#include "support/sound_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mahal::test {

namespace {

constexpr const char* kPulseAudio = "/usr/bin/pulseaudio";

void restoreEnvironment(const char* name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// qgetenv gives an empty array for an unset variable as well as an empty one; nullopt keeps them
// apart, so that restoreEnvironment can unset what was not there.
std::optional<QByteArray> environmentValue(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
}

}  // namespace

SoundServer::SoundServer() = default;

SoundServer::~SoundServer() { stop(); }

bool SoundServer::installed() { return QFileInfo(QString::fromLatin1(kPulseAudio)).isExecutable(); }

// The file name must stay the one start() gives the socket module.
QString SoundServer::address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native")); }

bool SoundServer::isRunning() const { return process_ && process_->state() == QProcess::Running; }

bool SoundServer::start() {
    if (isRunning()) return true;
    if (!installed()) {
        error_ = QString::fromLatin1(notInstalled());
        return false;
    }
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder for the sound server");
        return false;
    }
    const QString socket = dir_.filePath(QStringLiteral("native"));
    const QString fifo = dir_.filePath(QStringLiteral("source.fifo"));
    // The server's whole configuration: nothing of the computer's own.
    QFile script(dir_.filePath(QStringLiteral("server.pa")));
    if (!script.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the sound server's configuration");
        return false;
    }
    script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                "load-module module-null-sink sink_name=%2\n"
                                "load-module module-pipe-source source_name=%3 file=%4 format=s16le rate=16000 "
                                "channels=1\n"
                                "set-default-sink %2\n"
                                "set-default-source %3\n")
                     .arg(socket, QString::fromLatin1(kSink), QString::fromLatin1(kSource), fifo)
                     .toUtf8());
    script.close();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All of these lead into the temporary folder, so the server neither reads the user's
    // configuration nor leaves state in the home folder.
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env.insert(QString::fromLatin1(name), dir_.path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DISPLAY"));
    process_->setProcessEnvironment(env);
    // With -n the default script is skipped and only the one after -F is loaded. Without
    // daemonizing, the server stays this QProcess's own child, so state() and terminate() reach
    // it. The idle time of -1 keeps it alive while no client is connected, and errors on stderr
    // can be read back if it exits.
    process_->start(
        QString::fromLatin1(kPulseAudio),
        {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error")});
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("pulseaudio did not start: ") + process_->errorString();
        process_.reset();
        return false;
    }
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (process_->state() != QProcess::Running) {
            error_ = QStringLiteral("pulseaudio exited: ") + QString::fromLocal8Bit(process_->readAll()).trimmed();
            process_.reset();
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(socket);
        // Both are checked because the script loads the socket module before the pipe source: a
        // socket that answers does not yet prove the fifo exists.
        if (QFileInfo::exists(fifo) && probe.waitForConnected(200)) {
            probe.abort();
            // O_NONBLOCK makes the open fail at once when nobody reads the fifo, instead of
            // hanging, and lets writeToSource() see a full pipe as EAGAIN. O_CLOEXEC keeps the
            // descriptor out of child processes such as pactl.
            pipe_ = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (pipe_ < 0) {
                error_ = QStringLiteral("cannot open the sound server's pipe source");
                stop();
                return false;
            }
            return true;
        }
        QThread::msleep(20);
    }
    error_ = QStringLiteral("pulseaudio did not open its socket within 10 s");
    stop();
    return false;
}

bool SoundServer::useInThisProcess() {
    // Counts calls for the whole process, not per object: a second call is refused even on the
    // same server, and stop() does not reset it.
    static int used = 0;
    if (used++ > 0) return false;
    if (!saved_) saved_ = Saved{environmentValue("PULSE_SERVER"), environmentValue("XDG_RUNTIME_DIR")};
    qputenv("PULSE_SERVER", address().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    return true;
}

bool SoundServer::writeToSource(const QByteArray& bytes) {
    if (pipe_ < 0) return false;
    qsizetype at = 0;
    QDeadlineTimer deadline(5000);
    while (at < bytes.size()) {
        // A write may take only part of the bytes, so at moves by what was accepted. A full pipe
        // or an interrupting signal leads to another try. The deadline is looked at only when a
        // write makes no progress; false can therefore come back with part of the samples already
        // in the pipe.
        const ssize_t n = ::write(pipe_, bytes.constData() + at, std::size_t(bytes.size() - at));
        if (n > 0) {
            at += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (deadline.hasExpired()) return false;
        QThread::msleep(5);  // the server reads the pipe at the samples' own pace
    }
    return true;
}

int SoundServer::playingStreams() const {
    if (!isRunning()) return -1;
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0) return -1;
    int streams = 0;
    // The output ends with a newline, so two streams split into three pieces, the last one empty
    // and not counted.
    for (const QByteArray& line : pactl.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) ++streams;
    return streams;
}

// Each step checks and clears its own state, so repeated calls do no harm. The pipe and
// environment come before the early return, as they need undoing even without a process.
void SoundServer::stop() {
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (saved_) {
        restoreEnvironment("PULSE_SERVER", saved_->server);
        restoreEnvironment("XDG_RUNTIME_DIR", saved_->runtime);
        saved_.reset();
    }
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    process_.reset();
}

}  // namespace mahal::test
