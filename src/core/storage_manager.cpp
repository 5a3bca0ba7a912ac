/*
 * Stores texts by key over one SQLite connection, sealing the values of certain keys on the way in
 * and opening them on the way out. Calls that read, write or remove a key first run the pending
 * makers for it, then wait for its queued writes, and only then take the container's mutex. That
 * order matters: makers add to the queue, and queued jobs lock the same mutex, so waiting with it
 * held could never end. Container works on raw stored text; KeyValueStore decides what is sealed.
 */
#include "core/storage_manager.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "core/storage_manager_internal.h"
#include "core/store_seal.h"
#include "core/store_writes.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace mahal {

namespace store_keys {
QString remotes(qint64 buildingId) { return QStringLiteral("Remotes_%1").arg(buildingId); }
QString remotesVersion(qint64 buildingId) {
    return QStringLiteral("Remotes_%1_version").arg(buildingId);
}
QString settings(qint64 buildingId) { return QStringLiteral("Settings_%1").arg(buildingId); }
QString boardPingTick(const QString& uid) { return QStringLiteral("boardTick_%1").arg(uid); }
}  // namespace store_keys

namespace store_detail {

void Container::logError(const char* what, const QString& key, int rc) {
    qCWarning(lcCore).noquote() << "store" << what << "of" << key << "failed:" << errText(db_, rc);
}

// Gives nullopt for a store that cannot be opened, an absent key and a failed read alike; only the
// failed read is logged here.
std::optional<QString> Container::readRaw(const QString& key) {
    if (!ensureOpen()) return std::nullopt;
    sqlite3_stmt* s = select_.s;
    const QByteArray k = key.toUtf8();
    sqlite3_reset(s);
    // SQLITE_STATIC makes SQLite use the bytes in place, so k must live until the bindings are
    // cleared below.
    sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    std::optional<QString> out;
    if (rc == SQLITE_ROW) {
        // The text is fetched before its length, so the length is that of the UTF-8 form. The
        // pointer dies with the reset, hence the copy into out first.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = QString::fromUtf8(text, sqlite3_column_bytes(s, 0));
    } else if (rc != SQLITE_DONE) {
        logError("read", key, rc);
    }
    // Without this reset the statement would keep its read open after the function returns.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

bool Container::syncLayout() {
    if (!layoutUnsynced_ || !db_) return true;
    if (!syncToDisk(path_)) {
        qCWarning(lcCore).noquote() << "cannot sync the new store" << path_ << ":"
                                    << QString::fromUtf8(std::strerror(errno));
        return false;
    }
    // Cleared only after a successful sync, so a failed one is tried again before the next write.
    layoutUnsynced_ = false;
    return true;
}

// Writes v exactly as given; for a sealed key the caller has sealed it already. ensureOpen runs
// first because opening is what settles whether the store is read-only.
bool Container::writeRawUtf8(const QString& key, QByteArrayView v) {
    if (!ensureOpen()) {
        qCWarning(lcCore) << "store write of" << key << "failed: the store is not open";
        return false;
    }
    if (readOnly_) {
        qCWarning(lcCore) << "store write of" << key << "failed: the store is read-only in this run";
        return false;
    }
    if (!syncLayout()) {
        qCWarning(lcCore) << "store write of" << key << "failed: the new store is not on disk";
        return false;
    }
    sqlite3_stmt* s = upsert_.s;
    const QByteArray k = key.toUtf8();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_STATIC);
    // An empty text is stored as "", never as NULL.
    sqlite3_bind_text(s, 2, v.constData() ? v.constData() : "", int(v.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // A write returns no rows, so any result other than SQLITE_DONE means nothing was stored.
    if (rc != SQLITE_DONE) {
        logError("write", key, rc);
        return false;
    }
    return true;
}

bool Container::removeRaw(const QString& key) {
    if (!ensureOpen()) {
        qCWarning(lcCore) << "store removal of" << key << "failed: the store is not open";
        return false;
    }
    if (readOnly_) {
        qCWarning(lcCore) << "store removal of" << key << "failed: the store is read-only in this run";
        return false;
    }
    if (!syncLayout()) {
        qCWarning(lcCore) << "store removal of" << key << "failed: the new store is not on disk";
        return false;
    }
    sqlite3_stmt* s = delete_.s;
    const QByteArray k = key.toUtf8();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it counts as success.
    if (rc != SQLITE_DONE) {
        logError("removal", key, rc);
        return false;
    }
    return true;
}

bool Container::clearAll() {
    if (!ensureOpen()) {
        qCWarning(lcCore) << "store clear failed: the store is not open";
        return false;
    }
    if (readOnly_) {
        qCWarning(lcCore) << "store clear failed: the store is read-only in this run";
        return false;
    }
    if (!syncLayout()) {
        qCWarning(lcCore) << "store clear failed: the new store is not on disk";
        return false;
    }
    sqlite3_reset(clear_.s);
    const int rc = sqlite3_step(clear_.s);
    sqlite3_reset(clear_.s);
    if (rc != SQLITE_DONE) {
        logError("clear", QStringLiteral("every key"), rc);
        return false;
    }
    return true;
}

// Loads the key ring once, on first need. While loading waits for the keychain another call can
// arrive here; it finds the Loading state and gets nullptr instead of starting a second load.
// Callers must treat nullptr as having no key for now. The pointer refers to the container's own
// ring, so use it under the lock and copy out what must last longer.
const store_seal::KeyRing* Container::keys() {
    if (keyState_ == KeyState::Loaded) return &keys_;
    if (keyState_ == KeyState::Loading || !ensureOpen()) return nullptr;
    keyState_ = KeyState::Loading;
    store_seal::KeySource source;
    source.keyFilePath = path_ + QStringLiteral(".key");
    source.useKeychain = options_.useKeychain;
    source.keychainTimeoutMs = options_.keychainTimeoutMs;
    // The absolute path is part of the entry name, so stores at different paths keep separate
    // keys.
    source.keychainEntry = QStringLiteral("store-seal-key:") + QFileInfo(path_).absoluteFilePath();
    store_seal::KeyRing ring = store_seal::loadKeys(source);
    // The container may have been closed or reopened meanwhile.
    if (keyState_ != KeyState::Loading) return nullptr;
    keys_ = std::move(ring);
    keyState_ = KeyState::Loaded;
    return &keys_;
}

// The plain value of a stored one (sealed values opened). A plain value
// under a sealed key (a store written by an older version) is read as it is
// and sealed in place, once.
std::optional<QString> plainValue(Container& c, const QString& key) {
    std::optional<QString> raw = c.readRaw(key);
    // An absent key, or one that is never sealed, needs no key ring, so reading it does not load
    // one.
    if (!raw || !KeyValueStore::isSealedKey(key)) return raw;
    if (!store_seal::looksSealed(*raw)) {
        // Keys are loaded only if the sealed text could be written back. Whether or not sealing
        // works, the caller gets the plain value.
        const store_seal::KeyRing* ring = c.isWritable() ? c.keys() : nullptr;
        if (ring && !ring->primary.isEmpty())
            if (const auto sealed = store_seal::seal(ring->primary, key, *raw); sealed && c.writeRaw(key, *sealed))
                qCInfo(lcCore) << "the plain value of" << key << "is sealed now";
        return raw;
    }
    const store_seal::KeyRing* ring = c.keys();
    // New values are sealed with the primary key alone, but each key of the ring is tried here, so
    // a value sealed under another of them still opens.
    if (ring)
        for (const QByteArray& k : ring->all)
            if (auto plain = store_seal::open(k, key, *raw)) return plain;
    qCWarning(lcCore) << "the sealed value of" << key
                      << "cannot be opened (store key lost or value altered); read as absent";
    // The stored text is left in place, so it can be read again if the right key comes back.
    return std::nullopt;
}

}  // namespace store_detail

using store_detail::Container;

KeyValueStore::KeyValueStore()
    : container_(std::make_unique<Container>()),
      soon_(std::make_unique<store_detail::SoonWrites>()),
      writes_(std::make_unique<store_detail::WriteQueue>()) {}

// Runs the pending makers while the queue still exists to take their writes; the members are
// destroyed after this body.
KeyValueStore::~KeyValueStore() { makeSoon(QString()); }

void KeyValueStore::makeSoon(const QString& key) const { soon_->run(key); }

void KeyValueStore::writeSoon(std::vector<QString> keys, std::function<std::vector<LaterWrite>()> make) {
    if (keys.empty() || !make) return;
    // The result of writeLater is not passed on, so a refused batch shows only in the log.
    soon_->ask(std::move(keys), [this, make = std::move(make)] { writeLater(make()); });
}

void KeyValueStore::makeSoonWrites() const { makeSoon(QString()); }

bool KeyValueStore::open() { return open(StoreOptions{}); }

bool KeyValueStore::open(const StoreOptions& options) {
    // Writes asked for so far belong to the file now open, so they are made and finished before
    // the connection can change.
    makeSoon(QString());
    writes_->waitAll();
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.open(options);
}

bool KeyValueStore::syncNewStore() {
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.syncLayout();
}

void KeyValueStore::close() {
    // Makers first, as they add to the queue, then the wait that empties it.
    makeSoon(QString());
    writes_->waitAll();
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    c.close();
}

bool KeyValueStore::isOpen() const {
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.isOpen();
}

bool KeyValueStore::isWritable() const {
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.isWritable();
}

QString KeyValueStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/store.sqlite");
}

QString KeyValueStore::damagedStoreSetAside() const {
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.setAside();
}

QString KeyValueStore::filePath() const {
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.path();
}

// Both reading and writing depend on this list. Taking a key off it would hand out its sealed text
// as if it were the value; a key added to it has its plain value sealed on the next read.
bool KeyValueStore::isSealedKey(const QString& key) {
    return key == QLatin1String(store_keys::kUser) || key == QLatin1String(store_keys::kMobile) ||
           key == QLatin1String(store_keys::kGuest) ||
           key == QLatin1String(store_keys::kServerConfigs) ||
           key == QLatin1String(store_keys::kTpConfig);
}

QString KeyValueStore::readString(const QString& key) const {
    makeSoon(key);
    writes_->waitFor(key);
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    // An absent key and a stored empty text both come out as ""; containsKey tells them apart.
    return store_detail::plainValue(c, key).value_or(QString());
}

bool KeyValueStore::writeString(const QString& key, const QString& value) { return writeUtf8(key, value.toUtf8()); }

bool KeyValueStore::writeUtf8(const QString& key, QByteArrayView value) {
    makeSoon(key);
    writes_->waitFor(key);
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    if (!isSealedKey(key)) return c.writeRawUtf8(key, value);
    const store_seal::KeyRing* ring = c.keys();
    // Without a key the write fails; a secret is never stored plain instead.
    if (!ring || ring->primary.isEmpty()) {
        qCWarning(lcCore) << "store write of" << key << "failed: no store key to seal it with";
        return false;
    }
    const std::optional<QByteArray> sealed = store_seal::sealUtf8(ring->primary, key, value);
    if (!sealed) {
        qCWarning(lcCore) << "store write of" << key << "failed: sealing failed";
        return false;
    }
    return c.writeRawUtf8(key, *sealed);
}

bool KeyValueStore::containsKey(const QString& key) const {
    makeSoon(key);
    writes_->waitFor(key);
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    // Goes through the full read, so a sealed value that cannot be opened counts as missing, and a
    // plain one under a sealed key may be sealed by this call.
    return store_detail::plainValue(c, key).has_value();
}

bool KeyValueStore::writeLater(std::vector<LaterWrite> writes) {
    if (writes.empty()) return true;
    auto& c = *container_;
    // The seal keys are taken here, on the caller's thread: loading them may
    // ask the keychain, which wants this thread's event loop.
    std::vector<QByteArray> sealKeys(writes.size());
    {
        // The lock covers only these checks and the copying of keys; it is released before the job
        // is queued.
        std::lock_guard lock(c.mutex);
        const QString& first = writes.front().key;
        if (!c.ensureOpen()) {
            qCWarning(lcCore) << "store write of" << first << "failed: the store is not open";
            return false;
        }
        if (!c.isWritable()) {
            qCWarning(lcCore) << "store write of" << first << "failed: the store is read-only in this run";
            return false;
        }
        // An entry left empty in sealKeys marks a value to be stored plain. One missing store key
        // refuses the whole batch before anything is queued.
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (!isSealedKey(writes[i].key)) continue;
            const store_seal::KeyRing* ring = c.keys();
            if (!ring || ring->primary.isEmpty()) {
                qCWarning(lcCore) << "store write of" << writes[i].key << "failed: no store key to seal it with";
                return false;
            }
            sealKeys[i] = ring->primary;
        }
    }
    // The key names are copied out because writes itself moves into the job; the queue needs them
    // so that waitFor can find this batch.
    std::vector<QString> keys;
    keys.reserve(writes.size());
    for (const LaterWrite& w : writes) keys.push_back(w.key);
    Container* container = &c;
    writes_->push(std::move(keys), [container, writes = std::move(writes), sealKeys = std::move(sealKeys)] {
        // All values are made and sealed before the first is stored, so one that fails leaves the
        // whole batch unwritten. No lock is held meanwhile, which lets other calls use the store
        // during slow work.
        std::vector<QByteArray> values;
        values.reserve(writes.size());
        for (std::size_t i = 0; i < writes.size(); ++i) {
            std::optional<QByteArray> v = writes[i].value ? writes[i].value() : std::nullopt;
            if (v && !sealKeys[i].isEmpty()) {
                v = store_seal::sealUtf8(sealKeys[i], writes[i].key, *v);
                if (!v) qCWarning(lcCore) << "store write of" << writes[i].key << "failed: sealing failed";
            } else if (!v) {
                qCWarning(lcCore) << "store write of" << writes[i].key << "failed: its value could not be made";
            }
            if (!v) return false;
            values.push_back(std::move(*v));
        }
        bool ok = true;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            // Locked per write, not per batch, so another thread's call may come in between. The
            // batch is not one transaction: if the second of three writes fails, the first stays
            // and the third is still tried, because the write stands before "&& ok", and the job
            // reports false.
            std::lock_guard lock(container->mutex);
            ok = container->writeRawUtf8(writes[i].key, values[i]) && ok;
        }
        return ok;
    });
    // True means queued, not stored; the outcome shows in flush.
    return true;
}

