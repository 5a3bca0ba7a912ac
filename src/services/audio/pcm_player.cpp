#include "services/audio/pcm_player.h"

#include "core/log/categories.h"
#include "services/audio/voice_input.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QObject>

namespace mahal {

namespace {

PcmPlayerFactory& pcmPlayerFactory() {
    static PcmPlayerFactory f;
    return f;
}

}  // namespace

std::unique_ptr<PcmPlayer> makePcmPlayer() {
    if (pcmPlayerFactory()) return pcmPlayerFactory()();
    return std::make_unique<QtPcmPlayer>();
}

void setPcmPlayerFactory(PcmPlayerFactory f) { pcmPlayerFactory() = std::move(f); }

struct QtPcmPlayer::State {
    std::unique_ptr<QAudioSink> sink;
    QFile file;
    std::function<void()> ended;
};

QtPcmPlayer::QtPcmPlayer() : state_(std::make_unique<State>()) {}
QtPcmPlayer::~QtPcmPlayer() { stop(); }

bool QtPcmPlayer::ready() const { return !QMediaDevices::audioOutputs().isEmpty(); }

bool QtPcmPlayer::play(const QString& path, std::function<void()> ended) {
    stop();
    State& s = *state_;
    if (!ready()) return false;
    s.file.setFileName(path);
    if (!s.file.open(QIODevice::ReadOnly)) {
        qCInfo(lcServicesAudio).noquote() << "recording not played:" << s.file.errorString();
        return false;
    }
    s.sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), voiceAudioFormat());
    s.ended = std::move(ended);
    State* raw = &s;
    QObject::connect(s.sink.get(), &QAudioSink::stateChanged, s.sink.get(), [raw](QAudio::State st) {
        if (st != QAudio::IdleState && st != QAudio::StoppedState) return;
        if (!raw->ended) return;  // played out (idle) or failed (stopped)
        std::function<void()> done = std::move(raw->ended);
        raw->ended = nullptr;
        raw->sink->disconnect();
        raw->sink->stop();
        raw->file.close();
        if (done) done();
    });
    s.sink->start(&s.file);
    if (s.sink->error() != QAudio::NoError) {
        s.ended = nullptr;
        s.sink.reset();
        s.file.close();
        return false;
    }
    return true;
}

void QtPcmPlayer::stop() {
    State& s = *state_;
    s.ended = nullptr;
    if (s.sink) {
        s.sink->disconnect();
        s.sink->stop();
        s.sink.reset();
    }
    s.file.close();
}

bool QtPcmPlayer::playing() const {
    const State& s = *state_;
    return s.sink && s.ended;
}

bool SilentPcmPlayer::play(const QString& path, std::function<void()> ended) {
    if (!ready_) return false;
    playing_ = true;
    path_ = path;
    ended_ = std::move(ended);
    return true;
}

void SilentPcmPlayer::stop() {
    playing_ = false;
    ended_ = nullptr;
}

void SilentPcmPlayer::finish() {
    if (!playing_) return;
    playing_ = false;
    std::function<void()> done = std::move(ended_);
    ended_ = nullptr;
    if (done) done();
}

}  // namespace mahal
