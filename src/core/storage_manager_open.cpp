// Opening the store's file: the folder and file made owner-only, the checks
// that tell a damaged file from one that is only unavailable, a damaged file
// set aside, the read-only fallback, and closing.
#include "core/storage_manager_internal.h"

#include "core/clock.h"
#include "core/log/categories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mahal {

namespace store_detail {

// Marks the file as this application's store ("MHKV").
constexpr int kApplicationId = 0x4D484B56;

// Durability: the journal is a write-ahead log and synchronous=FULL makes
// SQLite sync the log at every commit, so a write that reported success is
// on disk even across a power cut (NORMAL would survive a killed process but
// may lose the last commits on power loss). Each write is its own statement
// in autocommit mode, i.e. its own transaction.
constexpr const char* kSetup[] = {
    "PRAGMA synchronous=FULL",
    "PRAGMA foreign_keys=OFF",
};

QString errText(sqlite3* db, int rc) {
    return QStringLiteral("%1 (%2)")
        .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)))
        .arg(rc);
}

// Makes the folder (owner-only when this makes it).
bool ensureFolder(const QString& dir) {
    QDir d(dir);
    if (d.exists()) return true;
    if (!d.mkpath(QStringLiteral("."))) {
        qCWarning(lcCore) << "cannot create the store folder" << dir;
        return false;
    }
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return true;
}

// Creates the file owner-only before SQLite opens it (SQLite gives its -wal
// and -shm files the mode of the database file).
bool ensureFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

// Makes what was written to the file, and its name in its folder, durable.
bool syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool fileOk = ::fdatasync(fd) == 0;
    ::close(fd);
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool dirOk = ::fsync(dir) == 0;
    ::close(dir);
    return fileOk && dirOk;
}

// Renames the store and its companions to "<name>.corrupt-<time>[-n]<sfx>".
bool moveAside(const QString& path, QString* aside) {
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString base = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(base); ++n)
        base = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(base).constData()) != 0 &&
        errno != ENOENT)
        return false;
    for (const char* sfx : {"-wal", "-shm"}) {
        const QString from = path + QLatin1String(sfx);
        if (QFileInfo::exists(from))
            ::rename(QFile::encodeName(from).constData(),
                     QFile::encodeName(base + QLatin1String(sfx)).constData());
    }
    *aside = base;
    return true;
}

bool Container::prepare(Stmt& st, const char* sql, QString* why) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr);
    if (rc != SQLITE_OK) {
        *why = errText(db_, rc);
        return false;
    }
    return true;
}

// A file that does not even start like a database is refused before SQLite
// sees it: SQLite would drop the -wal file beside a database it reads as
// empty, and the bytes are to be kept as they were found.
bool hasDatabaseHeader(const QString& path, QString* why, bool* unreadable) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        *unreadable = true;
        return false;
    }
    if (f.size() == 0) return true;  // a new store
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (f.size() < 512 || f.read(16) != kMagic) {
        *why = QStringLiteral("not a database file");
        return false;
    }
    return true;
}

