/*
 * Gives out players for raw voice files and implements both kinds. One forwards its calls to the
 * player obtained from the media module and, without one, refuses to play. The other only keeps
 * state, and its end callback runs from finish() alone.
 */
#include "services/audio/pcm_player.h"

#include "core/media_module.h"
#include "media/audio_table.h"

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

QtPcmPlayer::QtPcmPlayer() : QtPcmPlayer(media_module::table<media::AudioTable>()) {}

QtPcmPlayer::QtPcmPlayer(const media::AudioTable* audio) {
    if (audio) player_ = audio->pcmPlayer();
}

QtPcmPlayer::~QtPcmPlayer() = default;

bool QtPcmPlayer::play(const QString& path, std::function<void()> ended) {
    return player_ && player_->play(path, std::move(ended));
}

void QtPcmPlayer::stop() {
    if (player_) player_->stop();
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
    // Moved out with the state already cleared, so the callback may call play() again without its
    // new callback being wiped.
    std::function<void()> done = std::move(ended_);
    ended_ = nullptr;
    if (done) done();
}

}  // namespace mahal
