#pragma once
// Plays a file of raw voice samples (16-bit signed little-endian, 16,000 a
// second, one channel, no header) on the computer's default output.
//
// QtPcmPlayer plays through Qt Multimedia's QAudioSink; SilentPcmPlayer
// plays nothing and ends when told (tests). makePcmPlayer() makes the one
// in use (tests replace it with setPcmPlayerFactory).

#include <QString>

#include <functional>
#include <memory>

namespace mahal {

class PcmPlayer {
public:
    virtual ~PcmPlayer() = default;
    // Whether it can play at all (an output exists).
    virtual bool ready() const = 0;
    // Plays path from the start; ended runs on the UI loop when it has
    // played it all or could not (never after stop()). False when it cannot
    // start.
    virtual bool play(const QString& path, std::function<void()> ended) = 0;
    // Ends what plays; safe when nothing plays.
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

using PcmPlayerFactory = std::function<std::unique_ptr<PcmPlayer>()>;
std::unique_ptr<PcmPlayer> makePcmPlayer();
// None: QtPcmPlayer again.
void setPcmPlayerFactory(PcmPlayerFactory factory);

class QtPcmPlayer : public PcmPlayer {
public:
    QtPcmPlayer();
    ~QtPcmPlayer() override;
    bool ready() const override;
    bool play(const QString& path, std::function<void()> ended) override;
    void stop() override;
    bool playing() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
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
