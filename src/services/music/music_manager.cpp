/*
 * Turns typed music queries into server requests, and the replies into records for the screens.
 * The four list methods share one path: an ended paged list completes at once, otherwise the
 * parameters are built, sent with musicServerRequest, read with musicPageRecords and appended to
 * the paged list before done gets the records. No state is kept here between calls. The page
 * number is read from the paged list when the request is built, so a second call made before the
 * first reply was appended asks for the same page. playAudio stands apart: the song's file type
 * decides between a play command and the player's local queue.
 */
#include "services/music/music_manager.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/items/music_player/music_player.h"
#include "model/music/music_page.h"
#include "services/api_manager.h"
#include "services/music/playlist_requests.h"

namespace mahal {

namespace {

// Text rather than a bool, so the JSON value is a string like the numbers made with
// std::to_string.
const char* musicFlag(bool on) { return on ? "1" : "0"; }

// The page the songs and albums are asked in.
constexpr std::int64_t kMusicPage = 24;

// Raises the limit to at least 1 before the unsigned conversion, where a negative number would
// become a huge one: 24 stays 24, while 0 and -5 both give 1.
std::size_t pageOf(std::int64_t limitation) { return std::size_t(std::max<std::int64_t>(1, limitation)); }

}  // namespace

void MusicManager::getSongs(const AccountClient& account, MusicSortType sort, SongQuery q,
                            std::function<void(std::vector<Song>)> done) {
    // On this path done runs before getSongs returns, so a caller must have its own state ready
    // before the call.
    if (q.searchModel && q.searchModel->isEnded) {
        if (done) done({});
        return;
    }
    Json p = Json::object();
    p["type"] = toStd(musicSortName(sort));
    p["only_specials"] = musicFlag(q.onlySpecials);
    p["only_favorites"] = musicFlag(q.onlyFavorites);
    p["only_new_musics"] = musicFlag(q.onlyNewMusics);
    if (q.searchModel) p["page"] = std::to_string(q.searchModel->page);
    // The same constant bounds how many entries songsFromReply reads, so the two must change
    // together: asking for 50 while reading 24 would lose 26 songs.
    p["limitation"] = std::to_string(kMusicPage);
    if (q.id) p["id"] = std::to_string(*q.id);
    if (!q.name.isEmpty()) p["name"] = toStd(q.name);
    // kind and listId tell Song::fromServer which list the songs were asked from. At most one of
    // the three list ids is sent: a playlist goes before an artist, an artist before an album.
    // With playlistId 7 and onlyFavorites set, only_favorites still goes as "1", but kind is
    // playlist and listId is 7. With no list id, listId stays 0.
    SongListType kind = q.onlyFavorites ? SongListType::favorite : SongListType::song;
    std::int64_t listId = 0;
    if (q.playlistId) {
        p["playlist_id"] = std::to_string(*q.playlistId);
        kind = SongListType::playlist;
        listId = *q.playlistId;
    } else if (q.artistId) {
        p["artist_id"] = std::to_string(*q.artistId);
        kind = SongListType::artist;
        listId = *q.artistId;
    } else if (q.albumId) {
        p["album_id"] = std::to_string(*q.albumId);
        kind = SongListType::album;
        listId = *q.albumId;
    }
    // The reply comes later, so the query is copied, but searchModel inside it stays a plain
    // pointer. The settings are held by address and must outlive the request; the account
    // reference itself is not captured.
    musicServerRequest(account, Urls::getSongs, std::move(p), q.owner, [q, kind, listId, done, settings = &account.auth().settings()](const QString& reply) {
        auto songs = songsFromReply(reply, kind, listId, *settings);
        if (!songs) {
            if (done) done({});
            return;
        }
        // Appending comes before done because done takes the vector by move. An empty but readable
        // page is appended too; only an unreadable reply leaves the paged list alone.
        if (q.searchModel) q.searchModel->addMoreModels(*songs, q.eachModel);
        if (done) done(std::move(*songs));
    });
}

void MusicManager::getPlayLists(const AccountClient& account, MusicSortType sort, PlaylistQuery q,
                                std::function<void(std::vector<Playlist>)> done) {
    if (q.searchModel && q.searchModel->isEnded) {
        if (done) done({});
        return;
    }
    Json p = Json::object();
    p["type"] = toStd(musicSortName(sort));
    p["only_specials"] = musicFlag(q.onlySpecials);
    p["with_favorites"] = musicFlag(q.withFavorites);
    if (!q.songId.isEmpty()) p["song_id"] = toStd(q.songId);
    if (q.searchModel) p["page"] = std::to_string(q.searchModel->page);
    p["limitation"] = std::to_string(q.limitation);
    if (!q.name.isEmpty()) p["name"] = toStd(q.name);
    musicServerRequest(account, Urls::getPlaylists, std::move(p), q.owner, [q, done, settings = &account.auth().settings()](const QString& reply) {
        // Receives the parsed reply, since the favourites flag stands beside the records and not
        // in them.
        Json whole;
        auto lists = musicPageRecords<Playlist>(
            reply, "content", pageOf(q.limitation), [settings](const Json& e) { return Playlist::fromServer(e, *settings); },
            &whole);
        // An "ok" reply to a request with favourites must carry a boolean hasFavorite; if it is
        // missing or of another type, the whole reply counts as unread. When it is true, the
        // favourites entry is put in front before the list is appended, so a full page of 24
        // becomes 25 records.
        if (lists && q.withFavorites && whole.value("msg", Json()) == "ok") {
            const auto has = whole.find("hasFavorite");
            if (has == whole.end() || !has->is_boolean())
                lists.reset();
            else if (has->get<bool>())
                lists->insert(lists->begin(), Playlist::favourites(*settings));
        }
        if (!lists) {
            qCWarning(lcServices) << "playlists not read from the server's reply";
            if (done) done({});
            return;
        }
        if (q.searchModel) q.searchModel->addMoreModels(*lists, q.eachModel);
        if (done) done(std::move(*lists));
    });
}

void MusicManager::getArtists(const AccountClient& account, MusicSortType sort,
                              std::function<void(const Artist&)> eachModel, PaginateModel<Artist>& list, ArtistQuery q,
                              std::function<void(std::vector<Artist>)> done) {
    if (list.isEnded) {
        if (done) done({});
        return;
    }
    Json p = Json::object();
    p["type"] = toStd(musicSortName(sort));
    p["only_specials"] = musicFlag(q.onlySpecials);
    p["page"] = std::to_string(list.page);
    p["limitation"] = std::to_string(q.limitation);
    // An id of 0 counts as no id and is left out of the request.
    if (q.id && *q.id != 0) p["id"] = std::to_string(*q.id);
    if (!q.name.isEmpty()) p["name"] = toStd(q.name);
    // Worked out here so the callback keeps one number and not the whole query.
    const std::size_t page = pageOf(q.limitation);
    musicServerRequest(account, Urls::getArtists, std::move(p), q.owner,
                       [&list, eachModel, done, page, settings = &account.auth().settings()](const QString& reply) {
                           auto artists = musicPageRecords<Artist>(
                               reply, "content", page, [settings](const Json& e) { return Artist::fromServer(e, *settings); });
                           // done gets an empty vector for an unreadable reply as well as for an
                           // empty page; only the paged list tells them apart, as it is not
                           // touched here.
                           if (!artists) {
                               if (done) done({});
                               return;
                           }
                           list.addMoreModels(*artists, eachModel);
                           if (done) done(std::move(*artists));
                       });
}

void MusicManager::getArtist(const AccountClient& account, const std::shared_ptr<Song>& song,
                             std::function<void(std::optional<Artist>)> done, QObject* owner) {
    // done is not called for a null song.
    if (!song) return;
    if (song->cachedArtist) {
        if (done) done(song->cachedArtist);
        return;
    }
    // Without an id the server would answer with its top artists, none of
    // them the song's.
    if (song->artistId == 0) {
        qCInfo(lcServices) << "song" << song->id << "names no artist: none asked for";
        if (done) done(std::nullopt);
        return;
    }
    // getArtists keeps only a reference to the paged list, so the callback below captures the
    // shared pointer, though it never uses it, to keep the list alive until the reply. The list is
    // new, so it cannot have been ended by an earlier call.
    auto list = std::make_shared<PaginateModel<Artist>>();
    getArtists(account, MusicSortType::top, {}, *list, {.id = song->artistId, .owner = owner},
               [song, list, done](std::vector<Artist> artists) {
                   // Each artist overwrites the one before: of three, the third stays cached. With
                   // none, the cache is left empty and a later call asks again.
                   for (const Artist& a : artists) song->cachedArtist = a;
                   if (done) done(artists.empty() ? std::nullopt : song->cachedArtist);
               });
}

void MusicManager::getAlbums(const AccountClient& account, std::function<void(const Album&)> eachModel,
                             PaginateModel<Album>& list, AlbumQuery q,
                             std::function<void(std::optional<std::vector<Album>>)> done) {
    if (list.isEnded) {
        if (done) done(std::vector<Album>{});
        return;
    }
    Json p = Json::object();
    p["type"] = "top";
    if (q.artistId) p["artist_id"] = std::to_string(*q.artistId);
    p["page"] = std::to_string(list.page);
    p["limitation"] = std::to_string(kMusicPage);
    if (!q.name.isEmpty()) p["name"] = toStd(q.name);
    musicServerRequest(account, Urls::getAlbums, std::move(p), q.owner, [&list, eachModel, done, settings = &account.auth().settings()](const QString& reply) {
        auto albums = musicPageRecords<Album>(reply, "content", pageOf(kMusicPage),
                                              [settings](const Json& e) { return Album::fromServer(e, *settings); });
        // Unlike the other list methods, a failure gives nullopt here, which a caller can tell
        // from the empty vector of an ended list or an empty page.
        if (!albums) {
            qCWarning(lcServices) << "albums not read from the server's reply";
            if (done) done(std::nullopt);
            return;
        }
        list.addMoreModels(*albums, eachModel);
        if (done) done(std::move(*albums));
    });
}

void MusicManager::addRemoveFromPlaylist(const AccountClient& account, const Playlist& playlist, std::int64_t songId,
                                         std::function<void()> success, std::function<void()> error, QObject* owner) {
    changePlaylistSong(account, playlist.inPlaylist, playlist.id, songId, owner, [success, error](bool ok) {
        // One result is split over two callbacks, of which one at most runs; an empty one lets its
        // outcome pass silently.
        if (ok && success) success();
        if (!ok && error) error();
    });
}

std::optional<COMM_AUDIO_PLAY> MusicManager::playAudio(MusicPlayer& player, const Song& song,
                                                       const std::vector<Song>& songs) {
    switch (song.fileType) {
    case FileType::mp3_sd:
    case FileType::mp3_server:
    case FileType::wav_pcm_sd:
    case FileType::wav_online:
    case FileType::wav_stream: {
        // Ids and length come from the same list, in its order, while index is copied from the
        // song and not looked up in songs.
        COMM_AUDIO_PLAY play(player.on);
        std::vector<std::int64_t> ids;
        ids.reserve(songs.size());
        for (const Song& s : songs) ids.push_back(s.id);
        play.listArray = std::move(ids);
        play.length = static_cast<std::int64_t>(songs.size());
        const auto [mode, shuffle] = playModePair(player.playMode);
        play.shuffle = shuffle;
        play.playMode = mode;
        play.index = song.index;
        play.initWithSongFile(song.source());
        player.sendCommand(play);
        // Reached only once sendCommand has returned, so an exception from it leaves currentSong
        // as it was.
        player.currentSong.reset();
        return play;
    }
    case FileType::mp3:
    case FileType::wav_pcm:
        // The queue is replaced first and then searched, so the entry played is the queue's own
        // and not the caller's copy. Paths are compared, and the first match ends the search, so a
        // path listed twice starts its first entry.
        player.setPlayingSongs(songs);
        for (const PlayingSong& p : player.playingSongs)
            if (p.song.path == song.path) {
                player.playLocalSong(p.song);
                break;
            }
        // Done after the search whether or not a path matched.
        resetTagImage(player, song);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<Song>> MusicManager::songsFromReply(const QString& reply, SongListType listType,
                                                              std::int64_t listId, const Settings& settings) {
    // The references captured here need to last only for this call, as the finished records are
    // returned from it.
    return musicPageRecords<Song>(reply, "songs", pageOf(kMusicPage),
                                  [&](const Json& e) { return Song::fromServer(e, listType, listId, settings); });
}

void MusicManager::resetTagImage(MusicPlayer& player, const Song& song) {
    // Replaces the whole record, so no kind or text of the former picture remains beside the new
    // image.
    player.playingImage = PlayingImage{PlayingImage::Kind::Song, QString(), song.getImage()};
}

}  // namespace mahal
