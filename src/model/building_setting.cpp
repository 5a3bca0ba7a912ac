#include "model/building_setting.h"

#include "core/cipher.h"
#include "core/clock.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/session.h"
#include "model/user.h"

#include <QTimer>

#include <algorithm>
#include <deque>
#include <limits>

namespace mahal {

// Uploads run one after another: a job is given the function that starts
// the next one, and calls it when its request has finished.
struct UploadChain {
    using Job = std::function<void(std::function<void()> next)>;
    void push(Job job) {
        jobs.push_back(std::move(job));
        if (!busy) runNext();
    }
    void runNext() {
        if (jobs.empty()) {
            busy = false;
            return;
        }
        busy = true;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        job([this] { runNext(); });
    }
    bool busy = false;
    std::deque<Job> jobs;
};
namespace {

QString local(const Tr& t) { return AppLocalizations::current().text(t); }

// The server side of building's stores: its session's, if any.
BuildingStoreServer* storeServer(const Building& building) {
    ModelRoads* roads = roadsOf(building.session);
    return roads ? roads->stores : nullptr;
}

void tell(const Building& building, const QString& title, const Tr& text) {
    if (auto* server = storeServer(building)) server->showMessage(title, local(text));
}

// Runs fn after ms on the event loop, unless the store has gone by then.
void later(int ms, const std::weak_ptr<const bool>& alive, std::function<void()> fn) {
    QTimer::singleShot(std::max(0, ms), [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

// A JSON array in text, or none: the text as it is, or (when that is no
// array) after cutting what follows its last "]" (padding, NUL bytes).
std::optional<Json> arrayIn(const QString& text) {
    if (auto j = parseJson(text); j && j->is_array()) return j;
    const QString cut = cipher_trim::json(text);
    if (cut.isEmpty()) return std::nullopt;
    if (auto j = parseJson(cut); j && j->is_array()) return j;
    return std::nullopt;
}

std::map<QString, std::int64_t> integerMap(const Json& j, const char* key) {
    std::map<QString, std::int64_t> out;
    const auto p = json_read::presence(j, key);
    if (p != json_read::Presence::Present) return out;
    const Json& m = j.at(key);
    if (!m.is_object()) json_read::typeError(key, "object", m);
    for (const auto& [k, v] : m.items()) {
        if (!v.is_number_integer()) json_read::typeError(key, "object of integers", v);
        out[toQString(k)] = v.get<std::int64_t>();
    }
    return out;
}

}  // namespace

// ---- BuildingSetting ----

BuildingSetting::BuildingSetting(Building& b) : building(&b), uploads_(std::make_unique<UploadChain>()) {}
BuildingSetting::~BuildingSetting() = default;

void BuildingSetting::addItemView(std::int64_t itemId, ItemViews view) {
    const QString key = QString::number(itemId);
    const auto index = static_cast<std::int64_t>(view);
    applyChange([this, key, index] { itemViews[key] = index; });
}

void BuildingSetting::removeItemView(std::int64_t itemId) {
    const QString key = QString::number(itemId);
    applyChange([this, key] { itemViews.erase(key); });
}

void BuildingSetting::addRegionColor(std::int64_t regionId, std::uint32_t argb) {
    const QString key = QString::number(regionId);
    applyChange([this, key, argb] { regionColors[key] = argb; });
}

void BuildingSetting::removeRegionColor(std::int64_t regionId) {
    const QString key = QString::number(regionId);
    applyChange([this, key] { regionColors.erase(key); });
}

void BuildingSetting::applyChange(std::function<void()> change) {
    change();
    // Until a copy was read the change is kept, to be put on whatever copy
    // arrives, and uploaded with it.
    if (!loaded_) pending_.push_back(change);
    saveSettings();
}

void BuildingSetting::saveSettings(bool justInSD, std::function<void()> done) {
    version = Clock::now();
    const QString text = dumpCompactQ(toJson());
    const std::int64_t id = building->id;
    if (!SessionStore(building->session).writeString(store_keys::settings(id), text))
        qCWarning(lcModel) << "building" << id << "display settings not written to the store";
    if (justInSD) {
        if (done) done();
        return;
    }
    if (!loaded_) {
        qCInfo(lcModel) << "building" << id
                        << "display settings kept on this device until a stored copy has been read";
        if (done) done();
        return;
    }
    if (uploadWaiting_) {
        // The waiting upload will carry this change too.
        if (done) done();
        return;
    }
    uploadWaiting_ = true;
    const std::weak_ptr<const bool> alive = alive_;
    uploads_->push([this, alive, id, done](std::function<void()> next) {
        uploadWaiting_ = false;
        auto* server = storeServer(*building);
        if (!server) {
            if (done) done();
            return next();
        }
        server->uploadSettings(id, dumpCompactQ(toJson()).toUtf8(), [alive, id, done, next](bool ok) {
            if (!ok) qCInfo(lcModel) << "building" << id << "display settings not uploaded";
            if (done) done();
            if (!alive.expired()) next();
        });
    });
}

void BuildingSetting::loadSettings() {
    const std::weak_ptr<const bool> alive = alive_;
    later(settingOf(building->session, kSettingsReadDelayMs), alive, [this] { readLocal(); });
    later(settingOf(building->session, kSettingsCheckDelayMs), alive, [this] { checkVersion(); });
}

bool BuildingSetting::readLocal() {
    SessionStore store(building->session);
    const QString key = store_keys::settings(building->id);
    if (!store.containsKey(key)) return false;
    try {
        readJson(store.readJson(key));
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "building" << building->id << "stored display settings unreadable:" << e.what();
        tell(*building, local(texts::warning), texts::settingsCacheUnreadable);
        return false;
    }
    settled(false);
    changed();
    return true;
}

void BuildingSetting::checkVersion(std::function<void()> done) {
    auto* server = storeServer(*building);
    if (!server) {
        if (done) done();
        return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    const std::int64_t id = building->id;
    server->settingsListing(id, [this, alive, id, done](const std::optional<QString>& reply) {
        if (alive.expired()) return;
        auto end = [&done] {
            if (done) done();
        };
        const auto j = reply ? parseJson(*reply) : std::nullopt;
        if (!j || !j->is_object()) {
            qCInfo(lcModel) << "building" << id << "settings listing: no readable reply";
            return end();
        }
        const auto ok = j->find("ok");
        if (ok == j->end() || !ok->is_string() || ok->get<std::string>() != "ok") {
            qCInfo(lcModel) << "building" << id << "settings listing not ok";
            return end();
        }
        const auto files = j->find("files");
        if (files == j->end() || !files->is_array() || files->empty()) {
            // The server holds no copy: nothing there to lose.
            if (files != j->end() && files->is_array()) settled(false);
            return end();
        }
        if (!files->front().is_string()) {
            qCInfo(lcModel) << "building" << id << "settings listing: no file name";
            return end();
        }
        const auto stamp = stampFromFileName(toQString(files->front().get<std::string>()));
        if (!stamp) {
            qCInfo(lcModel) << "building" << id << "settings file name without a time stamp";
            return end();
        }
        if (!version || !loaded_ || *stamp > *version) return download(done);
        end();
    });
}

void BuildingSetting::download(std::function<void()> done) {
    auto* server = storeServer(*building);
    if (!server) {
        if (done) done();
        return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    const std::int64_t id = building->id;
    server->downloadSettings(id, [this, alive, id, done](const std::optional<QByteArray>& bytes) {
        if (alive.expired()) return;
        if (bytes) {
            const auto j = parseJson(QString::fromUtf8(*bytes));
            try {
                if (!j) throw JsonTypeError("not JSON");
                readJson(*j);
                changed();
                // Written locally only, unless changes made meanwhile go up
                // with it.
                if (!settled(true)) saveSettings(true);
            } catch (const std::exception& e) {
                qCInfo(lcModel) << "building" << id << "downloaded display settings unreadable:" << e.what();
            }
        } else {
            qCInfo(lcModel) << "building" << id << "display settings not downloaded";
        }
        if (done) done();
    });
}

bool BuildingSetting::settled(bool fromServer) {
    loaded_ = true;
    if (pending_.empty()) return false;
    auto changes = std::move(pending_);
    pending_.clear();
    for (auto& change : changes) change();
    qCInfo(lcModel) << "building" << building->id << "display changes put on the copy read"
                    << (fromServer ? "from the server" : "");
    saveSettings();
    return true;
}

Json BuildingSetting::toJson() const {
    Json views = Json::object();
    for (const auto& [k, v] : itemViews) views[toStd(k)] = v;
    Json colours = Json::object();
    for (const auto& [k, v] : regionColors) colours[toStd(k)] = v;
    Json j = Json::object();
    j["itemViews"] = std::move(views);
    j["regionColors"] = std::move(colours);
    j["version"] = version ? Json(toStd(versionText(*version))) : Json();
    return j;
}

void BuildingSetting::readJson(const Json& j) {
    json_read::requireObject(j, "display settings");
    auto views = integerMap(j, "itemViews");
    std::map<QString, std::uint32_t> colours;
    for (const auto& [k, v] : integerMap(j, "regionColors")) {
        // ARGB as an unsigned 32-bit value; its signed form reads the same.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
            throw JsonTypeError("regionColors: " + toStd(k) + " is no 32-bit colour");
        colours[k] = static_cast<std::uint32_t>(v);
    }
    const auto stamp = json_read::optionalText(j, "version");
    itemViews = std::move(views);
    regionColors = std::move(colours);
    version = stamp ? parseVersion(*stamp) : std::nullopt;
}

void BuildingSetting::changed() {
    if (onChanged) onChanged();
}

QString BuildingSetting::versionText(const QDateTime& t) {
    // Qt keeps milliseconds, so the microseconds are always 0 and not written.
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> BuildingSetting::parseVersion(const QString& text) {
    const QString t = text.trimmed();
    for (const auto& [length, format] :
         {std::pair{23, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")}, std::pair{19, QStringLiteral("yyyy-MM-dd HH:mm:ss")}}) {
        if (t.size() < length) continue;
        const QString head = t.left(length);
        // Anything after the milliseconds must be the microseconds' digits.
        const QString rest = t.mid(length);
        if (length == 23 && !rest.isEmpty() &&
            !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        if (length == 19 && !rest.isEmpty()) continue;
        QDateTime d = QDateTime::fromString(head, format);
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> BuildingSetting::stampFromFileName(const QString& name) {
    QString n = name;
    n.remove(QStringLiteral(".data"));
    if (n.size() < 12) return std::nullopt;
    QString time = n.mid(11);
    time.replace(u'-', u':');
    const QString text = n.left(10) + u' ' + time;
    const QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d.isValid()) return d;
    return parseVersion(text);
}

// ---- BuildingRemotes ----

BuildingRemotes::BuildingRemotes(Building& b) : building(&b), uploads_(std::make_unique<UploadChain>()) {}
BuildingRemotes::~BuildingRemotes() = default;

std::vector<std::shared_ptr<URRemote>> BuildingRemotes::remotesOfRegion(std::int64_t regionId) const {
    std::vector<std::shared_ptr<URRemote>> out;
    for (const auto& r : remotes)
        if (r && r->regionId == regionId) out.push_back(r);
    return out;
}

URRemote* BuildingRemotes::findRemote(const QString& id) const {
    for (const auto& r : remotes)
        if (r && r->id == id) return r.get();
    return nullptr;
}

bool BuildingRemotes::hasUniversalRemoteItems() const {
    return std::any_of(building->items.begin(), building->items.end(), [](const std::shared_ptr<Item>& item) {
        return item && dynamic_cast<const UniversalRemote*>(item.get());
    });
}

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

bool BuildingRemotes::repair(URRemote& remote) {
    bool changed = false;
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
        if (auto j = parseJson(text); j && (j->is_array() || j->is_null())) {
            list = *j;
        } else {
            try {
                QString plain = building->cipher().decryptBase64(text).trimmed();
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
    const std::weak_ptr<const bool> alive = alive_;
    later(settingOf(building->session, kRemotesCheckDelayMs), alive, [this] { runScheduledCheck(); });
}

void BuildingRemotes::runScheduledCheck() {
    if (hasUniversalRemoteItems()) checkRemotesVersion();
}

void BuildingRemotes::checkRemotesVersion(std::function<void()> done) {
    auto end = [done] {
        if (done) done();
    };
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
        if (storeServer(*building) != server) return end();
        server->downloadRemotes(id, serverVersion, [this, alive, id, serverVersion, end](
                                                       const std::optional<QByteArray>& bytes) {
            if (alive.expired()) return;
            if (!bytes) {
                qCInfo(lcModel) << "building" << id << "remotes not downloaded";
                return end();
            }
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
            takeList(*list, "downloaded");
            known_ = true;
            bool repaired = false;
            for (const auto& r : remotes)
                if (r && repair(*r)) repaired = true;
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

void BuildingRemotes::saveRemote(std::shared_ptr<URRemote> remote, std::function<void(bool)> done) {
    if (!remote) {
        if (done) done(false);
        return;
    }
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
        apply();
        upload(done, success, true);
    });
}

void BuildingRemotes::upload(std::function<void(bool)> done, const Tr& success, bool announce) {
    const std::weak_ptr<const bool> alive = alive_;
    const Tr text = success;
    // Each upload sends the list as it is when its turn comes.
    uploads_->push([this, alive, done, text, announce](std::function<void()> next) {
        uploadNow(
            [alive, done, next](bool ok) {
                if (done) done(ok);
                if (!alive.expired()) next();
            },
            text, announce);
    });
}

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
        checkRemotesVersion();
        if (building->onRemotesChanged) building->onRemotesChanged();
        if (done) done(true);
    });
}

}  // namespace mahal
