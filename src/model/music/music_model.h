#pragma once
// The music library's records: what the music server lists (songs, albums,
// artists, playlists, categories), the small enumerations that go with them,
// the media host's addresses they point at, and the rules that say which
// picture a record shows. The song itself is in song.h.

#include "core/json_fwd.h"
#include "core/settings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

// The host the music server's files and pictures are fetched from (HTTPS,
// under "/music/"); a host with an optional ":port".
inline const Setting<QString> kMusicMediaHost{"music.mediaHost", QStringLiteral("media.corvello.example")};

// The media address of a name the music server gives: the media base
// ("https://" host "/music/") followed by parts, each part percent-encoded
// on its own ("/" inside a part stays a separator; "#", "?", "%", blanks and
// non-Latin letters are encoded, so they stay part of the name). A segment
// that is "." or "..", as it is or once percent-decoded ("%2e%2e"), is left
// out with its separator, so no address leaves "/music/".
QString mediaAddress(const Settings& settings, std::initializer_list<QString> parts);

enum class MusicModelType { Song, Album, Artist, Playlist };

// A record of the library. Two records are the same entry when their kind
// and id are equal.
struct MusicModel {
    std::int64_t id = 0;
    QString name;
    QString cover;  // full address, or empty
    bool selected = false;
    MusicModelType modelType;

    explicit MusicModel(MusicModelType type) : modelType(type) {}
    virtual ~MusicModel() = default;
    // The virtual destructor would leave the record without its moves:
    // lists of records are sorted and grown by moving them.
    MusicModel(const MusicModel&) = default;
    MusicModel(MusicModel&&) noexcept = default;
    MusicModel& operator=(const MusicModel&) = default;
    MusicModel& operator=(MusicModel&&) noexcept = default;
    bool sameEntry(const MusicModel& other) const { return modelType == other.modelType && id == other.id; }

    using List = std::vector<std::shared_ptr<MusicModel>>;
    // Appends m unless an entry of the same kind and id is there.
    static void addToListIfNotExists(List& list, const std::shared_ptr<MusicModel>& m);
    // Removes every entry of m's kind and id.
    static void removeFromListIfExists(List& list, const MusicModel& m);
};

// The order a server list is asked in; its name travels as "type".
enum class MusicSortType { top, newest, popular, mine, userStyle, exclusive };
QString musicSortName(MusicSortType t);
bool musicSortable(MusicSortType t);  // top, newest and popular
QString musicSortTitle(MusicSortType t);  // in the current language

enum class MusicCheckBoxMode { none };
enum class DeviceMusicViewMode { grid };

// The pictures of the library that come with the program.
enum class MusicAsset { MusicDefault, MusicDefaultSpecial, DeviceMusic, File, Folder, MicroSdCard };

// How a picture is fitted in its box.
enum class MusicFit { Fill, Contain, Cover, FitWidth };

// Which picture a record shows: a network picture (url) with what stands in
// while it loads or when it fails, else picture bytes (the song file's own),
// else an asset; margin pads the asset on every side.
struct MusicPicture {
    QString url;
    QByteArray bytes;
    MusicAsset asset = MusicAsset::MusicDefault;  // without url and bytes, or standing in
    bool square = false;
    MusicFit fit = MusicFit::Cover;
    MusicFit assetFit = MusicFit::Cover;
    int margin = 0;
    bool operator==(const MusicPicture&) const = default;
};

// A category of a song: "id" integer, "name" and "fa_name" texts.
struct MusicCategory {
    std::int64_t id = 0;
    QString name;
    QString faName;
    static MusicCategory fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;  // "id" as a decimal text, "name", "fa_name"
    bool operator==(const MusicCategory&) const = default;
};

// The cover rule of albums, artists and playlists: the cover fitted to its
// width, the default music picture while it loads or without a cover.
MusicPicture musicCoverPicture(const QString& cover);
// The special picture rule: the default special picture without one.
MusicPicture musicSpecialPicture(const QString& specialCover, MusicFit fit = MusicFit::Cover);

struct Album : MusicModel {
    QString faName;
    Album() : MusicModel(MusicModelType::Album) {}
    // A server entry: "id" integer, "name", "fa_name", "artist_name",
    // "cover" texts and "artist_id" (present, an integer, not kept); "likes"
    // and "play_count" decimal texts when present. Throws JsonTypeError.
    static Album fromServer(const Json& j, const Settings& settings);
    MusicPicture getImage() const { return musicCoverPicture(cover); }
};

struct Artist : MusicModel {
    QString faName;
    QString specialCover;
    bool followed = false;
    Artist() : MusicModel(MusicModelType::Artist) {}
    // "id" integer, "name", "fa_name", "cover", "special_cover" texts;
    // followed when "followed_by_user" is present and not null.
    static Artist fromServer(const Json& j, const Settings& settings);
    MusicPicture getImage() const { return musicCoverPicture(cover); }
    MusicPicture getSpecialImage() const { return musicSpecialPicture(specialCover); }
};

struct Playlist : MusicModel {
    std::int64_t userId = 0;
    QString userName;
    bool isPublic = false;
    QString specialCover;
    bool followed = false;
    bool inPlaylist = false;  // the song the request named is in it

    Playlist() : MusicModel(MusicModelType::Playlist) {}
    Playlist(QString cover, bool followed, std::int64_t id, bool inPlaylist, QString name, QString specialCover,
             std::int64_t userId, QString userName, bool isPublic = false);
    // "id" integer (required); "user_id" (0), "user_name", "name" (empty),
    // "public" (1 is public), "followed_by_user" (present and not null),
    // "in_playlist" (a decimal text, "0"), "cover" ("default.jpg"),
    // "special_cover" (empty). Throws JsonTypeError.
    static Playlist fromServer(const Json& j, const Settings& settings);
    // The user's favourites, made by the program: id 0, its name in the
    // current language, the favourites cover.
    static Playlist favourites(const Settings& settings);
    MusicPicture getImage() const { return musicCoverPicture(cover); }
    MusicPicture getSpecialImage() const { return musicSpecialPicture(specialCover); }
};

}  // namespace mahal
