// The account-server peer's playlists: the user's own and everyone's public
// ones, their songs, and what the user does with them (create, rename and
// change the public mark, delete, add and remove songs, follow and
// unfollow). "mine" lists the user's own playlists and then the others'
// they follow; with "song_id" (a song's text id) every entry says whether
// it holds that song.
#include "peers/account_server_music.h"

#include <algorithm>

namespace mahal::test {

namespace {
using PJ = nlohmann::ordered_json;

// Answers the playlist requests from the catalogue's list of playlists and changes that list in
// place. answerPlaylists compares the endpoint name branch by branch, and nullopt sends
// MusicCatalogue::answer on to its own endpoints. Edits find their playlist with findPlaylist and
// refuse one that is not the user's. Listing filters first, then cuts out a page, and marks
// follows and song membership on copies. Playlists hold numeric song indexes, which refer to the
// catalogue's songs counted from 1.
std::string playlistText(const PJ& params, const char* key) {
    return params.contains(key) && params[key].is_string() ? params[key].get<std::string>() : std::string();
}

// Accepts digits alone, so "-5", "+5" and "12abc" give nullopt, as does a missing value. The catch
// is for digit strings too long for 64 bits.
std::optional<std::int64_t> playlistNumber(const PJ& params, const char* key) {
    const std::string s = playlistText(params, key);
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    try {
        return std::stoll(s);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A refusal is still a reply, sent with status 200; the client has to read "msg" to notice it.
PJ playlistRefusal(const char* msg) { return PJ{{"msg", msg}}; }

}  // namespace

// Finds playlists of any owner, private ones included, so callers check ownership themselves. The
// pointer goes into the playlists vector and is invalid once a playlist is added or deleted.
MusicCatalogue::List* MusicCatalogue::findPlaylist(std::int64_t id) {
    for (List& l : playlists)
        if (l.entry["id"] == id) return &l;
    return nullptr;
}

std::optional<MusicCatalogue::J> MusicCatalogue::answerPlaylists(const std::string& endpoint, const J& params) {
    if (endpoint == "playlists/getPlaylists") {
        const std::string type = playlistText(params, "type");
        const std::string name = playlistText(params, "name");
        const bool specials = playlistText(params, "only_specials") == "1";
        const bool mineOnly = type == "mine" || type == "userStyle";
        const std::string songId = playlistText(params, "song_id");
        std::vector<const List*> chosen;
        for (const List& l : playlists) {
            // "mine" and "userStyle" take the user's own playlists here; other types take the
            // user's own and the public ones of others. A private playlist of somebody else is not
            // listed in either case.
            if (mineOnly ? !l.mine : !(l.mine || l.isPublic)) continue;
            if (specials && l.entry["special_cover"].get<std::string>().empty()) continue;
            if (!name.empty() && l.entry["name"].get<std::string>().find(name) == std::string::npos) continue;
            chosen.push_back(&l);
        }
        // The others' playlists the user follows come after their own.
        if (mineOnly)
            for (const List& l : playlists)
                if (!l.mine && l.isPublic && followedPlaylists.count(l.entry["id"].get<std::int64_t>()) &&
                    (name.empty() || l.entry["name"].get<std::string>().find(name) != std::string::npos))
                    chosen.push_back(&l);
        // Defaults and bounds match those of musicPage, but servedPage has no effect on playlists.
        // A page of 0 is read as 1.
        const std::int64_t limit = std::clamp<std::int64_t>(playlistNumber(params, "limitation").value_or(24), 1, 100);
        const std::int64_t page = std::max<std::int64_t>(1, playlistNumber(params, "page").value_or(1));
        J data = J::array();
        for (std::int64_t i = (page - 1) * limit; i < page * limit && i < static_cast<std::int64_t>(chosen.size()); ++i) {
            const List& l = *chosen[static_cast<std::size_t>(i)];
            J e = l.entry;
            const auto id = e["id"].get<std::int64_t>();
            // The key is added for followed playlists only, and its value may be 0, so the
            // presence of the key marks the follow.
            if (const auto f = followedPlaylists.find(id); f != followedPlaylists.end()) e["followed_by_user"] = f->second;
            if (!songId.empty()) {
                // Here "song_id" is the text id, such as "song-5", while the playlist stores the
                // index 5. Each index is therefore looked up at s - 1 to compare the text ids.
                const bool in = std::any_of(l.songs.begin(), l.songs.end(), [&](std::int64_t s) {
                    return songs[static_cast<std::size_t>(s - 1)]["id"] == songId;
                });
                e["in_playlist"] = in ? "1" : "0";
            }
            data.push_back(std::move(e));
        }
        J reply = J::object();
        reply["msg"] = "ok";
        reply["content"] = J{{"data", std::move(data)}};
        // The key appears only when asked for, and tells whether the user has liked any song at
        // all.
        if (playlistText(params, "with_favorites") == "1") reply["hasFavorite"] = !likedSongs.empty();
        return reply;
    }
    if (endpoint == "playlists/addToPlaylist" || endpoint == "playlists/removeFromPlaylist") {
        // In these two endpoints "song_id" is the numeric index. The range check keeps each stored
        // index valid, which the lookups at s - 1 rely on.
        const auto song = playlistNumber(params, "song_id");
        if (!song || *song < 1 || *song > static_cast<std::int64_t>(songs.size())) return playlistRefusal("song not found");
        // Ids are not negative, so -1 finds nothing and a missing id ends as "playlist not found".
        List* l = findPlaylist(playlistNumber(params, "playlist_id").value_or(-1));
        if (!l) return playlistRefusal("playlist not found");
        if (!l->mine) return playlistRefusal("not yours");
        if (endpoint == "playlists/addToPlaylist") {
            // Adding a song that is already there changes nothing and still answers ok.
            if (std::find(l->songs.begin(), l->songs.end(), *song) == l->songs.end()) l->songs.push_back(*song);
        } else {
            // Removes each occurrence, since a generated playlist may hold a song several times.
            std::erase(l->songs, *song);
        }
        return J{{"msg", "ok"}};
    }
    if (endpoint == "playlists/createPlaylist") {
        // With "id" the user's playlist of that id is renamed and its public
        // mark set; without, a new one is made. The reply holds the record.
        const std::string name = playlistText(params, "name");
        // Name and public mark are checked before the id, so a rename has to send both as well.
        if (name.empty()) return J{{"msg", "error"}, {"errors", {{"name", {"The name field is required."}}}}};
        const std::string pub = playlistText(params, "public");
        if (pub != "0" && pub != "1") return playlistRefusal("public must be 0 or 1");
        List* l = nullptr;
        if (params.contains("id")) {
            // An "id" that is present but unreadable is refused, and does not fall through to
            // creating a playlist.
            l = findPlaylist(playlistNumber(params, "id").value_or(-1));
            if (!l) return playlistRefusal("playlist not found");
            if (!l->mine) return playlistRefusal("not yours");
        } else {
            List made;
            made.mine = true;
            // Name and public mark are placeholders here; the lines shared with renaming fill them
            // in.
            made.entry = J{{"id", nextPlaylistId++}, {"user_id", userId}, {"user_name", userName}, {"name", ""},
                           {"public", 0}, {"special_cover", ""}, {"likes", "0"}, {"play_count", "0"}};
            playlists.push_back(std::move(made));
            // Taken after push_back, which may move the vector's elements.
            l = &playlists.back();
        }
        // The flag decides who sees the playlist in lists and the entry's "public" is what clients
        // read, so the two are set together.
        l->isPublic = pub == "1";
        l->entry["name"] = name;
        l->entry["public"] = l->isPublic ? 1 : 0;
        // The record's fields stand at the top level of the reply beside "msg", not under
        // "content".
        J reply = l->entry;
        reply["msg"] = "ok";
        return reply;
    }
    if (endpoint == "playlists/deletePlaylist") {
        const auto id = playlistNumber(params, "id");
        const List* l = id ? findPlaylist(*id) : nullptr;
        if (!l) return playlistRefusal("playlist not found");
        if (!l->mine) return playlistRefusal("not yours");
        // The follow record goes with the playlist, so none is left for an id that no longer
        // exists.
        followedPlaylists.erase(*id);
        // Compares with the parsed id and not through l, because erasing moves the elements l
        // points into.
        std::erase_if(playlists, [&](const List& p) { return p.entry["id"] == *id; });
        return J{{"msg", "ok"}};
    }
    if (endpoint == "playlists/followChanged") {
        const auto id = playlistNumber(params, "id");
        if (!id || !findPlaylist(*id)) return playlistRefusal("playlist not found");
        // Toggles the follow; a new one uses the playlist's id as its record id.
        if (!followedPlaylists.erase(*id)) followedPlaylists[*id] = *id;
        return J{{"msg", "ok"}, {"following", followedPlaylists.count(*id) == 1}};
    }
    return std::nullopt;
}

}  // namespace mahal::test
