// The account-server peer's music library (account_server_music.h) and its
// media host's "/music/" files.
#include "peers/account_server_music.h"

#include "peers/account_server.h"
#include "peers/lame_mp3.h"

#include <httplib.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <random>

namespace mahal::test {

namespace {
using MJ = nlohmann::ordered_json;

// Keeps one music catalogue in memory and answers the library's requests and its media files from
// it. The catalogue is built once, on the first use through musicLocked, from a seed and the
// logged-in user. serveMusic cuts the prefix off the path and passes the rest to
// MusicCatalogue::answer, which tries the playlist endpoints first and then songs, artists and
// albums. serveMedia serves a path only when generate put it in mediaPaths. Likes and follows
// change the shared catalogue, so later replies show them.
const char* const kMusicLatinWords[] = {"Blue", "River", "Night", "Sun", "Moon", "Rain", "Stone", "Wind", "Fire", "Glass"};
const char* const kMusicPersianWords[] = {"باران", "شب", "دریا", "آفتاب", "ماه", "کوه", "باد", "آتش", "سپیده", "گل"};

// The distribution includes both ends, hence n - 1; n must not be greater than the length of the
// word array.
std::string musicPick(std::mt19937& rng, const char* const* words, int n) {
    return words[std::uniform_int_distribution<int>(0, n - 1)(rng)];
}

// Draws a light disc with a dark dot in its middle on a plain ground, so that pictures of
// different colours can be told apart. At size 100 the disc spans 20 to 80 and the dot 45 to 55.
// The painter is ended before the image is saved.
QByteArray musicDrawnPicture(QColor colour, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(160));
    p.drawEllipse(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6));
    p.setBrush(colour.darker(200));
    p.drawEllipse(QRectF(size * 0.45, size * 0.45, size * 0.1, size * 0.1));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Parameters arrive as texts, so a JSON number counts as missing and gives the fallback. Text that
// does not start with a number, or a number too large for 64 bits, throws in stoll and also gives
// the fallback.
std::int64_t musicNumber(const MJ& params, const char* key, std::int64_t fallback) {
    if (!params.contains(key) || !params[key].is_string()) return fallback;
    try {
        return std::stoll(params[key].get<std::string>());
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string musicText(const MJ& params, const char* key) {
    return params.contains(key) && params[key].is_string() ? params[key].get<std::string>() : std::string();
}

// A missing or null value does not match, which matters for the songs without a "fa_title". The
// search compares bytes and is case-sensitive. An empty needle would match any text, so callers
// test for an empty name first.
bool musicContains(const MJ& entry, const char* key, const std::string& needle) {
    return entry.contains(key) && entry[key].is_string() && entry[key].get<std::string>().find(needle) != std::string::npos;
}

// One page of entries; with a served size, that many whatever was asked,
// the entries repeated as needed.
template <class T>
std::vector<T> musicPage(const std::vector<T>& all, const MJ& params, int served = 0) {
    // The asked page and size are ignored here: 3 entries with served 5 give entries 0, 1, 2, 0,
    // 1. An empty list stays empty, which also keeps the remainder from dividing by zero.
    if (served > 0) {
        std::vector<T> out;
        out.reserve(all.empty() ? 0 : std::size_t(served));
        for (int i = 0; !all.empty() && i < served; ++i) out.push_back(all[std::size_t(i) % all.size()]);
        return out;
    }
    // Page size is 24 unless asked, held between 1 and 100, and pages count from 1. Page 2 of 24
    // takes entries 24 to 47; a page past the end is empty and no error.
    const std::int64_t limit = std::clamp<std::int64_t>(musicNumber(params, "limitation", 24), 1, 100);
    const std::int64_t p = std::max<std::int64_t>(1, musicNumber(params, "page", 1));
    std::vector<T> out;
    for (std::int64_t i = (p - 1) * limit; i < p * limit && i < static_cast<std::int64_t>(all.size()); ++i)
        out.push_back(all[static_cast<std::size_t>(i)]);
    return out;
}

// Wraps a page as {"msg": "ok", outer: {"data": [...]}}; outer is "songs" for songs and "content"
// for artists and albums.
MJ musicOk(const char* outer, MJ data) {
    MJ r = MJ::object();
    r["msg"] = "ok";
    r[outer] = MJ{{"data", std::move(data)}};
    return r;
}

}  // namespace

// Every random value comes from one generator in sequence, so adding, removing or moving a draw
// changes all that is drawn after it for the same seed. songCount must be at least 1, because
// playlists draw song indexes from 1 to songCount.
MusicCatalogue MusicCatalogue::generate(std::uint32_t seed, int songCount, std::int64_t userId,
                                        const std::string& userName) {
    MusicCatalogue c;
    std::mt19937 rng(seed);
    auto number = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    // Artists, Latin and Persian names with blanks; every fifth a special.
    const int artistCount = 40;
    for (int i = 0; i < artistCount; ++i) {
        const bool persian = i % 2 == 1;
        const std::string name = persian ? "گروه " + musicPick(rng, kMusicPersianWords, 10) + " " + std::to_string(i + 1)
                                         : musicPick(rng, kMusicLatinWords, 10) + " Band " + std::to_string(i + 1);
        MJ a = MJ::object();
        a["id"] = i + 1;
        a["name"] = name;
        a["fa_name"] = persian ? name : "گروه " + std::to_string(i + 1);
        // Some covers carry a blank and a "#", such as "cover #4.jpg" for i = 3. These must be
        // percent-encoded in a URL, where a bare "#" would start the fragment.
        a["cover"] = i % 7 == 3 ? "cover #" + std::to_string(i + 1) + ".jpg" : "cover.jpg";
        a["special_cover"] = i % 5 == 0 ? "artist " + std::to_string(i + 1) + ".jpg" : "";
        // Counts are stored as texts, so whoever sorts by them has to parse them first.
        a["likes"] = std::to_string(number(0, 5000));
        a["play_count"] = std::to_string(number(0, 90000));
        // Paths are stored decoded, with their blanks and Persian letters, because serveMedia
        // looks them up after decoding.
        c.mediaPaths.insert("/music/" + name + "/" + a["cover"].get<std::string>());
        if (!a["special_cover"].get<std::string>().empty())
            c.mediaPaths.insert("/music/specials/" + a["special_cover"].get<std::string>());
        c.artists.push_back(a);
        if (i % 3 == 0) c.followedArtists[i + 1] = i;  // the first follow's record id is 0
    }
    // Three albums an artist.
    for (int i = 0; i < artistCount * 3; ++i) {
        // Artists are complete by now, and i / 3 gives albums 1 to 3 to artist 1, albums 4 to 6 to
        // artist 2, and so on.
        const MJ& artist = c.artists[static_cast<std::size_t>(i / 3)];
        MJ a = MJ::object();
        a["id"] = i + 1;
        a["name"] = "Album " + std::to_string(i + 1);
        a["fa_name"] = "آلبوم " + std::to_string(i + 1);
        a["artist_name"] = artist["name"];
        a["cover"] = "album " + std::to_string(i + 1) + ".jpg";
        a["artist_id"] = artist["id"];
        a["likes"] = std::to_string(number(0, 900));
        a["play_count"] = std::to_string(number(0, 9000));
        c.mediaPaths.insert("/music/" + artist["name"].get<std::string>() + "/" + a["cover"].get<std::string>());
        c.albums.push_back(a);
    }
    // Songs: "fa_title" Persian, empty, missing or null in turn.
    static const MJ kCategories = MJ::parse(
        R"([{"id": 1, "name": "Pop", "fa_name": "پاپ"}, {"id": 2, "name": "Traditional", "fa_name": "سنتی"},
            {"id": 3, "name": "Rock", "fa_name": "راک"}])");
    for (int i = 0; i < songCount; ++i) {
        // album is a position from 0; songAlbum below stores album + 1, the album's "id", which
        // the album_id filter compares with.
        const int album = number(0, artistCount * 3 - 1);
        const MJ& albumEntry = c.albums[static_cast<std::size_t>(album)];
        // The number at the end keeps titles, and so the file paths, distinct even when the same
        // words are drawn twice.
        const std::string title = musicPick(rng, kMusicLatinWords, 10) + " " + musicPick(rng, kMusicLatinWords, 10) + " " + std::to_string(i + 1);
        MJ s = MJ::object();
        s["id"] = "song-" + std::to_string(i + 1);
        s["index"] = i + 1;
        s["title"] = title;
        switch (i % 4) {
        case 0: s["fa_title"] = musicPick(rng, kMusicPersianWords, 10) + " " + musicPick(rng, kMusicPersianWords, 10) + " " + std::to_string(i + 1); break;
        case 1: s["fa_title"] = ""; break;
        case 2: break;
        default: s["fa_title"] = nullptr;
        }
        s["artist_name"] = albumEntry["artist_name"];
        s["artist_id"] = albumEntry["artist_id"];
        s["file_size"] = number(1000, 9000000);
        s["image_size"] = number(0, 60000);
        // The path is relative to the artist's folder; the media path puts "/music/" and the
        // artist's name before it.
        s["path"] = albumEntry["name"].get<std::string>() + "/" + title + ".mp3";
        s["cover"] = albumEntry["cover"];
        const bool special = i % 10 == 4;
        s["special_cover"] = special ? "song " + std::to_string(i + 1) + ".jpg" : "";
        // One song in three has a single category, one has null and one lacks the key. Among those
        // with a category, i % 9 / 3 goes round the three: i = 0, 3, 6 give 0, 1, 2, and 9 gives 0
        // again.
        if (i % 3 == 0) s["categories"] = MJ::array({kCategories[static_cast<std::size_t>(i % 9 / 3)]});
        else if (i % 3 == 1) s["categories"] = nullptr;
        const std::string artist = s["artist_name"].get<std::string>();
        c.mediaPaths.insert("/music/" + artist + "/" + s["path"].get<std::string>());
        if (special) c.mediaPaths.insert("/music/specials/" + s["special_cover"].get<std::string>());
        c.songs.push_back(s);
        c.songAlbum.push_back(album + 1);
        c.songSpecial.push_back(special);
        // The last tenth of the songs is new: of 1000 songs, those from i = 900 on. With fewer
        // than ten songs the division gives 0 and none is new.
        c.songNew.push_back(i >= songCount - songCount / 10);
        if (i % 11 == 0) c.likedSongs.insert(i + 1);
    }
    // Playlists: twelve of the user (every other one public), thirty of
    // others (two in three public).
    for (int i = 0; i < 42; ++i) {
        List l;
        l.mine = i < 12;
        l.isPublic = l.mine ? i % 2 == 0 : i % 3 != 0;
        MJ e = MJ::object();
        e["id"] = 300 + i;
        e["user_id"] = l.mine ? userId : 1000 + i;
        e["user_name"] = l.mine ? userName : "کاربر " + std::to_string(i);
        e["name"] = (i % 2 ? "فهرست " : "List ") + std::to_string(i + 1);
        e["public"] = l.isPublic ? 1 : 0;
        // Every fourth playlist has no "cover" key at all; its media path below then falls back to
        // default.jpg.
        if (i % 4 != 1) e["cover"] = "list " + std::to_string(i + 1) + ".jpg";
        e["special_cover"] = i % 6 == 2 ? "list special " + std::to_string(i + 1) + ".jpg" : "";
        e["likes"] = std::to_string(number(0, 700));
        e["play_count"] = std::to_string(number(0, 7000));
        c.mediaPaths.insert("/music/playlists/" + (e.contains("cover") ? e["cover"].get<std::string>() : "default.jpg"));
        if (!e["special_cover"].get<std::string>().empty())
            c.mediaPaths.insert("/music/specials/" + e["special_cover"].get<std::string>());
        const int n = number(5, 40);
        // Songs are drawn independently, so a generated playlist may hold the same song more than
        // once.
        for (int k = 0; k < n; ++k) l.songs.push_back(number(1, songCount));
        l.entry = e;
        c.playlists.push_back(l);
        // Follows 315, 320, 325, 330, 335 and 340, with record id 0 for 320, 330 and 340. 315 and
        // 330 are private, so the follow exists but the playlist is not listed.
        if (!l.mine && i % 5 == 0) c.followedPlaylists[300 + i] = i % 10 == 0 ? 0 : i;
    }
    // Generated playlists use ids 300 to 341, so ids counted up from 400 cannot collide with them.
    c.nextPlaylistId = 400;
    c.userId = userId;
    c.userName = userName;
    c.mediaPaths.insert("/music/playlists/favorite.jpg");
    c.mediaPaths.insert("/music/playlists/default.jpg");

    // Two sounds and two pictures serve all media paths; serveMedia picks one of them from the
    // path.
    c.mp3 = makeMp3(0.4, 440);
    c.longMp3 = makeMp3(1.5, 660);
    c.cover = musicDrawnPicture(QColor(0x2e, 0x7d, 0x32), 96);
    c.specialCover = musicDrawnPicture(QColor(0x6a, 0x1b, 0x9a), 160);
    return c;
}

// Not const, since likes, follows and playlist edits change the catalogue. A refused request still
// yields a reply with its reason in "msg"; nullopt is kept for an unknown endpoint.
std::optional<MusicCatalogue::J> MusicCatalogue::answer(const std::string& endpoint, const J& params) {
    if (auto playlist = answerPlaylists(endpoint, params)) return playlist;
    const std::string type = musicText(params, "type");
    const std::string name = musicText(params, "name");
    const bool specials = musicText(params, "only_specials") == "1";

    if (endpoint == "songs/getSongs") {
        std::vector<std::size_t> chosen;
        // The fallback -1 means that the filter was not asked for, so 0 is still a filter value
        // for the playlist, artist and album.
        const std::int64_t playlist = musicNumber(params, "playlist_id", -1);
        const std::int64_t artist = musicNumber(params, "artist_id", -1);
        const std::int64_t album = musicNumber(params, "album_id", -1);
        const std::int64_t id = musicNumber(params, "id", -1);
        // With a playlist the other filters and the sort types are skipped, and the playlist's own
        // order and repeats are kept. An unknown playlist, or a private one of somebody else,
        // gives an empty list. Song indexes start at 1, hence s - 1.
        if (playlist >= 0) {
            for (const List& l : playlists)
                if (l.entry["id"] == playlist && (l.mine || l.isPublic))
                    for (std::int64_t s : l.songs) chosen.push_back(static_cast<std::size_t>(s - 1));
        } else {
            for (std::size_t i = 0; i < songs.size(); ++i) {
                const J& s = songs[i];
                if (artist >= 0 && s["artist_id"] != artist) continue;
                if (album >= 0 && songAlbum[i] != album) continue;
                // "id" is matched with the numeric "index", not with the song's text id: 5 finds
                // the song whose id is "song-5".
                if (id > 0 && s["index"] != id) continue;
                if (specials && !songSpecial[i]) continue;
                if (musicText(params, "only_favorites") == "1" && !likedSongs.count(s["index"].get<std::int64_t>())) continue;
                if (musicText(params, "only_new_musics") == "1" && !songNew[i]) continue;
                if (!name.empty() && !musicContains(s, "title", name) && !musicContains(s, "fa_title", name)) continue;
                chosen.push_back(i);
            }
            // Songs are stored oldest first, so newest is the reversed order.
            if (type == "newest") std::reverse(chosen.begin(), chosen.end());
            // Songs have no like count, so a fixed order is derived from the file size: 1000 and
            // 2000 leave 30 and 60 when divided by 97, and the second comes first. Ties keep
            // catalogue order.
            if (type == "popular")
                std::stable_sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) {
                    return songs[a]["file_size"].get<std::int64_t>() % 97 > songs[b]["file_size"].get<std::int64_t>() % 97;
                });
        }
        J data = J::array();
        for (std::size_t i : musicPage(chosen, params, servedPage)) {
            // The user's mark goes on a copy, which keeps the stored entries free of it.
            J s = songs[i];
            s["is_liked_by_user"] = likedSongs.count(s["index"].get<std::int64_t>()) ? 1 : 0;
            data.push_back(std::move(s));
        }
        return musicOk("songs", std::move(data));
    }
    if (endpoint == "songs/likeSong") {
        // Takes the numeric index from "song_id", or from "id" when that is missing or unreadable;
        // with neither, 0 fails the range check.
        const std::int64_t song = musicNumber(params, "song_id", musicNumber(params, "id", 0));
        if (song < 1 || song > static_cast<std::int64_t>(songs.size())) return J{{"msg", "not found"}};
        // A toggle: erase returns 0 when the song was not liked, and only then is it inserted.
        // "liked" tells the state after the change.
        if (!likedSongs.erase(song)) likedSongs.insert(song);
        return J{{"msg", "ok"}, {"liked", likedSongs.count(song) == 1}};
    }
    if (endpoint == "artists/artistFollowChanged") {
        const std::int64_t id = musicNumber(params, "artist_id", musicNumber(params, "id", -1));
        // Toggles like likeSong does; a new follow uses the artist's id as its record id.
        if (!followedArtists.erase(id)) followedArtists[id] = id;
        return J{{"msg", "ok"}, {"following", followedArtists.count(id) == 1}};
    }
    if (endpoint == "artists/getArtists") {
        const std::int64_t id = musicNumber(params, "id", 0);
        std::vector<J> chosen;
        for (const J& a : artists) {
            if (id > 0 && a["id"] != id) continue;
            if (specials && a["special_cover"].get<std::string>().empty()) continue;
            if (!name.empty() && !musicContains(a, "name", name) && !musicContains(a, "fa_name", name)) continue;
            J e = a;
            // Being in the map is what marks a follow, since the record id may be 0. An artist who
            // is not followed gets no "followed_by_user" key.
            if (const auto f = followedArtists.find(e["id"].get<std::int64_t>()); f != followedArtists.end())
                e["followed_by_user"] = f->second;
            chosen.push_back(std::move(e));
        }
        if (type == "popular")
            std::stable_sort(chosen.begin(), chosen.end(), [](const J& a, const J& b) {
                // Compared as numbers, because as texts "900" would rank above "5000".
                return std::stoll(a["likes"].get<std::string>()) > std::stoll(b["likes"].get<std::string>());
            });
        return musicOk("content", J(musicPage(chosen, params, servedPage)));
    }
    if (endpoint == "albums/getAlbums") {
        const std::int64_t artist = musicNumber(params, "artist_id", -1);
        std::vector<J> chosen;
        for (const J& a : albums) {
            if (artist >= 0 && a["artist_id"] != artist) continue;
            if (!name.empty() && !musicContains(a, "name", name) && !musicContains(a, "fa_name", name)) continue;
            chosen.push_back(a);
        }
        return musicOk("content", J(musicPage(chosen, params, servedPage)));
    }
    return std::nullopt;
}

