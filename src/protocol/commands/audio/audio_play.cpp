/*
 * Builds the play command, either from a received body or from a song the user's side wants
 * played, and writes it as JSON. For a song, initWithSongFile picks the source and the fields that
 * go with its file type, then cuts the play list down to a window around the song. That cut relies
 * on the song id already being set.
 */
#include "protocol/commands/audio/audio_play.h"

#include "core/json.h"
#include "protocol/commands/list_readers.h"

#include <QFileInfo>

#include <algorithm>

namespace mahal {

// Only "%20" is decoded: "a%20b%2Fc" becomes "a b%2Fc". toJson does not put the "%20" back.
QString audioNameFromWire(const QString& name) {
    QString out = name;
    out.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return out;
}

// Channels, sample rate, bits per sample, UDP port and server folder are written by toJson but not
// read here, so they keep their initial values.
COMM_AUDIO_PLAY COMM_AUDIO_PLAY::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_AUDIO_PLAY");
    COMM_AUDIO_PLAY c(integer(j, "port", 1));
    c.id = integer(j, "id", 0);
    c.onlineSongId = integer(j, "onlineSongId", 0);
    c.listId = integer(j, "listId", 0);
    c.listType = integer(j, "listType", 0);
    c.key = integer(j, "key", 0);
    c.length = integer(j, "length", 0);
    c.shuffle = integer(j, "shuffle", 0);
    c.playMode = integer(j, "playMode", 0);
    c.index = integer(j, "index", 0);
    c.size = integer(j, "size", 0);
    c.buff = integer(j, "buff", 0);
    c.tag = integer(j, "tag", 0);
    c.fileSize = integer(j, "fileSize", 0);
    c.tagSize = integer(j, "tagSize", 0);
    c.source = integer(j, "source", 1);
    c.path = text(j, "path");
    c.dir = text(j, "dir");
    c.cover = text(j, "cover");
    c.name = audioNameFromWire(text(j, "name"));
    c.listArray = list_read::integers(j, "listArray");
    c.readCommon(j);
    return c;
}

Json COMM_AUDIO_PLAY::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["onlineSongId"] = onlineSongId;
    j["listId"] = listId;
    j["listType"] = listType;
    // An unset list is sent as null, an empty one as an empty array.
    j["listArray"] = listArray ? Json(*listArray) : Json(nullptr);
    j["port"] = port;
    j["key"] = key;
    j["length"] = length;
    j["shuffle"] = shuffle;
    j["playMode"] = playMode;
    j["index"] = index;
    j["size"] = size;
    j["path"] = toStd(path);
    j["cover"] = toStd(cover);
    j["name"] = toStd(name);
    j["source"] = source;
    j["dir"] = toStd(dir);
    j["buff"] = buff;
    j["tag"] = tag;
    j["fileSize"] = fileSize;
    j["tagSize"] = tagSize;
    j["channels"] = channels;
    j["sampleRate"] = sampleRate;
    j["bitPerSample"] = bitPerSample;
    j["udpPort"] = udpPort;
    j["serverFolder"] = toStd(serverFolder);
    appendCommon(j);
    return j;
}

// Fields that the chosen case does not set keep their earlier values, so reusing a command for
// another kind of song can carry old data along.
COMM_AUDIO_PLAY& COMM_AUDIO_PLAY::initWithSongFile(const SongSource& song) {
    path = song.path;
    dir = song.path;
    // Path "music/a.mp3" with name "a.mp3" leaves "music/". Every occurrence of the name is
    // removed, not just the last; without a name, dir stays the full path.
    if (!song.name.isEmpty()) dir.remove(song.name);
    switch (song.fileType) {
    case FileType::mp3_sd:
    case FileType::wav_pcm_sd:
        size = song.size;
        source = kSourceCard;
        break;
    case FileType::mp3_server:
        id = song.id;
        onlineSongId = song.id;
        listId = song.listId;
        listType = static_cast<std::int64_t>(song.listType);
        size = song.size;
        tagSize = song.imageSize;
        // Drops the directory derived from the path above, which online songs do not send.
        dir.clear();
        source = kSourceOnline;
        name = song.name;
        cover = song.cover;
        break;
    case FileType::mp3:
    case FileType::wav_pcm: {
        source = kSourceTransfer;
        const QFileInfo file(song.path);
        // A path that is missing or is not a regular file gives size 0 and no error.
        size = file.isFile() ? file.size() : 0;
        tagSize = 0;
        if (song.fileType == FileType::wav_pcm) {
            sampleRate = song.sampleRate;
            bitPerSample = song.bitPerSample;
            channels = song.channels;
        }
        break;
    }
    case FileType::wav_stream:
        source = kSourceStream;
        sampleRate = song.sampleRate;
        bitPerSample = song.bitPerSample;
        channels = song.channels;
        udpPort = song.udpPort;
        break;
    case FileType::wav_online:
        source = kSourceRecording;
        serverFolder = song.serverFolder;
        break;
    default:
        break;
    }
    // Must follow the switch, since prepareList searches for the onlineSongId set there.
    // Afterwards the list is always set, so toJson sends an array and not null.
    listArray = prepareList();
    return *this;
}

// Returns the ids from kListWindowBefore places before the current song up to, but not including,
// the same distance after it. If the constant were 2, a song at index 5 of 10 would give indexes 3
// to 6.
std::vector<std::int64_t> COMM_AUDIO_PLAY::prepareList() const {
    if (!listArray) return {};
    const auto& all = *listArray;
    // Signed, so that the subtraction below can go under zero and be clamped.
    const auto count = static_cast<std::ptrdiff_t>(all.size());
    const auto found = std::find(all.begin(), all.end(), onlineSongId);
    // With -1 for a song not in the list, the window starts at 0 and ends one short of
    // kListWindowBefore, or at the end of a shorter list.
    const std::ptrdiff_t i = found == all.end() ? -1 : found - all.begin();
    const std::ptrdiff_t start = i - kListWindowBefore >= 0 ? i - kListWindowBefore : 0;
    const std::ptrdiff_t end = count < i + kListWindowBefore ? count : i + kListWindowBefore;
    if (end <= start) return {};
    return {all.begin() + start, all.begin() + end};
}

}  // namespace mahal