bool KeyValueStore::flush() {
    // Pending makers run first, so their writes are part of what is waited for.
    makeSoon(QString());
    return writes_->flush();
}

Json KeyValueStore::readJson(const QString& key) const {
    const QString text = readString(key);
    std::optional<Json> j = parseJson(text);
    // An absent key reads as "", which is no JSON, and so ends here too, as does a valid array or
    // number.
    if (!j || !j->is_object())
        throw StorageJsonError("the stored value of \"" + key.toStdString() +
                               "\" is not a JSON object");
    return *j;
}

Json KeyValueStore::readJson(const char* key) const { return readJson(QString::fromUtf8(key)); }

bool KeyValueStore::readBool(const QString& key, bool fallback) const {
    const QString text = readString(key);
    // The match is exact: "True" or "1" gives fallback.
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return fallback;
}

bool KeyValueStore::remove(const QString& key) {
    makeSoon(key);
    // A write still queued for this key would otherwise land after the removal and bring the key
    // back.
    writes_->waitFor(key);
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.removeRaw(key);
}

bool KeyValueStore::clear() {
    // Pending makers are dropped unrun, since their values would be erased at once. Writes already
    // queued cannot be dropped this way, so they are waited for, or they would refill the store
    // after the clear.
    soon_->drop();
    writes_->waitAll();
    auto& c = *container_;
    std::lock_guard lock(c.mutex);
    return c.clearAll();
}

// ---- the handle ------------------------------------------------------------



Json StorageManager::readJson(const QString& key) const { return store_->readJson(key); }
Json StorageManager::readJson(const char* key) const { return store_->readJson(key); }

}  // namespace mahal
