#pragma once
// The key-value store: the one place the application keeps state between
// runs (the logged-in user, the touch-panel identity, the server settings,
// display choices and per-building caches).
//
// One SQLite file in the application data folder, opened once per run: the
// engine owns the program's KeyValueStore (start-up opens it) and hands it
// to the parts that keep state.
//
//     if (!store.writeString(store_keys::kLocale, "en")) { ... }
//     const QString locale = store.readString(store_keys::kLocale);
//
// A StorageManager is a cheap handle on a store, for code that is not yet
// handed the store: made without one, it is a handle on the engine's.
//
// Every write is committed (and synced to disk) before it reports success, so
// a value a call reported as written survives a crash or a kill right after
// (a writeLater value: once flush() has returned).
// Values under the keys that hold secrets (see isSealedKey) get an extra
// authenticated seal under a per-installation key; readers and writers see
// the plain value and never notice.
//
// All calls normally come from the UI thread; the store is safe to use from
// other threads as well (one lock around the connection).
//
// A large value that the caller need not wait for is handed to writeLater:
// it is made and written on the store's own writer thread, in the order the
// writes were asked for. Whoever reads or writes that key afterwards waits
// for it (and clear, open and close wait for every queued write), so what
// the store hands out is always the latest value; flush() waits for every
// queued write, and the store's destruction makes them first.

#include "core/json_fwd.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mahal {

// The complete table of keys the application stores. A building id enters a
// key as its decimal text.
namespace store_keys {
inline constexpr const char* kUser = "user";                    // sealed
inline constexpr const char* kMobile = "mobile";                // sealed
inline constexpr const char* kUuid = "uuid";
inline constexpr const char* kGuest = "guest";                  // sealed
inline constexpr const char* kIsTP = "isTP";
inline constexpr const char* kTpConfig = "tp_config";           // sealed
inline constexpr const char* kServerConfigs = "ServerConfigs";  // sealed
inline constexpr const char* kAppVersion = "AppVersion";
inline constexpr const char* kCrmInfo = "CrmInfo";
inline constexpr const char* kHiddenMessages = "hiddenMessages";
inline constexpr const char* kForceSync = "forceSync";
inline constexpr const char* kForceDbUpdate = "forceDbUpdate";
inline constexpr const char* kLocale = "locale";
inline constexpr const char* kIsDark = "isDark";
inline constexpr const char* kShowLogout = "showLogout";
inline constexpr const char* kDeviceFolders = "deviceFolders";

// "Remotes_<id>", "Remotes_<id>_version", "Settings_<id>".
QString remotes(qint64 buildingId);
QString remotesVersion(qint64 buildingId);
QString settings(qint64 buildingId);
// "boardTick_<uid>": the newest ping tick heard from a board on the local
// road, the replay guard's memory across runs.
QString boardPingTick(const QString& uid);
}  // namespace store_keys

// readJson's error: the stored text is absent or not a JSON object.
class StorageJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoreOptions {
    // The store file; empty: defaultFilePath().
    QString path;
    // Keep the seal key in the system keychain. Off (tests, headless tools),
    // or when the keychain does not answer, the key lives in an owner-only
    // file beside the store ("<store file>.key").
    bool useKeychain = true;
    // How long to wait for the keychain before falling back to the key file.
    int keychainTimeoutMs = 3000;
};

namespace store_detail {
class Container;
class WriteQueue;
class SoonWrites;
}

// One write of KeyValueStore::writeLater: the UTF-8 bytes of the text to
// store under key, made on the writer thread (nullopt: it could not be made).
struct LaterWrite {
    QString key;
    std::function<std::optional<QByteArray>()> value;
};

class KeyValueStore {
public:
    // A closed store: until open() (or the first use, which opens the
    // default file) nothing is stored.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens the file (creating file and folder owner-only). A store file
    // that SQLite reads as damaged (it fails its integrity check, or is no
    // database) or that is another program's database is moved aside as
    // "<file>.corrupt-<yyyyMMdd-HHmmss>" (with its -wal/-shm companions) and
    // an empty store is started in its place. Any other failure (a full
    // disk, an I/O error, a read-only file) leaves the file where it is: the
    // store is then read-only for the run when the file can still be read
    // (reads work, writes fail), else closed. Either is logged as critical.
    // Returns false only when no usable store could be opened at all; every
    // operation then fails (reads give "", writes false).
    // Opening again (with another path) closes the current file.
    bool open();
    bool open(const StoreOptions& options);
    // Closes the file (tests; the application keeps it open). Until the
    // next open every operation fails.
    void close();
    // Makes a store that open has just created durable now rather than
    // before its first write (start-up calls it after its first frame);
    // false when that sync failed.
    bool syncNewStore();
    bool isOpen() const;
    // Open and taking writes (false when closed or read-only for this run).
    bool isWritable() const;
    // <AppDataLocation>/store.sqlite
    static QString defaultFilePath();
    // Where the last open moved a damaged store file aside ("" when it
    // found none), so that the user can be told.
    QString damagedStoreSetAside() const;
    // The open file ("" when none is open).
    QString filePath() const;

