#pragma once
// What the user does with playlists on the music server, beside the
// listing and the songs' membership of music_manager.h: saving one (a new
// playlist without an id, a new name or public mark with one), deleting
// one, and following or unfollowing one. Each answers once, on the event
// loop, and not at all once its owner has gone.
//
//     savePlaylist({.name = name, .isPublic = true}, this, [](PlaylistSaved r) {
//         if (!r.saved) showError(r.serverMessage);
//     });

#include "core/json_fwd.h"
#include "core/settings.h"
#include "services/account_client.h"
#include "services/urls.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace mahal {

// The longest reply of the music library a request takes: a page of its
// lists is some tens of KB, so a longer one is given up as it comes in,
// before any of it is parsed.
inline const Setting<int> kMusicReplyLimitBytes{"music.replyLimitBytes", 256 * 1024, 1024, 1LL << 30};

// One request of the music library with account's bearer token; its reply
// text (empty for a failed request, or one past kMusicReplyLimitBytes) is
// handed on unless the owner (when given) has gone.
void musicServerRequest(const AccountClient& account, Urls url, Json params, QObject* owner,
                        std::function<void(const QString&)> then);

struct PlaylistEdit {
    QString name{};  // sent as given, blanks too
    bool isPublic = false;
    std::optional<std::int64_t> id{};  // an existing playlist's
};

struct PlaylistSaved {
    bool saved = false;      // the reply holds the saved record ("name")
    bool reached = false;    // a JSON reply came back
    QString serverMessage{};  // the reply's "msg" when it is not the record
};

// "/api/musicManager/playlists/createPlaylist": "name", "public" "1" or
// "0", and "id" for an existing playlist.
void savePlaylist(const AccountClient& account, const PlaylistEdit& edit, QObject* owner,
                  std::function<void(PlaylistSaved)> done);
// "/api/musicManager/playlists/deletePlaylist" with "id"; true on "ok".
void deletePlaylist(const AccountClient& account, std::int64_t id, QObject* owner,
                    std::function<void(bool deleted)> done);
// Takes the song (its id) out of the playlist ("removeFromPlaylist") or
// adds it ("addToPlaylist"), with "playlist_id" and "song_id"; true on "ok".
void changePlaylistSong(const AccountClient& account, bool remove, std::int64_t playlistId, std::int64_t songId,
                        QObject* owner, std::function<void(bool ok)> done);
// "/api/musicManager/playlists/followChanged" with "id": the server's
// "following" on "ok", none on any other answer or a failed request.
void changePlaylistFollow(const AccountClient& account, std::int64_t id, QObject* owner,
                          std::function<void(std::optional<bool> following)> done);

}  // namespace mahal
