/*
 * Sends playlist changes to the music server and boils each reply down to a small result for the
 * caller. The playlist calls put their ids and marks into a JSON object as text and go through
 * playlistRequest(), which wraps musicServerRequest() and parses the reply text before the
 * callback sees it. Nothing is kept between calls: the callback travels with its request, and the
 * owner check made when the reply arrives decides whether it runs.
 */
#include "services/music/playlist_requests.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "services/api_manager.h"
#include "services/auth.h"

#include <QPointer>

namespace mahal {

namespace {

// Sends params to url and hands the reply's JSON object (none for a failed
// request or a reply that is not an object) on, unless the owner has gone.
void playlistRequest(const AccountClient& account, Urls url, Json params, QObject* owner,
                     std::function<void(const std::optional<Json>&)> then) {
    musicServerRequest(account, url, std::move(params), owner, [then = std::move(then)](const QString& reply) {
        std::optional<Json> j = parseJson(reply);
        if (j && !j->is_object()) j.reset();
        then(j);
    });
}

// A missing "msg" reads as null, which does not equal "ok". value() throws on anything but an
// object, so this relies on playlistRequest() having emptied such replies.
bool replyOk(const std::optional<Json>& j) { return j && j->value("msg", Json()) == "ok"; }

}  // namespace

void musicServerRequest(const AccountClient& account, Urls url, Json params, QObject* owner,
                        std::function<void(const QString&)> then) {
    ApiManager api = account.request(url);
    api.parameters = std::move(params);
    api.replyLimitBytes = kMusicReplyLimitBytes.get(account.auth().settings());
    // A QPointer is null both for no owner and for a destroyed one. This flag, taken at sending
    // time, tells them apart, so a request made without an owner is still answered.
    const bool guarded = owner != nullptr;
    QPointer<QObject> alive(owner);
    api.connect([guarded, alive, then = std::move(then)](const QString& reply) {
        if (guarded && !alive) return;
        then(reply);
    });
}

void savePlaylist(const AccountClient& account, const PlaylistEdit& edit, QObject* owner,
                  std::function<void(PlaylistSaved)> done) {
    Json p = Json::object();
    p["name"] = toStd(edit.name);
    p["public"] = edit.isPublic ? "1" : "0";
    if (edit.id) p["id"] = std::to_string(*edit.id);
    playlistRequest(account, Urls::createPlaylist, std::move(p), owner,
                    [done = std::move(done)](const std::optional<Json>& j) {
                        PlaylistSaved r;
                        r.reached = j.has_value();
                        // The record's "name" decides success, not "msg": {"name":"Mix"} gives
                        // saved, {"msg":"taken"} gives only reached and that message, and a reply
                        // that is no JSON object leaves both flags false.
                        r.saved = j && j->contains("name");
                        if (j && !r.saved) {
                            const auto msg = j->find("msg");
                            // get<std::string>() throws on another type, so a "msg" that is not
                            // text leaves serverMessage empty.
                            if (msg != j->end() && msg->is_string())
                                r.serverMessage = QString::fromStdString(msg->get<std::string>());
                            qCInfo(lcServices) << "playlist not saved:" << r.serverMessage;
                        }
                        if (done) done(r);
                    });
}

void deletePlaylist(const AccountClient& account, std::int64_t id, QObject* owner, std::function<void(bool)> done) {
    Json p = Json::object();
    p["id"] = std::to_string(id);
    playlistRequest(account, Urls::deletePlaylist, std::move(p), owner,
                    [done = std::move(done)](const std::optional<Json>& j) {
                        // A failed request and a refusal both come out as false here.
                        if (done) done(replyOk(j));
                    });
}

void changePlaylistSong(const AccountClient& account, bool remove, std::int64_t playlistId, std::int64_t songId,
                        QObject* owner, std::function<void(bool)> done) {
    Json p = Json::object();
    p["playlist_id"] = std::to_string(playlistId);
    p["song_id"] = std::to_string(songId);
    playlistRequest(account, remove ? Urls::removeFromPlaylist : Urls::addToPlaylist, std::move(p), owner,
                    [done = std::move(done)](const std::optional<Json>& j) {
                        if (done) done(replyOk(j));
                    });
}

void changePlaylistFollow(const AccountClient& account, std::int64_t id, QObject* owner,
                          std::function<void(std::optional<bool>)> done) {
    Json p = Json::object();
    p["id"] = std::to_string(id);
    playlistRequest(account, Urls::playlistFollowChanged, std::move(p), owner,
                    [done = std::move(done)](const std::optional<Json>& j) {
                        std::optional<bool> following;
                        if (replyOk(j)) {
                            const auto f = j->find("following");
                            // After an "ok", a missing or non-boolean "following" counts as false,
                            // so that none keeps its one meaning: no "ok" came.
                            following = f != j->end() && f->is_boolean() && f->get<bool>();
                        }
                        if (done) done(following);
                    });
}

}  // namespace mahal
