#pragma once
// The client of the music library the account server offers under
// "/api/musicManager/": songs, playlists, artists and albums page by page,
// made into the library's records with their media addresses; a song added
// to or taken out of a playlist; and playAudio, which starts any song on a
// music player whatever its source.
//
//     PaginateModel<Song> page;                     // held by the screen
//     MusicManager::getSongs(MusicSortType::newest, {.searchModel = &page, .owner = screen},
//                            [](std::vector<Song> songs) { ... });
//
// Every request carries the bearer token (the account server's own status
// handling applies); every value travels as a text in the query. A reply
// counts when its "msg" is "ok", and holds at most the page size asked for
// (music_page.h); a reply past music.replyLimitBytes is given up while it
// comes in (playlist_requests.h). With an owner, nothing runs (and the paged
// list is not touched) once the owner is gone; a paged list must live as
// long as its owner, or as the request when no owner is given.

#include "model/music/song.h"
#include "model/server_message.h"
#include "protocol/commands/audio/audio_play.h"
#include "services/account_client.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace mahal {

class MusicPlayer;

struct SongQuery {
    std::optional<std::int64_t> albumId{}, artistId{}, playlistId{}, id{};
    QString name{};
    bool onlyFavorites = false, onlyNewMusics = false, onlySpecials = false;
    PaginateModel<Song>* searchModel = nullptr;
    std::function<void(const Song&)> eachModel{};
    QObject* owner = nullptr;
};

struct PlaylistQuery {
    std::int64_t limitation = 24;
    QString name{};
    bool onlySpecials = false, withFavorites = false;
    QString songId{};
    PaginateModel<Playlist>* searchModel = nullptr;
    std::function<void(const Playlist&)> eachModel{};
    QObject* owner = nullptr;
};

struct ArtistQuery {
    std::optional<std::int64_t> id{};
    std::int64_t limitation = 24;
    QString name{};
    bool onlySpecials = false;
    QObject* owner = nullptr;
};

struct AlbumQuery {
    std::optional<std::int64_t> artistId{};
    QString name{};
    QObject* owner = nullptr;
};

// The requests go with the account client given; each has a form without
// one, which uses the engine's (transitional, for callers not yet handed
// one).
class MusicManager {
public:
    // Completes with the songs of the page (after the item callbacks ran);
    // a failed request gives none and leaves the paged list as it was.
    static void getSongs(const AccountClient& account, MusicSortType sort, SongQuery query,
                         std::function<void(std::vector<Song>)> done);
    // With withFavorites and a reply that says "hasFavorite", the user's
    // favourites come first.
    static void getPlayLists(const AccountClient& account, MusicSortType sort, PlaylistQuery query,
                             std::function<void(std::vector<Playlist>)> done);
    static void getArtists(const AccountClient& account, MusicSortType sort,
                           std::function<void(const Artist&)> eachModel, PaginateModel<Artist>& list, ArtistQuery query,
                           std::function<void(std::vector<Artist>)> done);
    // Completes with nothing when the request failed (so a caller can end
    // its wait), else with the page's albums.
    static void getAlbums(const AccountClient& account, std::function<void(const Album&)> eachModel,
                          PaginateModel<Album>& list, AlbumQuery query,
                          std::function<void(std::optional<std::vector<Album>>)> done);
    // The song's artist: the one cached on it, else the last of the top
    // artists the server gives for its artistId, then cached. Nothing when
    // the song has no artistId (0: nothing is asked), the server gives none
    // or the request failed.
    static void getArtist(const AccountClient& account, const std::shared_ptr<Song>& song,
                          std::function<void(std::optional<Artist>)> done, QObject* owner = nullptr);
    // Takes songId out of the playlist when it holds it (inPlaylist), else
    // adds it; success on "ok", error on any other answer or a failed
    // request. inPlaylist is left as it was.
    static void addRemoveFromPlaylist(const AccountClient& account, const Playlist& playlist, std::int64_t songId,
                                      std::function<void()> success = {}, std::function<void()> error = {},
                                      QObject* owner = nullptr);

    // Starts song (one of songs) on the player: a song the board reaches
    // itself by a play command (returned), a file of this computer by the
    // file transfer (the local queue becomes songs, nothing returned);
    // nothing for any other type.
    static std::optional<COMM_AUDIO_PLAY> playAudio(MusicPlayer& player, const Song& song, const std::vector<Song>& songs);
    // The songs of a songs reply, of the list they were asked from; nothing
    // when the reply is not JSON or not of that shape, none when its "msg"
    // is not "ok". An entry that does not fit is left out; past the page of
    // 24 the songs are asked in, the entries are dropped unread.
    static std::optional<std::vector<Song>> songsFromReply(const QString& reply, SongListType listType,
                                                           std::int64_t listId, const Settings& settings);

    // The player's picture becomes the song's.
    static void resetTagImage(MusicPlayer& player, const Song& song);
};

}  // namespace mahal
