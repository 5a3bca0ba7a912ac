#pragma once
// What the play command needs of a song: plain values, filled by the music
// library's song record.

#include <QString>

#include <cstdint>

namespace mahal {

// Where a song's data lives.
enum class FileType {
    OtherFile,
    folder_sd,
    mp3,         // a file of the application, pulled by the player
    mp3_sd,      // a file on the player's card
    mp3_server,  // a song of the online library
    sd,
    wav_pcm,     // a PCM file of the application
    wav_pcm_sd,  // a PCM file on the player's card
    wav_stream,  // a live PCM stream over UDP
    wav_online,  // a recording kept on the account server
};

// The list a song was chosen from; its position is what travels.
enum class SongListType { song, playlist, artist, album, favorite };

struct SongSource {
    std::int64_t id = 0;
    QString name;
    QString path;
    QString cover;
    std::int64_t size = 0;
    std::int64_t imageSize = 0;
    std::int64_t listId = 0;
    SongListType listType = SongListType::song;
    FileType fileType = FileType::OtherFile;
    std::int64_t sampleRate = 0;
    std::int64_t bitPerSample = 0;
    std::int64_t channels = 0;
    std::int64_t udpPort = 0;
    QString serverFolder;
};

}  // namespace mahal
