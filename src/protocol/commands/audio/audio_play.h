#pragma once
// The play command of a music player, and the player's report of what it
// plays.

#include "protocol/command.h"
#include "protocol/commands/audio/song_source.h"

#include <QString>

#include <vector>

namespace mahal {

class COMM_AUDIO_PLAY : public Command {
public:
    // Values of "source".
    static constexpr std::int64_t kSourceCard = 1;
    static constexpr std::int64_t kSourceTransfer = 2;
    static constexpr std::int64_t kSourceOnline = 5;
    static constexpr std::int64_t kSourceStream = 6;
    static constexpr std::int64_t kSourceRecording = 7;
    // Ids sent before the playing song in the list window.
    static constexpr std::ptrdiff_t kListWindowBefore = 24;

    explicit COMM_AUDIO_PLAY(std::int64_t port = 1) : port(port) {}
    // Missing or null: integers 0, "port" and "source" 1, texts empty (every
    // "%20" of "name" a space), "listArray" empty, r -1, tick 0. The stream
    // and recording keys are not read.
    static COMM_AUDIO_PLAY fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_AUDIO_PLAY; }
    Json toJson() const override;

    // Fills the command from a song (the local file's size is read for
    // application files; 0 when it cannot be) and cuts listArray to the window
    // that is sent.
    COMM_AUDIO_PLAY& initWithSongFile(const SongSource& song);

    // The part of listArray that is sent: at most 24 ids before the playing
    // song (onlineSongId), the song and at most 23 after it; the first 23 ids
    // when the song is not in the list; empty without a list.
    std::vector<std::int64_t> prepareList() const;

    std::int64_t id = 0;
    std::int64_t onlineSongId = 0;
    std::optional<std::vector<std::int64_t>> listArray;
    std::int64_t listId = 0;
    std::int64_t listType = 0;
    QString path;
    QString cover;
    QString name;
    std::int64_t size = 0;
    std::int64_t fileSize = 0;
    std::int64_t tagSize = 0;
    std::int64_t source = kSourceCard;
    std::int64_t key = 0;
    std::int64_t tag = 0;
    std::int64_t buff = 0;
    QString dir;
    std::int64_t length = 0;
    std::int64_t shuffle = 0;
    std::int64_t index = 0;
    std::int64_t playMode = 0;
    std::int64_t port;
    std::int64_t channels = 0;
    std::int64_t sampleRate = 0;
    std::int64_t bitPerSample = 0;
    std::int64_t udpPort = 0;
    QString serverFolder;
};

// Song names travel with "%20" for spaces.
QString audioNameFromWire(const QString& name);

}  // namespace mahal
