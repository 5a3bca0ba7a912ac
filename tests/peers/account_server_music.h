#pragma once
// The account-server peer's music library: a catalogue generated from a
// seed (artists with albums, thousands of songs with Persian and Latin
// titles, specials, playlists of the logged-in user and of others, public
// and private, the user's favourites), served under "/api/musicManager/" in
// pages, and the media host's "/music/" files: covers drawn at start and
// short MP3s made with LAME. The server's lock is held while any of it runs.

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mahal::test {

struct MusicCatalogue {
    using J = nlohmann::ordered_json;

    struct List {
        J entry;                          // as served, without "in_playlist" and "followed_by_user"
        std::vector<std::int64_t> songs;  // song indexes
        bool mine = false;
        bool isPublic = false;
    };

    // Entries as served, without the user's own marks ("is_liked_by_user",
    // "followed_by_user").
    std::vector<J> songs;  // song i has "index" i + 1
    std::vector<std::int64_t> songAlbum;
    std::vector<bool> songSpecial, songNew;
    std::vector<J> artists;  // artist i has "id" i + 1
    std::vector<J> albums;   // album i has "id" i + 1
    std::vector<List> playlists;
    std::set<std::int64_t> likedSongs;  // the user's favourites
    // Followed artists and playlists, with the follow's record id the server
    // sends as "followed_by_user" (0 among them).
    std::map<std::int64_t, std::int64_t> followedArtists, followedPlaylists;
    std::int64_t nextPlaylistId = 0;
    std::int64_t userId = 0;  // the logged-in user, the owner of the "mine" playlists
    std::string userName;
    // Entries every songs, artists and albums page holds whatever page size
    // was asked (0: as asked).
    int servedPage = 0;
    // The decoded "/music/" paths the catalogue names.
    std::set<std::string> mediaPaths;

    static MusicCatalogue generate(std::uint32_t seed, int songCount, std::int64_t userId, const std::string& userName);

    // The reply to one "/api/musicManager/" request (the path after it, and
    // the request's parameters as texts); nullopt: no such endpoint.
    std::optional<J> answer(const std::string& endpoint, const J& params);
    // The playlists' endpoints (account_server_playlists.cpp).
    std::optional<J> answerPlaylists(const std::string& endpoint, const J& params);
    List* findPlaylist(std::int64_t id);

    // The songs' lengths and the covers.
    QByteArray mp3, longMp3, cover, specialCover;
};

}  // namespace mahal::test
