#pragma once
// The store's file as the key-value store drives it: the SQLite connection,
// its prepared statements and seal keys (Container), shared by the opening
// of the file (storage_manager_open.cpp) and the reads and writes
// (storage_manager.cpp).

#include "core/storage_manager.h"
#include "core/store_seal.h"

#include <QString>

#include <sqlite3.h>

#include <mutex>
#include <optional>

namespace mahal::store_detail {


struct Stmt {
    sqlite3_stmt* s = nullptr;
    void finalize() {
        if (s) sqlite3_finalize(s);
        s = nullptr;
    }
};

class Container {
public:
    ~Container() { close(); }

    std::recursive_mutex mutex;

    bool open(const StoreOptions& options);
    void close();
    // Opens with the default options when a handle is used before any
    // init; after an init (failed or not) or a shutdown, only init opens.
    bool ensureOpen() {
        if (db_) return true;
        if (attempted_) return false;
        return open(StoreOptions{});
    }
    bool isOpen() const { return db_ != nullptr; }
    bool isWritable() const { return db_ != nullptr && !readOnly_; }
    const QString& path() const { return path_; }
    const QString& setAside() const { return setAside_; }

    std::optional<QString> readRaw(const QString& key);
    bool writeRaw(const QString& key, const QString& value) { return writeRawUtf8(key, value.toUtf8()); }
    // The value as its UTF-8 bytes.
    bool writeRawUtf8(const QString& key, QByteArrayView value);
    bool removeRaw(const QString& key);
    bool clearAll();
    // A new store's layout is written at once but made durable only here:
    // before its first write, or when start-up has painted its first frame,
    // whichever comes first. Until then it holds nothing that could be lost.
    bool syncLayout();

    // The seal keys, loaded on first use.
    const store_seal::KeyRing* keys();

private:
    // Why a store file could not be opened: only a file SQLite reads as
    // damaged, or one that is no store of ours, is Damaged and moved aside;
    // any other failure (a full disk, an I/O error, a read-only file, a
    // lock) leaves the file where it is.
    enum class Failure { Damaged, Unavailable };
    bool tryOpen(const QString& path, QString* why, Failure* failure);
    bool tryOpenReadOnly(const QString& path, QString* why);
    bool prepare(Stmt& st, const char* sql, QString* why);
    void logError(const char* what, const QString& key, int rc);

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    bool layoutUnsynced_ = false;
    Stmt select_, upsert_, delete_, clear_;
    QString path_;
    QString setAside_;  // where this run moved a damaged store
    StoreOptions options_;
    bool attempted_ = false;
    // Seal keys: loading may run a local event loop (the keychain), during
    // which another sealed call would find them still loading.
    enum class KeyState { NotLoaded, Loading, Loaded };
    KeyState keyState_ = KeyState::NotLoaded;
    store_seal::KeyRing keys_;
};

// SQLite's message for rc, with the code.
QString errText(sqlite3* db, int rc);
// Makes what was written to the file, and its name in its folder, durable.
bool syncToDisk(const QString& path);

}  // namespace mahal::store_detail