// The caller must hold the lock. The user, seed and song count are read just once, on the first
// call, so they have to be set before the first music or media request; later changes to them have
// no effect on the catalogue.
MusicCatalogue& AccountServer::musicLocked() {
    if (!music_) {
        const std::int64_t userId = syncUser.is_object() ? syncUser.value("id", std::int64_t(7)) : 7;
        const std::string userName = syncUser.is_object() && syncUser.contains("name") && syncUser["name"].is_string()
                                         ? syncUser["name"].get<std::string>()
                                         : std::string("کاربر");
        music_ = std::make_shared<MusicCatalogue>(MusicCatalogue::generate(musicSeed, musicSongCount, userId, userName));
    }
    return *music_;
}

// Takes the lock itself and returns a copy, which the caller can read while requests go on
// changing the server's own catalogue.
MusicCatalogue AccountServer::musicCatalogue() {
    std::lock_guard lock(mutex_);
    return musicLocked();
}

// Returns false when the path lies outside the music API, and true once a response is set, errors
// included.
bool AccountServer::serveMusic(const std::string& path, const nlohmann::ordered_json& params, httplib::Response& res) {
    static const std::string kPrefix = "/api/musicManager/";
    if (path.rfind(kPrefix, 0) != 0) return false;
    // musicFailing holds endpoints without the prefix, such as "songs/getSongs". The test comes
    // before answer, so a request made to fail changes nothing in the catalogue.
    if (musicFailing.count(path.substr(kPrefix.size()))) {
        res.status = 500;
        res.set_content(R"({"message":"Server Error"})", "application/json");
        return true;
    }
    MusicCatalogue& music = musicLocked();
    // Copied on each request, so the served page size can be changed between requests, unlike the
    // seed.
    music.servedPage = musicServedPage;
    const auto reply = music.answer(path.substr(kPrefix.size()), params);
    res.status = reply ? 200 : 404;
    res.set_content(reply ? reply->dump() : R"({"message":"Not Found"})", "application/json");
    return true;
}

bool AccountServer::serveMedia(const std::string& path, httplib::Response& res) {
    if (path.rfind("/music/", 0) != 0) return false;
    MusicCatalogue& music = musicLocked();
    // The false leaves a "+" in the path as it is instead of turning it into a blank.
    const std::string decoded = httplib::detail::decode_url(path, false);
    if (!music.mediaPaths.count(decoded)) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return true;
    }
    res.status = 200;
    // The length test keeps size() - 4 from wrapping below zero on a short path.
    const bool song = decoded.size() > 4 && decoded.compare(decoded.size() - 4, 4, ".mp3") == 0;
    const bool special = decoded.rfind("/music/specials/", 0) == 0;
    // The choice between the two sounds depends on whether the path's length in bytes is odd, so a
    // given path gets the same sound each time.
    const QByteArray& bytes = song ? (decoded.size() % 2 ? music.longMp3 : music.mp3)
                                   : (special ? music.specialCover : music.cover);
    // Pictures are sent as PNG although their paths end in ".jpg", so the content type tells the
    // format and the extension does not.
    res.set_content(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    song ? "audio/mpeg" : "image/png");
    return true;
}

}  // namespace mahal::test