    // The text stored under key; "" when the key holds nothing, when the
    // store cannot be read, or when a sealed value cannot be opened.
    QString readString(const QString& key) const;
    // Stores text under key; true once it is committed to the file. On any
    // error logs it and gives false.
    bool writeString(const QString& key, const QString& value);
    // writeString of the text whose UTF-8 bytes are value (a large text
    // stored without its UTF-16 copies).
    bool writeUtf8(const QString& key, QByteArrayView value);
    // Makes the values of writes and stores them, in order, on the store's
    // writer thread, after every write asked for before; when one value
    // cannot be made, none of them is stored. Returns at once: false when
    // they cannot be stored at all (the store is closed or read-only, or a
    // sealed key has no store key), which is logged. The values are made
    // on the writer thread: they read only what they hold, never the store.
    bool writeLater(std::vector<LaterWrite> writes);
    // Asks for writes of keys whose values make makes, later, on this
    // thread: when makeSoonWrites() is called (its owner calls it once the
    // screen has been drawn), or before this thread reads, writes or removes
    // one of keys, flushes, closes or destroys the store, whichever comes
    // first; make's writes then go to writeLater. Asking again for the same
    // keys replaces the first ask (make reads what it writes when it runs,
    // so the value is the latest either way). clear() drops what is asked
    // for. Reads on another thread see the value last written.
    void writeSoon(std::vector<QString> keys, std::function<std::vector<LaterWrite>()> make);
    // Makes what writeSoon asked for and hands it to writeLater.
    void makeSoonWrites() const;
    // Waits until every write handed to writeLater is done; false when one
    // of them failed since the last flush (each failure is logged).
    bool flush();
    // True when the key holds a (readable) value; false otherwise and on
    // any error.
    bool containsKey(const QString& key) const;
    // readString decoded as a JSON object; throws StorageJsonError when the
    // text is absent or not an object (callers test containsKey first).
    Json readJson(const QString& key) const;
    // Removes one key; true when the key is gone afterwards.
    bool remove(const QString& key);
    // Erases every key of the store.
    bool clear();

    // A flag stored as "true" or "false"; any other text, or none, gives
    // fallback.
    bool readBool(const QString& key, bool fallback) const;

    // The keys whose values get the extra seal: "user", "mobile", "guest",
    // "ServerConfigs", "tp_config". A plain value found under one of them
    // (written by an older version) reads as it is and is sealed in place.
    static bool isSealedKey(const QString& key);

    // Overloads for the key constants.
    QString readString(const char* key) const { return readString(QString::fromUtf8(key)); }
    bool writeString(const char* key, const QString& value) {
        return writeString(QString::fromUtf8(key), value);
    }
    bool writeUtf8(const char* key, QByteArrayView value) { return writeUtf8(QString::fromUtf8(key), value); }
    bool containsKey(const char* key) const { return containsKey(QString::fromUtf8(key)); }
    Json readJson(const char* key) const;
    bool remove(const char* key) { return remove(QString::fromUtf8(key)); }
    bool readBool(const char* key, bool fallback) const {
        return readBool(QString::fromUtf8(key), fallback);
    }

private:
    // Makes the asked-for writes that write key (all of them when key is
    // empty), when asked for on this thread.
    void makeSoon(const QString& key) const;

    std::unique_ptr<store_detail::Container> container_;
    std::unique_ptr<store_detail::SoonWrites> soon_;
    // Made after (so ended before) the container it writes to.
    std::unique_ptr<store_detail::WriteQueue> writes_;
};

// A handle on a store: every call goes to the store it was made on.
class StorageManager {
public:
    explicit StorageManager(KeyValueStore& store) : store_(&store) {}

    static QString defaultFilePath() { return KeyValueStore::defaultFilePath(); }

    QString readString(const QString& key) const { return store_->readString(key); }
    bool writeString(const QString& key, const QString& value) { return store_->writeString(key, value); }
    bool containsKey(const QString& key) const { return store_->containsKey(key); }
    Json readJson(const QString& key) const;
    bool remove(const QString& key) { return store_->remove(key); }
    bool clear() { return store_->clear(); }
    bool readBool(const QString& key, bool fallback) const { return store_->readBool(key, fallback); }
    static bool isSealedKey(const QString& key) { return KeyValueStore::isSealedKey(key); }

    QString readString(const char* key) const { return store_->readString(key); }
    bool writeString(const char* key, const QString& value) { return store_->writeString(key, value); }
    bool containsKey(const char* key) const { return store_->containsKey(key); }
    Json readJson(const char* key) const;
    bool remove(const char* key) { return store_->remove(key); }
    bool readBool(const char* key, bool fallback) const { return store_->readBool(key, fallback); }

private:
    KeyValueStore* store_;
};

}  // namespace mahal
