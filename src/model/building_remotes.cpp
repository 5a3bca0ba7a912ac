// The building's universal remotes store (BuildingRemotes): the list read
// from the enciphered cache and the account server, its version checks, and
// the saving, deleting and uploading of remotes.
#include "model/building_setting.h"

#include "core/cipher.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/building_setting_internal.h"
#include "model/item.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/session.h"
#include "model/user.h"

#include <algorithm>

namespace mahal {

namespace {

// A JSON array in text, or none: the text as it is, or (when that is no
// array) after cutting what follows its last "]" (padding, NUL bytes).
std::optional<Json> arrayIn(const QString& text) {
    // An array with nothing in it counts as a list, so callers can tell "no remotes" from text
    // that could not be read, which gives none. Valid JSON of another kind, such as an object or a
    // number, is not accepted as it stands.
    if (auto j = parseJson(text); j && j->is_array()) return j;
    const QString cut = cipher_trim::json(text);
    if (cut.isEmpty()) return std::nullopt;
    if (auto j = parseJson(cut); j && j->is_array()) return j;
    return std::nullopt;
}

}  // namespace

// ---- BuildingRemotes ----

BuildingRemotes::BuildingRemotes(Building& b) : building(&b), uploads_(std::make_unique<UploadChain>()) {}
// Defined here, where UploadChain is a complete type, because the unique_ptr needs that to delete
// it.
BuildingRemotes::~BuildingRemotes() = default;

// The result shares ownership, so the remotes in it stay alive even if takeList replaces the list
// meanwhile.
std::vector<std::shared_ptr<URRemote>> BuildingRemotes::remotesOfRegion(std::int64_t regionId) const {
    std::vector<std::shared_ptr<URRemote>> out;
    for (const auto& r : remotes)
        if (r && r->regionId == regionId) out.push_back(r);
    return out;
}

// The first match wins. The pointer is borrowed from the list: loading, downloading, saving or
// deleting may drop the entry behind it, so it should not be kept across those calls.
URRemote* BuildingRemotes::findRemote(const QString& id) const {
    for (const auto& r : remotes)
        if (r && r->id == id) return r.get();
    return nullptr;
}

// The dynamic_cast also matches classes derived from UniversalRemote, and null items are passed
// over.
bool BuildingRemotes::hasUniversalRemoteItems() const {
    return std::any_of(building->items.begin(), building->items.end(), [](const std::shared_ptr<Item>& item) {
        return item && dynamic_cast<const UniversalRemote*>(item.get());
    });
}

// Builds the form that both the cache and the upload are made from. Entries that could not be
// parsed go after the readable ones, so a list read as A, bad, C is written as A, C, bad.
Json BuildingRemotes::listJson() const {
    Json list = Json::array();
    for (const auto& r : remotes) {
        if (!r) continue;
        try {
            list.push_back(r->toJson());
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "building" << building->id << "remote" << r->id << "not written:" << e.what();
            list.push_back(Json::object());
        }
    }
    for (const auto& j : unreadable_) list.push_back(j);
    return list;
}

// Replaces the whole list, so callers must pass a complete one. Each entry is parsed on its own:
// one that throws goes to unreadable_ and the rest still load. where only names the source in the
// log.
void BuildingRemotes::takeList(const Json& list, const char* where) {
    remotes.clear();
    unreadable_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            remotes.push_back(URRemote::fromJson(list[i]));
            remotes.back()->session = building->session;
        } catch (const std::exception& e) {
            // Kept as it was, so that the next upload carries it on.
            qCWarning(lcModel) << "building" << building->id << where << "remote" << i << "unreadable, kept as stored:"
                               << e.what();
            unreadable_.push_back(list[i]);
        }
    }
}

