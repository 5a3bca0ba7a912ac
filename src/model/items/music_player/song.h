#pragma once
// An entry of a music player's SD-card listing: a folder or a file, with the
// fields the card browser and the play command read.
#include "core/json_fwd.h"
#include "protocol/commands/audio/song_source.h"

#include <QString>

#include <cstdint>

namespace mahal {

struct Song : SongSource {
    QString enName;
    QString artist;
    std::int64_t artistId = 0;
    bool selected = false;
    bool folder = false;
    bool isPlaying = false;
    std::int64_t index = 0;

    // The entry's keys ("id", "name", "enName", "artist", "artist_id",
    // "selected", "size", "folder", "path", "isPlaying", "index"); a missing
    // or null key gives 0, the empty text or false. The file type is left
    // OtherFile. Throws JsonTypeError for a key of another type.
    static Song fromJson(const Json& j);

    // The entry's type on the card: a folder is folder_sd; a file whose name
    // contains ".mp3" (in any case) mp3_sd, ".wav" wav_pcm_sd, else OtherFile.
    void prepareSong();

    // The folder part of a path: a final slash is dropped, then what stands
    // before the last slash ("/1:/music/old" -> "/1:/music", "/1:/music" ->
    // "/1:", "/1:" -> ""); the empty path gives the empty text.
    static QString parentPath(const QString& path);
};

}  // namespace mahal