// SQLite's word that the file's bytes are no sound database.
bool damagedCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Container::tryOpen(const QString& path, QString* why, Failure* failure) {
    // Whatever goes wrong is no proof of damage unless SQLite says so.
    *failure = Failure::Unavailable;
    auto fail = [&](int rc) {
        *why = errText(db_, rc);
        if (damagedCode(rc)) *failure = Failure::Damaged;
        return false;
    };
    if (!ensureFile(path)) {
        *why = QString::fromUtf8(std::strerror(errno));
        return false;
    }
    bool unreadable = false;
    if (!hasDatabaseHeader(path, why, &unreadable)) {
        if (!unreadable) *failure = Failure::Damaged;
        return false;
    }
    // A new store (an empty file, no log beside it) holds nothing to lose:
    // it is laid out unsynced and then made durable with one sync of the
    // file and one of its folder, instead of a sync at every step of the
    // layout (the change of journal, the id, the table). That sync waits
    // for the first write (see syncLayout), off the start-up's first frame.
    const bool fresh = QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // Until the file has passed its checks, closing must not fold the log
    // into it (a refused file is kept as it was).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db_, "main") != 0) {
        *why = QStringLiteral("the file is read-only");
        return false;
    }

    // The first reads, where a file that is no database shows; the whole
    // file is small, so all of it is checked.
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        const bool ok = rc == SQLITE_ROW &&
                        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
        const QString answer = rc == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
            : errText(db_, rc);
        sqlite3_finalize(s);
        if (!ok) {
            *why = QStringLiteral("integrity check: ") + answer;
            // A check that ran and found faults, or that could not read
            // the file as a database, is damage; one that could not run
            // (no room for the shared-memory file, an I/O error) is not.
            if (rc == SQLITE_ROW || damagedCode(rc)) *failure = Failure::Damaged;
            return false;
        }
    }
    // A database of some other program is not ours to use.
    int appId = 0;
    {
        sqlite3_stmt* s = nullptr;
        int tables = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            appId = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            tables = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        if (appId != kApplicationId && (appId != 0 || tables != 0)) {
            *why = QStringLiteral("the file is not a store of this application");
            *failure = Failure::Damaged;
            return false;
        }
    }
    // Only now, with the file known to be ours and sound, is anything
    // written to it. journal_mode answers with the mode in force.
    if (fresh) {
        rc = sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        const bool wal = rc == SQLITE_ROW &&
                         qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") == 0;
        sqlite3_finalize(s);
        if (!wal) {
            if (rc != SQLITE_ROW) return fail(rc);
            *why = QStringLiteral("cannot use a write-ahead log");
            return false;
        }
    }
    static constexpr const char* kTable =
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
    if (fresh) {
        // One transaction, folded into the file, then synced once.
        const QByteArray layout = QByteArrayLiteral("BEGIN;PRAGMA application_id=1296583510;") + kTable +
                                  QByteArrayLiteral(";COMMIT;PRAGMA wal_checkpoint(TRUNCATE);");
        rc = sqlite3_exec(db_, layout.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        layoutUnsynced_ = true;
    }
    for (const char* sql : kSetup) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    if (!fresh) {
        if (appId == 0) {
            rc = sqlite3_exec(db_, "PRAGMA application_id=1296583510", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return fail(rc);
        }
        rc = sqlite3_exec(db_, kTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    static_assert(kApplicationId == 1296583510);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return prepare(select_, "SELECT value FROM kv WHERE key=?1", why) &&
           prepare(upsert_,
                   "INSERT INTO kv(key,value) VALUES(?1,?2) "
                   "ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                   why) &&
           prepare(delete_, "DELETE FROM kv WHERE key=?1", why) &&
           prepare(clear_, "DELETE FROM kv", why);
}

// The store read as it is, for a run that cannot write it: its values are
// there, nothing is stored. The shared-memory index is used when it can be
// (the latest commits may still sit in the log); where even that cannot be
// made, the main file is read alone.
bool Container::tryOpenReadOnly(const QString& path, QString* why) {
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        int rc = sqlite3_open_v2((uri + mode).constData(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, 5000);
            // The application id and one read of the table: the file must
            // be our store and readable through this connection.
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &s, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(s);
            const bool ours = rc == SQLITE_ROW && sqlite3_column_int(s, 0) == kApplicationId;
            sqlite3_finalize(s);
            if (ours && prepare(select_, "SELECT value FROM kv WHERE key=?1", why)) {
                sqlite3_reset(select_.s);
                rc = sqlite3_step(select_.s);
                sqlite3_reset(select_.s);
                if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
            }
            *why = ours ? errText(db_, rc) : QStringLiteral("no store table could be read");
        } else {
            *why = errText(db_, rc);
        }
        select_.finalize();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    return false;
}

bool Container::open(const StoreOptions& options) {
    close();
    attempted_ = true;
    options_ = options;
    setAside_.clear();
    const QString path = options.path.isEmpty() ? KeyValueStore::defaultFilePath() : options.path;
    if (!ensureFolder(QFileInfo(path).absolutePath())) return false;

    QString why;
    Failure failure = Failure::Unavailable;
    if (tryOpen(path, &why, &failure)) {
        path_ = path;
        return true;
    }
    close();
    if (failure == Failure::Unavailable) {
        // The file may be sound: it stays where it is, untouched, and is
        // read where it can be.
        QString readWhy;
        if (QFileInfo(path).size() > 0 && tryOpenReadOnly(path, &readWhy)) {
            path_ = path;
            readOnly_ = true;
            qCCritical(lcCore).noquote()
                << QStringLiteral("the store %1 cannot be written (%2); it is left as it is, its values "
                                  "are read, and nothing new will be stored in this run")
                       .arg(path, why);
            return true;
        }
        close();
        qCCritical(lcCore).noquote()
            << QStringLiteral("the store %1 cannot be opened (%2); it is left as it is, and nothing "
                              "will be stored in this run")
                   .arg(path, readWhy.isEmpty() ? why : why + QStringLiteral("; read-only: ") + readWhy);
        return false;
    }
    QString aside;
    if (!moveAside(path, &aside)) {
        qCCritical(lcCore).noquote()
            << QStringLiteral("the store %1 is damaged (%2) and cannot be moved aside (%3); "
                              "nothing will be stored in this run")
                   .arg(path, why, QString::fromUtf8(std::strerror(errno)));
        return false;
    }
    setAside_ = aside;
    qCCritical(lcCore).noquote()
        << QStringLiteral("the store %1 cannot be opened (%2); kept it as %3 and started an "
                          "empty store")
               .arg(path, why, aside);
    QString again;
    Failure ignored = Failure::Unavailable;
    if (tryOpen(path, &again, &ignored)) {
        path_ = path;
        return true;
    }
    close();
    qCCritical(lcCore).noquote()
        << QStringLiteral("cannot create a new store %1 (%2); nothing will be stored in this run")
               .arg(path, again);
    return false;
}

void Container::close() {
    select_.finalize();
    upsert_.finalize();
    delete_.finalize();
    clear_.finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    readOnly_ = false;
    layoutUnsynced_ = false;
    keyState_ = KeyState::NotLoaded;
    keys_ = {};
}

}  // namespace store_detail

}  // namespace mahal
