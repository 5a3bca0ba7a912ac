/*
 * Turns the music server's JSON entries into category, album, artist and playlist records, and
 * supplies the addresses, titles and pictures that go with them. Each fromServer refuses a
 * non-object and bad counters before it reads its fields, then passes file names through
 * mediaAddress, so a stored cover is already a full address. The picture functions later turn that
 * address, or an empty one, into a MusicPicture. The host is read from the settings while a record
 * is built, so a record made before a change of host keeps its old address.
 */
#include "model/music/music_model.h"

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "core/l10n/localization.h"

#include <QUrl>

#include <algorithm>

namespace mahal {

namespace {

// "likes" and "play_count", when present, must be decimal texts; their
// values are not kept.
void checkCounters(const Json& j) {
    for (const char* key : {"likes", "play_count"}) {
        const auto it = j.find(key);
        if (it == j.end()) continue;
        bool ok = it->is_string();
        if (ok) {
            const std::string& s = it->get_ref<const std::string&>();
            // The empty text is tested first because all_of is true of an empty range. "1200"
            // passes; "", "-3" and the bare number 1200 are refused.
            ok = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        }
        if (!ok) json_read::typeError(key, "decimal text", *it);
    }
}

bool followedByUser(const Json& j) {
    const auto it = j.find("followed_by_user");
    // Presence counts, not the value: false or 0 under this key also gives true.
    return it != j.end() && !it->is_null();
}

}  // namespace

namespace {

// A segment that names the folder itself or its parent, as it is or once
// or twice percent-decoded, also where a decoded slash or backslash splits
// it (a server that decodes again must not climb either).
bool isDotSegment(const QString& segment) {
    QByteArray bytes = segment.toUtf8();
    // The text is tested as it stands and after up to three decodings. "%252e%252e" is "%2e%2e" in
    // the second round and ".." in the third, where it is caught.
    for (int round = 0; round < 4; ++round) {
        // replace works in place, so it runs on a copy and bytes keeps its backslashes for the
        // next decoding.
        for (const QByteArray& piece : QByteArray(bytes).replace('\\', '/').split('/'))
            if (piece == "." || piece == "..") return true;
        const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
        if (decoded == bytes) break;
        bytes = decoded;
    }
    return false;
}

}  // namespace

QString mediaAddress(const Settings& settings, std::initializer_list<QString> parts) {
    QString host = kMusicMediaHost.get(settings);
    QString out = QStringLiteral("https://") + host + QStringLiteral("/music/");
    QString whole;
    // The parts are joined before the split so that a segment is judged whole: "." and "." given
    // as two parts make "..".
    for (const QString& part : parts) whole += part;
    bool first = true;
    for (const QString& segment : whole.split(u'/')) {
        if (isDotSegment(segment)) {
            if (drop_log::allow(lcModel(), QtInfoMsg))
                qCInfo(lcModel) << "a dot segment left out of a media address";
            continue;
        }
        // The slash goes before a kept segment, except the first, so a left-out one leaves no
        // double slash: "a/../b" gives "a/b".
        if (!first) out += u'/';
        first = false;
        out += QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    return out;
}

void MusicModel::addToListIfNotExists(List& list, const std::shared_ptr<MusicModel>& m) {
    if (!m) return;
    // On a match the record already there stays as it is, even when m carries other field values.
    for (const auto& e : list)
        if (e && e->sameEntry(*m)) return;
    list.push_back(m);
}

void MusicModel::removeFromListIfExists(List& list, const MusicModel& m) {
    // Null entries match nothing and stay in the list.
    std::erase_if(list, [&](const std::shared_ptr<MusicModel>& e) { return e && e->sameEntry(m); });
}

QString musicSortName(MusicSortType t) {
    // The names stand in the order of MusicSortType, whose value is the index: newest is 1 and
    // gives "newest". A new enumerator needs its text at the same place here and in
    // musicSortTitle, as neither checks the range.
    static const char* names[] = {"top", "newest", "popular", "mine", "userStyle", "exclusive"};
    return QString::fromLatin1(names[static_cast<int>(t)]);
}

bool musicSortable(MusicSortType t) {
    return t == MusicSortType::top || t == MusicSortType::newest || t == MusicSortType::popular;
}

QString musicSortTitle(MusicSortType t) {
    static constexpr Tr titles[] = {{"بهترین ها", "Best", "الأفضل"},
                                    {"جدید ترین ها", "Newest ones", "الأحدث"},
                                    {"محبوب ترین ها", "Most popular", "الأكثر شعبية"},
                                    {"من", "Mine", "الخاص بي"},
                                    {"لیست های من", "My Lists", "قوائمي"},
                                    {"اختصاصی", "Exclusive", "خاص"}};
    // The language is looked up on each call, so a title fetched before a change of language has
    // to be asked for again.
    return AppLocalizations::current().text(titles[static_cast<int>(t)]);
}

MusicCategory MusicCategory::fromJson(const Json& j) {
    json_read::requireObject(j, "category");
    return {json_read::requiredInteger(j, "id"), json_read::requiredText(j, "name"),
            json_read::requiredText(j, "fa_name")};
}

Json MusicCategory::toJson() const {
    Json j = Json::object();
    j["id"] = std::to_string(id);
    j["name"] = toStd(name);
    j["fa_name"] = toStd(faName);
    return j;
}

MusicPicture musicCoverPicture(const QString& cover) {
    MusicPicture p;
    p.url = cover;
    // An empty cover leaves url empty and asset at the struct's MusicDefault, which is then what
    // shows.
    p.square = !cover.isEmpty();
    p.fit = MusicFit::FitWidth;
    p.assetFit = MusicFit::FitWidth;
    return p;
}

MusicPicture musicSpecialPicture(const QString& specialCover, MusicFit fit) {
    MusicPicture p;
    p.url = specialCover;
    p.asset = MusicAsset::MusicDefaultSpecial;
    p.fit = fit;
    p.assetFit = MusicFit::Cover;
    return p;
}

Album Album::fromServer(const Json& j, const Settings& settings) {
    using namespace json_read;
    requireObject(j, "album");
    checkCounters(j);
    Album a;
    a.id = requiredInteger(j, "id");
    a.name = requiredText(j, "name");
    a.faName = requiredText(j, "fa_name");
    // The artist's name is needed here as the folder of the cover; the album has no field for it.
    const QString artist = requiredText(j, "artist_name");
    a.cover = mediaAddress(settings, {artist, QStringLiteral("/"), requiredText(j, "cover")});
    // Called for its check alone: an entry without an integer here is refused.
    requiredInteger(j, "artist_id");
    return a;
}

Artist Artist::fromServer(const Json& j, const Settings& settings) {
    using namespace json_read;
    requireObject(j, "artist");
    checkCounters(j);
    Artist a;
    a.id = requiredInteger(j, "id");
    a.name = requiredText(j, "name");
    a.faName = requiredText(j, "fa_name");
    a.cover = mediaAddress(settings, {a.name, QStringLiteral("/"), requiredText(j, "cover")});
    const QString special = requiredText(j, "special_cover");
    // An empty name must stay empty for the default special picture to show; mediaAddress would
    // make a non-empty folder address of it.
    if (!special.isEmpty()) a.specialCover = mediaAddress(settings, {QStringLiteral("specials/"), special});
    a.followed = followedByUser(j);
    return a;
}

Playlist::Playlist(QString cover_, bool followed_, std::int64_t id_, bool inPlaylist_, QString name_,
                   QString specialCover_, std::int64_t userId_, QString userName_, bool isPublic_)
    : MusicModel(MusicModelType::Playlist), userId(userId_), userName(std::move(userName_)), isPublic(isPublic_),
      specialCover(std::move(specialCover_)), followed(followed_), inPlaylist(inPlaylist_) {
    // These members belong to the base, so the initializer list above cannot name them.
    cover = std::move(cover_);
    id = id_;
    name = std::move(name_);
}

Playlist Playlist::fromServer(const Json& j, const Settings& settings) {
    using namespace json_read;
    requireObject(j, "playlist");
    checkCounters(j);
    Playlist p;
    p.id = requiredInteger(j, "id");
    p.userId = integer(j, "user_id", 0);
    p.userName = text(j, "user_name");
    p.name = text(j, "name");
    p.isPublic = integer(j, "public", 0) == 1;
    p.followed = followedByUser(j);
    const QString in = text(j, "in_playlist", QStringLiteral("0"));
    bool ok = false;
    const qlonglong inValue = in.toLongLong(&ok);
    // A missing key reads as "0" and converts, so at() is reached only with the key present. "3"
    // means in the playlist, "0" and "-1" not, and "abc" or "" is refused.
    if (!ok) typeError("in_playlist", "decimal text", j.at("in_playlist"));
    p.inPlaylist = inValue > 0;
    p.cover = mediaAddress(settings, {QStringLiteral("playlists/"), text(j, "cover", QStringLiteral("default.jpg"))});
    const QString special = text(j, "special_cover");
    if (!special.isEmpty()) p.specialCover = mediaAddress(settings, {QStringLiteral("specials/"), special});
    return p;
}

Playlist Playlist::favourites(const Settings& settings) {
    static constexpr Tr kFavourites{"مورد علاقه های من", "My Favorites", "مفضلتي"};
    // With id 0 and the Playlist kind, any two favourites records are the same entry to sameEntry,
    // whatever language their names are in.
    return Playlist(mediaAddress(settings, {QStringLiteral("playlists/favorite.jpg")}), false, 0, false,
                    AppLocalizations::current().text(kFavourites), QString(), 0, QString());
}

}  // namespace mahal
