/*
 * Keeps a building's display settings, the item views and region colours, in step between the
 * local store and the account server. A change takes effect in memory at once and is saved locally
 * with a new time stamp. It is uploaded only after some copy has been read, or the server is known
 * to hold none; until then it also waits in pending_. Loading reads the local copy, then compares
 * its stamp with the one in the server's file name and downloads if needed. Whichever copy
 * arrives, settled puts the waiting changes on it and sends the result.
 */
#include "model/building_setting.h"

#include "core/clock.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/building_setting_internal.h"
#include "model/session.h"

#include <limits>

namespace mahal {

namespace {

// A key that is not Present gives an empty map, so settings without it still load. Values are held
// in 64 bits, which leaves the range check to the caller.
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
    // The lambda holds its own copies of key and index, since it may be run again long after this
    // call has returned.
    applyChange([this, key, index] { itemViews[key] = index; });
}

void BuildingSetting::removeItemView(std::int64_t itemId) {
    const QString key = QString::number(itemId);
    // Erasing a key that is not there leaves the map as it is, but the settings still get a new
    // stamp and are saved.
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

// The change may run twice, now and again on a copy read later, so it must set or erase a fixed
// value and not build on the previous one.
void BuildingSetting::applyChange(std::function<void()> change) {
    change();
    // Until a copy was read the change is kept, to be put on whatever copy
    // arrives, and uploaded with it.
    if (!loaded_) pending_.push_back(change);
    saveSettings();
}

// Stamps and writes the settings locally, then queues an upload unless justInSD is set. done means
// that this call has finished, not that the server has the settings: it also runs after a failed
// upload or when an upload is already waiting.
void BuildingSetting::saveSettings(bool justInSD, std::function<void()> done) {
    // Set before toJson, which writes the stamp into the text. A local-only save moves it too.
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
        // Cleared before the text is built, so a change made during the transfer queues another
        // upload. If A is being sent when B and C are made, B queues one and C relies on it; that
        // upload carries both.
        uploadWaiting_ = false;
        auto* server = storeServer(*building);
        if (!server) {
            if (done) done();
            // Each path must call next while this object lives, or the uploads behind this one
            // would not start.
            return next();
        }
        server->uploadSettings(id, dumpCompactQ(toJson()).toUtf8(), [alive, id, done, next](bool ok) {
            if (!ok) qCInfo(lcModel) << "building" << id << "display settings not uploaded";
            if (done) done();
            if (!alive.expired()) next();
        });
    });
}

// The two timers are independent, so the server is asked even when nothing is stored locally.
// Should the check come first, loaded_ is still false and a server copy is downloaded.
void BuildingSetting::loadSettings() {
    const std::weak_ptr<const bool> alive = alive_;
    later(settingOf(building->session, kSettingsReadDelayMs), alive, [this] { readLocal(); });
    later(settingOf(building->session, kSettingsCheckDelayMs), alive, [this] { checkVersion(); });
}

// Returns false when nothing is stored or it cannot be read. loaded_ is then not set here, which
// makes the later check download whatever stamp the server shows.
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
    // Comes before changed() so that listeners see the waiting changes already applied.
    settled(false);
    changed();
    return true;
}

// Reads the time stamp from the first file name in the server's listing and downloads if that is
// newer. done runs whatever the outcome, unless this object is gone when the reply arrives.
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
        // An empty array proves that there is no server copy, so waiting changes may go up. A
        // missing or mistyped "files" proves nothing and leaves loaded_ alone.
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
        // An equal or older stamp is not fetched. File names may carry whole seconds only: a stamp
        // of 12:30:45 is not newer than a local 12:30:45.200.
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
                // Thrown so that text that is no JSON ends in the same handler as JSON of the
                // wrong shape.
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

// Marks a copy as read and replays the waiting changes on it. True means that they were saved and
// an upload was requested; false means that nothing was waiting and nothing was saved.
bool BuildingSetting::settled(bool fromServer) {
    // Must be set before saveSettings below, which would otherwise keep the changes on this
    // device.
    loaded_ = true;
    if (pending_.empty()) return false;
    auto changes = std::move(pending_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly.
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
    // Without a version the field is written as null, not left out.
    j["version"] = version ? Json(toStd(versionText(*version))) : Json();
    return j;
}

// Everything is parsed into locals first and assigned at the end, so an exception leaves the
// present settings untouched. A version that cannot be parsed becomes none, which makes
// checkVersion download.
void BuildingSetting::readJson(const Json& j) {
    json_read::requireObject(j, "display settings");
    auto views = integerMap(j, "itemViews");
    std::map<QString, std::uint32_t> colours;
    for (const auto& [k, v] : integerMap(j, "regionColors")) {
        // ARGB as an unsigned 32-bit value; its signed form reads the same.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
            throw JsonTypeError("regionColors: " + toStd(k) + " is no 32-bit colour");
        // The cast wraps modulo 2^32, so -16777216 and 4278190080 both become 0xFF000000.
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

// Tries the 23-character form with milliseconds, then the 19-character one. With 26 characters the
// last three must be digits and are dropped. With 21, as in a time ending ".5", the first form is
// too long and the second leaves a rest, so the result is none.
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

// Turns "yyyy-MM-dd_HH-mm-ss.data" into "yyyy-MM-dd HH:mm:ss": the first 10 characters are the
// date, the one after them is skipped whatever it is, and the dashes in the rest become colons.
std::optional<QDateTime> BuildingSetting::stampFromFileName(const QString& name) {
    QString n = name;
    n.remove(QStringLiteral(".data"));
    if (n.size() < 12) return std::nullopt;
    QString time = n.mid(11);
    time.replace(u'-', u':');
    const QString text = n.left(10) + u' ' + time;
    const QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d.isValid()) return d;
    // A time with a fraction fails the whole-second format above and is read here.
    return parseVersion(text);
}

}  // namespace mahal
