#pragma once
// One song, whatever its source: a song of the music server, an MP3 or wave
// file on this computer, a file or folder on a player's SD card, a live or
// recorded wave. The card listing reads and writes its JSON; the music
// server's replies make it with fromServer; the play command takes its
// source().

#include "core/json_fwd.h"
#include "core/settings.h"
#include "model/music/music_model.h"
#include "protocol/commands/audio/song_source.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {
class Session;
}

namespace mahal {

// The picture of a file type, shown without a fit of its own.
MusicAsset fileTypeIcon(FileType t);

// An ID3 tag set of one version, in the shape the song reads: the title,
// artist and album when the set holds them, and its pictures in order.
struct Id3TagSet {
    std::optional<QString> title, artist, album;
    std::vector<QByteArray> pictures;
};
// The largest ID3 version 2 frame read: a picture ("APIC"), and any other
// frame (texts, comments); a compressed one counts as it inflates, and one
// whose declared length passes is not inflated at all. A frame past its
// limit is left out with a log line; the rest of the tag is read.
inline const Setting<int> kId3FrameLimitBytes{"music.tagFrameLimitBytes", 64 * 1024, 1024, 1LL << 30};
inline const Setting<int> kId3PictureLimitBytes{"music.tagPictureLimitBytes", 16 * 1024 * 1024, 1024, 1LL << 30};

struct Id3Limits {
    qint64 frameBytes = 64 * 1024;
    qint64 pictureBytes = 16 * 1024 * 1024;
    // The frames of a tag read, the rest left out.
    static constexpr int kFrames = 256;
    // The most a version 2 tag keeps in all (and the largest unsynchronised
    // one read): a picture and sixteen other frames at their limits.
    qint64 tagBytes() const { return pictureBytes + 16 * frameBytes; }
    static Id3Limits fromSettings(const Settings& settings);  // read on the calling thread
    // The session's (without one: the compiled-in defaults).
    static Id3Limits of(Session* session);
};

// The two tag sets of an MPEG file, version 1 first, version 2 second, each
// empty without a tag of that version. Only the tags are read: the version
// 2 tag at the start, frame by frame, within limits, and the last 128
// bytes; the file is never read whole. what names the file in log lines.
// Throws std::runtime_error for a device that cannot be read (not open, or
// sequential).
std::vector<Id3TagSet> readId3Tags(QIODevice& file, const Id3Limits& limits, const QString& what);
// The same from the file's bytes.
std::vector<Id3TagSet> readId3Tags(const QByteArray& bytes, const Id3Limits& limits);

struct Song : MusicModel {
    QString uuid;  // the server's text id
    QString enName;
    QString artist;
    std::int64_t artistId = 0;
    std::int64_t size = 0;
    std::int64_t imageSize = 0;
    bool folder = false;
    QString path;
    QString specialCover;
    FileType fileType = FileType::OtherFile;
    bool isPlaying = false;
    std::int64_t index = 0;
    std::int64_t uploadPercent = 0;
    std::int64_t progress = 0;
    bool likedByUser = false;
    std::optional<std::vector<MusicCategory>> categories;
    SongListType listType = SongListType::song;
    std::int64_t listId = 0;
    std::int64_t channels = 0;
    std::int64_t sampleRate = 0;
    std::int64_t bitPerSample = 0;
    std::int64_t udpPort = 0;
    QString serverFolder;
    std::optional<Artist> cachedArtist;
    QByteArray attachedPicture;  // the song file's own picture, from its tags

    Song() : MusicModel(MusicModelType::Song) {}
    // A song of a type: folder is false for mp3, mp3_sd, wav_pcm and
    // wav_pcm_sd and true for any other type, whatever folder says.
    Song(QString name, FileType type, bool folder = false);
    explicit Song(QString name) : Song() { this->name = std::move(name); }

    // The card listing's thirteen keys in order: "id", "name", "enName",
    // "artist", "artist_id", "selected", "size", "folder", "path",
    // "isPlaying", "index", "uploadPercent", "progress".
    Json toJson() const;
    // The same keys; a missing or null key gives 0, the empty text or false
    // (flags as booleans or 0/1, as boards write them). The type is left
    // OtherFile. Throws JsonTypeError for a key of another type.
    static Song fromJson(const Json& j);
    // A song entry of a songs reply, of the list it was asked from (see the
    // server keys in song.cpp). Throws JsonTypeError for an entry that does
    // not fit.
    static Song fromServer(const Json& j, SongListType listType, std::int64_t listId, const Settings& settings);

    // The entry's type on the card: a folder is folder_sd; a file whose name
    // contains ".mp3" (in any case) mp3_sd, ".wav" wav_pcm_sd, else OtherFile.
    void prepareSong();
    // The folder part of a path: a final slash is dropped, then what stands
    // before the last slash ("/1:/music/old" -> "/1:/music", "/1:/music" ->
    // "/1:", "/1:" -> ""); the empty path gives the empty text.
    static QString parentPath(const QString& path);

    // The file at path: its length (0 when it cannot be read) and its bytes
    // (empty when it cannot be read).
    std::int64_t getMusicSize() const;
    QByteArray getData() const;
    // Reads the file's ID3 tags: title and artist from the sets that hold
    // them (version 2 over version 1), the last picture. Any failure is
    // logged and keeps what was set.
    Song& withTagParse(const Settings& settings);
    // The same from the file's bytes, read already.
    Song& withTagParse(const QByteArray& bytes, const Settings& settings);
    // The same from the open file (read, never whole, within limits).
    Song& withTagParse(QIODevice& file, const Id3Limits& limits);

    // The song's picture: a server song's cover (square, the default picture
    // while it loads), else its own picture, else the default or the
    // device-music picture padded by 20.
    MusicPicture getImage(std::optional<MusicAsset> defaultImage = std::nullopt, MusicFit fit = MusicFit::Cover) const;
    MusicPicture getSpecialImage() const { return musicSpecialPicture(specialCover, MusicFit::Fill); }

    // What the play command reads of the song.
    SongSource source() const;
};

class COMM_FTP_SCAN_PATH;

// The entries of one page of a card listing that the card view shows: each
// entry read as a song, typed (prepareSong) and given the listing's path,
// "/" and its name; other files left out. An entry whose name could leave
// the listed folder (empty, ".", "..", or holding "/" or "\\") is left out
// with a log line. Throws JsonTypeError for an entry of the wrong shape.
std::vector<Song> cardListingEntries(const COMM_FTP_SCAN_PATH& listing);

}  // namespace mahal
