/*
 * Makes songs from card listings and server entries, fills in tags from audio files, and hands a
 * song on as a picture or a play source. A card entry goes through fromJson, then prepareSong,
 * which needs the name and folder flag just read, and then gets its path from the listing. A
 * server entry goes through fromServer, which sets the mp3_server type that getImage looks for.
 * The withTagParse overloads end in the one that takes an open device, and a tag failure there is
 * logged, not thrown.
 */
#include "model/music/song.h"

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <QBuffer>
#include <QFile>


#include <stdexcept>

namespace mahal {

namespace {

// A flag as boards write it: a boolean or a number (non-zero is set).
bool songFlag(const Json& j, std::string_view key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return false;
    // Integers are settled here, so 2 counts as set; any other value, true and false included, is
    // left to json_read::boolean.
    if (it->is_number_integer()) return it->get<std::int64_t>() != 0;
    return json_read::boolean(j, key, false);
}

bool isFileType(FileType t) {
    return t == FileType::mp3 || t == FileType::mp3_sd || t == FileType::wav_pcm || t == FileType::wav_pcm_sd;
}

}  // namespace

MusicAsset fileTypeIcon(FileType t) {
    switch (t) {
    case FileType::mp3:
    case FileType::mp3_sd:
    case FileType::wav_pcm:
    case FileType::wav_pcm_sd:
        return MusicAsset::MusicDefault;
    case FileType::sd:
        return MusicAsset::MicroSdCard;
    case FileType::folder_sd:
        return MusicAsset::Folder;
    // Types not named above, mp3_server and OtherFile among them, get the plain file picture.
    default:
        return MusicAsset::File;
    }
}

Song::Song(QString name_, FileType type, bool) : Song() {
    name = std::move(name_);
    fileType = type;
    // mp3_server is not one of the four file types, so a song built by fromServer has folder set.
    // Look at fileType to tell a server song from a card folder.
    folder = !isFileType(type);
}

// The file type, the cover and the server's text id are not written, so a song read back with
// fromJson is OtherFile until prepareSong runs.
Json Song::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["enName"] = toStd(enName);
    j["artist"] = toStd(artist);
    j["artist_id"] = artistId;
    j["selected"] = selected;
    j["size"] = size;
    j["folder"] = folder;
    j["path"] = toStd(path);
    j["isPlaying"] = isPlaying;
    j["index"] = index;
    j["uploadPercent"] = uploadPercent;
    j["progress"] = progress;
    return j;
}

Song Song::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "song");
    Song s;
    s.id = integer(j, "id", 0);
    s.name = text(j, "name");
    s.enName = text(j, "enName");
    s.artist = text(j, "artist");
    s.artistId = integer(j, "artist_id", 0);
    s.selected = songFlag(j, "selected");
    s.size = integer(j, "size", 0);
    s.folder = songFlag(j, "folder");
    s.path = text(j, "path");
    s.isPlaying = songFlag(j, "isPlaying");
    s.index = integer(j, "index", 0);
    s.uploadPercent = integer(j, "uploadPercent", 0);
    s.progress = integer(j, "progress", 0);
    return s;
}

// Server keys: "id" (text), "index", "title", "fa_title" (may be missing or
// null), "artist_name", "artist_id", "file_size", "image_size", "path",
// "cover", "special_cover" (empty for none), "is_liked_by_user" (a number),
// "categories" (may be missing or null).
Song Song::fromServer(const Json& j, SongListType listType_, std::int64_t listId_, const Settings& settings) {
    using namespace json_read;
    requireObject(j, "song");
    const QString title = requiredText(j, "title");
    const QString faTitle = text(j, "fa_title");
    // The shown name is "fa_title" unless that is empty; enName below holds "title" in both cases.
    Song s(faTitle.isEmpty() ? title : faTitle, FileType::mp3_server);
    s.uuid = requiredText(j, "id");
    // The server's "index" becomes the id that sameEntry compares, while its text "id" goes to
    // uuid. The song's own index field stays 0.
    s.id = requiredInteger(j, "index");
    s.enName = title;
    s.artist = requiredText(j, "artist_name");
    s.artistId = requiredInteger(j, "artist_id");
    s.size = requiredInteger(j, "file_size");
    s.imageSize = requiredInteger(j, "image_size");
    // Both addresses use the artist's name as their folder, so artist must be read before them.
    s.path = mediaAddress(settings, {s.artist, QStringLiteral("/"), requiredText(j, "path")});
    s.cover = mediaAddress(settings, {s.artist, QStringLiteral("/"), requiredText(j, "cover")});
    const QString special = requiredText(j, "special_cover");
    if (!special.isEmpty()) s.specialCover = mediaAddress(settings, {QStringLiteral("specials/"), special});
    s.likedByUser = requiredReal(j, "is_liked_by_user") > 0;
    // A server song has a list even when it has no categories; a song from another source keeps
    // the optional unset.
    s.categories.emplace();
    if (const auto it = j.find("categories"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) typeError("categories", "array", *it);
        // One category that does not fit throws and so refuses the whole song.
        for (const Json& c : *it) s.categories->push_back(MusicCategory::fromJson(c));
    }
    s.listType = listType_;
    s.listId = listId_;
    return s;
}

