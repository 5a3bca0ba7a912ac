/*
 * Reads card entries from JSON and sorts them into file types by name. The two steps are separate:
 * fromJson does not set fileType, so prepareSong has to run before an entry's type is used.
 */
#include "model/items/music_player/song.h"

#include "core/json.h"

namespace mahal {

namespace {
// A flag as boards write it: a boolean or a number (non-zero is set).
bool flag(const Json& j, std::string_view key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return false;
    if (it->is_number_integer()) return it->get<std::int64_t>() != 0;
    return json_read::boolean(j, key, false);
}
}  // namespace

Song Song::fromJson(const Json& j) {
    using namespace json_read;
    Song s;
    s.id = integer(j, "id", 0);
    s.name = text(j, "name");
    s.enName = text(j, "enName");
    s.artist = text(j, "artist");
    s.artistId = integer(j, "artist_id", 0);
    s.selected = flag(j, "selected");
    s.size = integer(j, "size", 0);
    s.folder = flag(j, "folder");
    s.path = text(j, "path");
    s.isPlaying = flag(j, "isPlaying");
    s.index = integer(j, "index", 0);
    return s;
}

void Song::prepareSong() {
    fileType = FileType::OtherFile;
    // Tested before the name, so a folder called "x.mp3" stays a folder.
    if (folder) {
        fileType = FileType::folder_sd;
        return;
    }
    const QString lower = name.toLower();
    // The whole name is searched, not just its end, and ".mp3" goes first: "a.mp3.wav" becomes
    // mp3_sd.
    if (lower.contains(QLatin1String(".mp3")))
        fileType = FileType::mp3_sd;
    else if (lower.contains(QLatin1String(".wav")))
        fileType = FileType::wav_pcm_sd;
}

QString Song::parentPath(const QString& path) {
    if (path.isEmpty()) return {};
    QString p = path;
    // Without this, "/1:/music/" would lose only its slash and give "/1:/music" instead of "/1:".
    if (p.endsWith(u'/')) p.chop(1);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? QString() : p.left(slash);
}

}  // namespace mahal