// Fills in what a loaded remote may lack: an id of its own and an id for each key whose id is 0.
// The result tells the caller whether the list now differs from the stored one and needs an
// upload.
bool BuildingRemotes::repair(URRemote& remote) {
    bool changed = false;
    // Set on every call but not counted as a change, so it causes no upload by itself.
    remote.buildingId = building->id;
    if (!remote.hasId()) {
        remote.createId(*this);
        changed = true;
    }
    for (auto& row : remote.rows)
        for (auto& layout : row.layouts)
            for (auto& key : layout.keys)
                if (key.id == 0) {
                    key.createId(&remote);
                    changed = true;
                }
    return changed;
}

// Starts from an empty list that is not yet known, fills it from the cache if that can be read,
// then schedules the version check. known_ becomes true here only after an array was taken;
// otherwise the check fetches the server's list whatever its version.
void BuildingRemotes::loadRemotes() {
    remotes.clear();
    unreadable_.clear();
    known_ = false;
    SessionStore store(building->session);
    const std::int64_t id = building->id;
    const QString key = store_keys::remotes(id);
    if (store.containsKey(key)) {
        const QString text = store.readString(key);
        std::optional<Json> list;
        // Plain JSON is tried before deciphering. A stored null is accepted without a warning but
        // is no array, so nothing is taken from it and known_ stays false.
        if (auto j = parseJson(text); j && (j->is_array() || j->is_null())) {
            list = *j;
        } else {
            try {
                QString plain = building->cipher().decryptBase64(text).trimmed();
                // Raw backspace and NUL characters are not legal in JSON text, so they are taken
                // out before parsing.
                plain.remove(QChar(0x08));
                plain.remove(QChar(0x00));
                list = arrayIn(plain.trimmed());
            } catch (const std::exception& e) {
                qCWarning(lcModel) << "building" << id << "stored remotes not deciphered:" << e.what();
            }
            if (!list) {
                qCWarning(lcModel) << "building" << id << "stored remotes unreadable; the server copy will replace them";
                tell(*building, local(texts::warning), texts::remotesCacheUnreadable);
            }
        }
        if (list && list->is_array()) {
            takeList(*list, "stored");
            const QString stored = store.readString(store_keys::remotesVersion(id));
            // A version that is no number becomes 0, so that any positive server version counts as
            // newer: "12" gives 12, "abc" gives 0.
            bool isNumber = false;
            const qint64 v = stored.trimmed().toLongLong(&isNumber);
            version = isNumber ? v : 0;
            known_ = true;
            bool repaired = false;
            for (const auto& r : remotes)
                if (r && repair(*r)) repaired = true;
            if (!remotes.empty() && building->onRemotesChanged) building->onRemotesChanged();
            // One upload carries every repaired remote.
            if (repaired) upload(nullptr, texts::remoteSaved, false);
        }
    }
    // The check is scheduled whether or not anything was read, and alive keeps the callback from
    // reaching a destroyed object.
    const std::weak_ptr<const bool> alive = alive_;
    later(settingOf(building->session, kRemotesCheckDelayMs), alive, [this] { runScheduledCheck(); });
}

// The items are looked at when the timer fires, not when it was set. A building without a
// universal remote item sends no request from here.
void BuildingRemotes::runScheduledCheck() {
    if (hasUniversalRemoteItems()) checkRemotesVersion();
}