void Song::prepareSong() {
    // The type is worked out afresh on each call, and the folder flag wins over the name: a folder
    // called "a.mp3" is folder_sd.
    fileType = FileType::OtherFile;
    if (folder) {
        fileType = FileType::folder_sd;
        return;
    }
    const QString lower = name.toLower();
    // The ending may stand anywhere in the name, and ".mp3" is tried first: "take.mp3.bak" and
    // "a.wav.mp3" both give mp3_sd.
    if (lower.contains(QLatin1String(".mp3")))
        fileType = FileType::mp3_sd;
    else if (lower.contains(QLatin1String(".wav")))
        fileType = FileType::wav_pcm_sd;
}

QString Song::parentPath(const QString& path) {
    if (path.isEmpty()) return {};
    QString p = path;
    // One final slash is dropped, so "/1:/music/" and "/1:/music" both give "/1:". For "/" nothing
    // is left to search and the result is empty.
    if (p.endsWith(u'/')) p.chop(1);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? QString() : p.left(slash);
}

std::int64_t Song::getMusicSize() const {
    QFile f(path);
    // The length comes from the file itself, not from the size field, and 0 can mean an empty file
    // as well as an unreadable one.
    return f.open(QIODevice::ReadOnly) ? f.size() : 0;
}

QByteArray Song::getData() const {
    QFile f(path);
    // Reads the whole file into memory, unlike the tag reading below.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Song& Song::withTagParse(const Settings& settings) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qCInfo(lcModel) << "tags of" << path << "not read: the file cannot be read";
        return *this;
    }
    return withTagParse(f, Id3Limits::fromSettings(settings));
}

Song& Song::withTagParse(const QByteArray& bytes, const Settings& settings) {
    // QBuffer wants a pointer to a non-const array. The copy shares its data with bytes, and it is
    // declared first so that it outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    // readId3Tags throws for a device that is not open.
    buffer.open(QIODevice::ReadOnly);
    return withTagParse(buffer, Id3Limits::fromSettings(settings));
}

Song& Song::withTagParse(QIODevice& file, const Id3Limits& limits) {
    try {
        // Version 1 comes first, so a version 2 title or artist overwrites it. All sets are read
        // before the first is applied, so a throw from the reader leaves the song unchanged.
        for (const Id3TagSet& set : readId3Tags(file, limits, path)) {
            // A set without a title or artist leaves what another set gave.
            if (set.title) name = *set.title;
            if (set.artist) artist = *set.artist;
            // Each picture replaces the one before, so the last stays; without any, the earlier
            // attachedPicture is kept.
            for (const QByteArray& p : set.pictures) attachedPicture = p;
        }
    } catch (const std::exception& e) {
        qCInfo(lcModel) << "tags of" << path << "not read:" << e.what();
    }
    return *this;
}

MusicPicture Song::getImage(std::optional<MusicAsset> defaultImage, MusicFit fit) const {
    MusicPicture p;
    p.fit = fit;
    p.assetFit = fit;
    // A server song without a cover goes on to the lines below, like a song from a file.
    if (fileType == FileType::mp3_server && !cover.isEmpty()) {
        p.url = cover;
        p.square = true;
        p.asset = defaultImage.value_or(MusicAsset::MusicDefault);
        return p;
    }
    p.bytes = attachedPicture;
    p.asset = defaultImage.value_or(MusicAsset::DeviceMusic);
    // Only the built-in device picture is padded; an asset the caller chose fills its box.
    p.margin = defaultImage ? 0 : 20;
    return p;
}

std::vector<Song> cardListingEntries(const COMM_FTP_SCAN_PATH& listing) {
    std::vector<Song> page;
    page.reserve(listing.list.size());
    for (const auto& entry : listing.list) {
        if (!entry) continue;
        Song song = Song::fromJson(*entry);
        // The name becomes the last part of the path below, so it has to be a single plain
        // segment.
        if (song.name.isEmpty() || song.name == u'.' || song.name == QLatin1String("..") || song.name.contains(u'/') ||
            song.name.contains(u'\\')) {
            if (drop_log::allow(lcModel(), QtWarningMsg))
                qCWarning(lcModel) << "card entry left out: its name" << song.name.left(64)
                                   << "is no name within" << listing.path.left(256);
            continue;
        }
        // Must come before the type test below, since fromJson leaves each entry as OtherFile.
        song.prepareSong();
        // Replaces any path the entry carried: "/1:/music" and "a.mp3" give "/1:/music/a.mp3".
        song.path = listing.path + u'/' + song.name;
        // Folders pass this test too, as folder_sd, so the card view can list them.
        if (song.fileType != FileType::OtherFile) page.push_back(std::move(song));
    }
    return page;
}

SongSource Song::source() const {
    // The artist, the flags and the attached picture are not handed on. A further field the play
    // command needs has to be set here as well.
    SongSource s;
    s.id = id;
    s.name = name;
    s.path = path;
    s.cover = cover;
    s.size = size;
    s.imageSize = imageSize;
    s.listId = listId;
    s.listType = listType;
    s.fileType = fileType;
    s.sampleRate = sampleRate;
    s.bitPerSample = bitPerSample;
    s.channels = channels;
    s.udpPort = udpPort;
    s.serverFolder = serverFolder;
    return s;
}

}  // namespace mahal
