#pragma once
// Plays a file of raw voice samples (16-bit signed little-endian, 16,000 a
// second, one channel, no header) on the computer's default output.
//
// QtPcmPlayer plays through Qt Multimedia's QAudioSink, in the media module
// (core/media_module.h); SilentPcmPlayer plays nothing and ends when told
// (tests). makePcmPlayer() makes the one in use (tests replace it with
// setPcmPlayerFactory).

#include "media/voice_audio.h"

#include <QString>

#include <functional>
#include <memory>

namespace mahal {

namespace media {
struct AudioTable;
}

using PcmPlayerFactory = std::function<std::unique_ptr<PcmPlayer>()>;
std::unique_ptr<PcmPlayer> makePcmPlayer();
// None: QtPcmPlayer again.
void setPcmPlayerFactory(PcmPlayerFactory factory);

class QtPcmPlayer : public PcmPlayer {
public:
    // The media module's player (opened now).
    QtPcmPlayer();
    // audio's player; none (the module missing): one that cannot play.
    explicit QtPcmPlayer(const media::AudioTable* audio);
    ~QtPcmPlayer() override;
    bool ready() const override { return player_ && player_->ready(); }
    bool play(const QString& path, std::function<void()> ended) override;
    void stop() override;
    bool playing() const override { return player_ && player_->playing(); }

private:
    std::unique_ptr<PcmPlayer> player_;
};

class SilentPcmPlayer : public PcmPlayer {
public:
    explicit SilentPcmPlayer(bool ready = true) : ready_(ready) {}
    bool ready() const override { return ready_; }
    bool play(const QString& path, std::function<void()> ended) override;
    void stop() override;
    bool playing() const override { return playing_; }
    // Ends the playing as its end would.
    void finish();
    const QString& path() const { return path_; }

private:
    bool ready_ = true;
    bool playing_ = false;
    QString path_;
    std::function<void()> ended_;
};

}  // namespace mahal