// Asks for the server's version number and downloads the list if that is higher or the list here
// is not known. done carries no result: it runs after failures too, so a caller that needs the
// list must test known_ afterwards. It does not run if this object goes while a reply is awaited.
void BuildingRemotes::checkRemotesVersion(std::function<void()> done) {
    auto end = [done] {
        if (done) done();
    };
    // A guest's list is not compared with the server's.
    const User* user = userOf(building->session);
    if (user && user->guest) return end();
    auto* server = storeServer(*building);
    if (!server) return end();
    const std::weak_ptr<const bool> alive = alive_;
    const std::int64_t id = building->id;
    server->remotesVersion(id, [this, alive, id, server, end](const std::optional<QString>& reply) {
        if (alive.expired()) return;
        const auto j = reply ? parseJson(*reply) : std::nullopt;
        if (!j || !j->is_number_integer()) {
            qCInfo(lcModel) << "building" << id << "remotes version: no readable reply";
            return end();
        }
        const std::int64_t serverVersion = j->get<std::int64_t>();
        if (serverVersion == 0) {
            // The server holds no copy: the list here is all there is.
            if (!known_) known_ = true;
            return end();
        }
        // A list not read whole is fetched even at an equal version.
        if (serverVersion <= version && known_) return end();
        // The account server may have been changed or removed while the reply was on its way, so
        // the captured pointer is used only if it is still the current one.
        if (storeServer(*building) != server) return end();
        server->downloadRemotes(id, serverVersion, [this, alive, id, serverVersion, end](
                                                       const std::optional<QByteArray>& bytes) {
            if (alive.expired()) return;
            if (!bytes) {
                qCInfo(lcModel) << "building" << id << "remotes not downloaded";
                return end();
            }
            // The download may be plain JSON or enciphered. Plain is tried first, and the bytes
            // are deciphered only if no array was found.
            std::optional<Json> list = arrayIn(QString::fromUtf8(*bytes));
            if (!list) {
                try {
                    list = arrayIn(QString::fromUtf8(building->cipher().decryptBytes(*bytes)));
                } catch (const std::exception& e) {
                    qCInfo(lcModel) << "building" << id << "downloaded remotes not deciphered:" << e.what();
                }
            }
            if (!list) {
                qCInfo(lcModel) << "building" << id << "downloaded remotes unreadable";
                return end();
            }
            // Reached only with a readable array, so a failed download or decipherment leaves the
            // present list and version alone.
            takeList(*list, "downloaded");
            known_ = true;
            bool repaired = false;
            for (const auto& r : remotes)
                if (r && repair(*r)) repaired = true;
            // Must come before the save, which writes this number beside the list.
            version = serverVersion;
            saveRemotesToStorage();
            if (building->onRemotesChanged) building->onRemotesChanged();
            if (repaired) upload(nullptr, texts::remoteSaved, false);
            end();
        });
    });
}

bool BuildingRemotes::saveRemotesToStorage() {
    SessionStore store(building->session);
    const std::int64_t id = building->id;
    bool ok = store.writeString(store_keys::remotesVersion(id), QString::number(version));
    const auto sealed = building->cipher().encryptString(dumpCompactQ(listJson()));
    if (!sealed) return false;
    ok = store.writeString(store_keys::remotes(id), *sealed);
    if (!ok) qCWarning(lcModel) << "building" << id << "remotes not written to the store";
    return ok;
}

// Adds the remote, or replaces the one with the same id. done receives false for a null remote.
void BuildingRemotes::saveRemote(std::shared_ptr<URRemote> remote, std::function<void(bool)> done) {
    if (!remote) {
        if (done) done(false);
        return;
    }
    // The id is made before the change is built, because apply may run twice and must find the
    // same entry the second time.
    if (!remote->hasId()) remote->createId(*this);
    auto apply = [this, remote] {
        remote->session = building->session;
        auto same = std::find_if(remotes.begin(), remotes.end(),
                                 [&](const std::shared_ptr<URRemote>& r) { return r && r->id == remote->id; });
        if (same != remotes.end())
            *same = remote;
        else
            remotes.push_back(remote);
    };
    change(std::move(apply), texts::remoteSaved, std::move(done));
}

// Only the ids are kept. A download may replace the list before apply runs again, and the new
// objects can be matched by id but not by pointer.
void BuildingRemotes::deleteRemotes(const std::vector<std::shared_ptr<URRemote>>& list,
                                    std::function<void(bool)> done) {
    std::vector<QString> ids;
    for (const auto& r : list)
        if (r) ids.push_back(r->id);
    auto apply = [this, ids] {
        remotes.erase(std::remove_if(remotes.begin(), remotes.end(),
                                     [&](const std::shared_ptr<URRemote>& r) {
                                         return r && std::find(ids.begin(), ids.end(), r->id) != ids.end();
                                     }),
                      remotes.end());
    };
    change(std::move(apply), texts::remoteChangesSaved, std::move(done));
}

// Applies a change and uploads the list, reading the server's list first if it is not known. apply
// may run twice, so it must give the same result when repeated: saving replaces the entry with the
// same id, and deleting finds nothing left to remove.
void BuildingRemotes::change(std::function<void()> apply, const Tr& success, std::function<void(bool)> done) {
    if (building->session && building->session->isGuest()) {
        qCWarning(lcModel) << "building" << building->id << "remotes not changed: a guest changes no remote";
        if (done) done(false);
        return;
    }
    apply();
    if (known_) return upload(std::move(done), success, true);
    // The list here may be short of the server's: fetch that first and put
    // the change on it.
    const std::weak_ptr<const bool> alive = alive_;
    checkRemotesVersion([this, alive, apply, success, done] {
        if (alive.expired()) return;
        if (!known_) {
            qCWarning(lcModel) << "building" << building->id
                               << "remotes change not uploaded: the server's list has not been read";
            tell(*building, local(texts::warning), texts::remotesNotYetKnown);
            if (done) done(false);
            return;
        }
        // A download has replaced the list and with it the first apply, so the change is made
        // again. If the server held no copy, the list was not replaced and the repeat alters
        // nothing.
        apply();
        upload(done, success, true);
    });
}

// Queues an upload behind those already waiting. announce decides whether the user is told of the
// outcome; repairs pass false and stay silent.
void BuildingRemotes::upload(std::function<void(bool)> done, const Tr& success, bool announce) {
    const std::weak_ptr<const bool> alive = alive_;
    // Copied because success is a reference that may be gone by the time the queue reaches this
    // upload.
    const Tr text = success;
    // Each upload sends the list as it is when its turn comes.
    uploads_->push([this, alive, done, text, announce](std::function<void()> next) {
        uploadNow(
            [alive, done, next](bool ok) {
                // done runs first and may destroy this object, so alive is tested after it and
                // before the chain is moved on.
                if (done) done(ok);
                if (!alive.expired()) next();
            },
            text, announce);
    });
}

// Sends the enciphered list, unreadable entries included. If enciphering throws, file stays empty
// and takes the same failure path as a missing server.
void BuildingRemotes::uploadNow(std::function<void(bool)> done, const Tr& success, bool announce) {
    auto* server = storeServer(*building);
    const std::int64_t id = building->id;
    QByteArray file;
    try {
        file = building->cipher().encrypt(QByteArray::fromStdString(dumpCompact(listJson())));
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "building" << id << "remotes not enciphered:" << e.what();
    }
    if (!server || file.isEmpty()) {
        if (!server) qCInfo(lcModel) << "building" << id << "remotes not uploaded: no account server";
        if (announce) tell(*building, local(texts::warning), texts::remotesUploadFailed);
        if (done) done(false);
        return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    const Tr text = success;
    server->uploadRemotes(id, file, [this, alive, id, done, text, announce](bool ok) {
        if (alive.expired()) return;
        if (!ok) {
            qCWarning(lcModel) << "building" << id << "remotes upload failed; the cache and the server copy are as they were";
            if (announce) tell(*building, local(texts::warning), texts::remotesUploadFailed);
            if (done) done(false);
            return;
        }
        if (announce) tell(*building, QString(), text);
        // The upload does not set version or write the cache itself. This check learns the
        // server's number and, if it is higher than ours, downloads the list and stores both.
        // done(true) does not wait for that.
        checkRemotesVersion();
        if (building->onRemotesChanged) building->onRemotesChanged();
        if (done) done(true);
    });
}

}  // namespace mahal
