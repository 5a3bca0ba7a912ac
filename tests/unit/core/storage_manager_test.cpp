/*
 * Checks the key-value store against what is really kept on disk. The fixture tests write through
 * a temporary store and read back by the same object, by a StorageManager over it, or after a
 * reopen that stands for a restart. The file tests open stores of their own in temporary folders,
 * with the keychain off, and look at modes, header bytes and tables directly. A store has to be
 * opened before it takes writes; when opening failed, writes fail and reads come back empty.
 */
#include "core/storage_manager.h"

#include "core/json.h"
#include "support/log_capture.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace mahal;

namespace {

class Store : public ::testing::Test {
protected:
    test::TempStore temp;
    // Refers into temp, which therefore has to be declared first. The tests go on using it after
    // temp.reopen().
    KeyValueStore& store = temp.store();
};

// ---- reads of what was never written -----------------------------------

TEST_F(Store, AbsentKeyReadsEmptyAndIsNotContained) {
    for (const char* key : {"locale", "user", "Remotes_7", "no such key"}) {
        SCOPED_TRACE(key);
        // A null and an empty QString compare equal, so this alone cannot tell an absent key from
        // one holding ""; containsKey does.
        EXPECT_EQ(store.readString(key), QString());
        EXPECT_FALSE(store.containsKey(key));
        // Absence is an error for readJson, where readString just gives an empty text.
        EXPECT_THROW(store.readJson(key), StorageJsonError);
    }
}

// ---- values come back as written, across handles and restarts ----------

struct RoundTrip {
    const char* key;
    const char* value;
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.key << " = " << c.value; }

// Store already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoreRoundTrip : public Store, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(StoreRoundTrip, ValueIsReadBackByAnotherHandleAndAfterReopening) {
    const auto& c = GetParam();
    const QString value = QString::fromUtf8(c.value);
    ASSERT_TRUE(store.writeString(c.key, value));
    // A StorageManager made for this one read finds the value, so nothing depends on the handle
    // that wrote it.
    EXPECT_EQ(StorageManager(store).readString(c.key), value);
    EXPECT_TRUE(StorageManager(store).containsKey(c.key));
    ASSERT_TRUE(temp.reopen());
    EXPECT_EQ(StorageManager(store).readString(c.key), value);
    EXPECT_TRUE(StorageManager(store).containsKey(c.key));
}

// Empty values count as stored: "AppVersion" reads back as "" and containsKey is still true. The
// last key holds quotes and SQL, and must come through as plain data.
INSTANTIATE_TEST_SUITE_P(
    Values, StoreRoundTrip,
    ::testing::Values(RoundTrip{"locale", "en"}, RoundTrip{"showLogout", "false"},
                      RoundTrip{"hiddenMessages", "[1,2,3]"},
                      RoundTrip{"Settings_12", "{\"bg\":\"تصویر\",\"n\":1}"},
                      RoundTrip{"mobile", "09120000000"}, RoundTrip{"AppVersion", ""},
                      RoundTrip{"user", "{\"name\":\"علی\"}"}, RoundTrip{"guest", "R3Vlc3Q="},
                      RoundTrip{"ServerConfigs", "c2VydmVy"}, RoundTrip{"tp_config", ""},
                      RoundTrip{"key with 'quotes'; DROP TABLE kv; --", "x"}));

TEST_F(Store, OverwriteReplacesTheValue) {
    ASSERT_TRUE(store.writeString("locale", "fa"));
    ASSERT_TRUE(store.writeString("locale", "en"));
    EXPECT_EQ(store.readString("locale"), "en");
}

// ---- readJson ----------------------------------------------------------

struct JsonCase {
    const char* text;
    bool isObject;
};
void PrintTo(const JsonCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class StoreReadJson : public Store, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(StoreReadJson, DecodesObjectsAndRaisesForAnythingElse) {
    const auto& c = GetParam();
    ASSERT_TRUE(store.writeString("Settings_1", QString::fromUtf8(c.text)));
    // Parsed values are compared, so spacing in the text does not matter.
    if (c.isObject)
        EXPECT_EQ(store.readJson("Settings_1"), Json::parse(c.text));
    else
        EXPECT_THROW(store.readJson("Settings_1"), StorageJsonError);
}

// Arrays, strings and numbers are valid JSON but are refused like broken text, so a caller of
// readJson gets an object or an exception.
INSTANTIATE_TEST_SUITE_P(Texts, StoreReadJson,
                         ::testing::Values(JsonCase{"{}", true},
                                           JsonCase{"{\"a\":1,\"b\":[true]}", true},
                                           JsonCase{"[1,2]", false}, JsonCase{"\"text\"", false},
                                           JsonCase{"12", false}, JsonCase{"", false},
                                           JsonCase{"{\"a\":", false},
                                           JsonCase{"not json", false}));

// ---- remove and clear --------------------------------------------------

TEST_F(Store, RemoveTakesOneKeyAndClearTakesAll) {
    const char* keys[] = {"user", "locale", "showLogout", "forceSync", "forceDbUpdate",
                          "deviceFolders", "CrmInfo"};
    for (const char* k : keys) ASSERT_TRUE(store.writeString(k, "true"));
    ASSERT_TRUE(store.remove("CrmInfo"));
    EXPECT_FALSE(store.containsKey("CrmInfo"));
    EXPECT_TRUE(store.containsKey("locale"));
    EXPECT_TRUE(store.remove("CrmInfo"));  // removing an absent key is no error

    ASSERT_TRUE(store.clear());
    for (const char* k : keys) EXPECT_FALSE(store.containsKey(k)) << k;
    // Reopening shows that the clear reached the file, not just the open store's view.
    ASSERT_TRUE(temp.reopen());
    for (const char* k : keys) EXPECT_FALSE(StorageManager(store).containsKey(k)) << k;
    // The store stays usable after a clear.
    ASSERT_TRUE(store.writeString("locale", "en"));
    EXPECT_EQ(store.readString("locale"), "en");
}

TEST_F(Store, ShowLogoutIsOfferedUntilFalseIsStoredAndAgainAfterClear) {
    // true is the fallback, given for an absent key and for text that is not a boolean, so it
    // takes a stored "false" to hide the offer.
    auto offered = [&] { return store.readBool(store_keys::kShowLogout, true); };
    EXPECT_TRUE(offered());
    ASSERT_TRUE(store.writeString(store_keys::kShowLogout, "false"));
    EXPECT_FALSE(offered());
    ASSERT_TRUE(store.writeString(store_keys::kShowLogout, "garbage"));
    EXPECT_TRUE(offered());  // unreadable counts as offered
    // Puts "false" back so that the clear has something to undo; after "garbage" the answer was
    // already true.
    ASSERT_TRUE(store.writeString(store_keys::kShowLogout, "false"));
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(offered());
    // And the forced synchronisation is due again.
    EXPECT_FALSE(store.containsKey(store_keys::kForceSync));
}

TEST(StoreKeys, BuildingKeysCarryTheDecimalId) {
    EXPECT_EQ(store_keys::remotes(42), "Remotes_42");
    EXPECT_EQ(store_keys::remotesVersion(42), "Remotes_42_version");
    EXPECT_EQ(store_keys::settings(7), "Settings_7");
    EXPECT_EQ(store_keys::remotes(0), "Remotes_0");
}

// ---- files are owner-only ----------------------------------------------

mode_t modeOf(const QString& path) {
    // The struct keyword is needed because stat also names the function.
    struct stat st {};
    // A failed stat gives 0, which matches neither 0700 nor 0600, so a missing file fails the
    // comparison.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    // Drops the file type and the set-id and sticky bits.
    return st.st_mode & 0777;
}

TEST(StoreFiles, FileAndFolderAreOwnerOnly) {
    QTemporaryDir dir;
    // Neither level exists yet, so open has to create the folders as well.
    const QString folder = dir.filePath("data/mahal");
    const QString path = folder + "/store.sqlite";
    StoreOptions o;
    o.path = path;
    o.useKeychain = false;
    KeyValueStore store;
    ASSERT_TRUE(store.open(o));
    ASSERT_TRUE(store.writeString("locale", "en"));
    ASSERT_TRUE(store.writeString("user", "{}"));
    EXPECT_EQ(modeOf(folder), 0700u);
    // Checked with the store still open, because SQLite normally deletes the -wal file when the
    // last connection closes.
    for (const QString& f : {path, path + "-wal", path + ".key"}) {
        SCOPED_TRACE(f.toStdString());
        ASSERT_TRUE(QFileInfo::exists(f));
        EXPECT_EQ(modeOf(f), 0600u);
    }
}

// A new store is laid out in one go and folded into its file before the
// first write: the main file alone, without its log, is already this
// program's store in write-ahead mode with its table.
TEST(StoreFiles, ANewStoreIsLaidOutInTheFileItself) {
    QTemporaryDir dir;
    const QString path = dir.filePath("store.sqlite");
    StoreOptions o;
    o.path = path;
    o.useKeychain = false;
    KeyValueStore store;
    ASSERT_TRUE(store.open(o));
    const QString copy = dir.filePath("copy.sqlite");
    // Copied while the store is open and before any write, so whatever was left in the log would
    // be lacking in the copy.
    ASSERT_TRUE(QFile::copy(path, copy));
    EXPECT_FALSE(QFileInfo::exists(copy + "-wal"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Gives the first column of the first row, or an empty string when the SQL fails, so an error
    // shows up as a mismatch below.
    auto single = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // Finalizing a null statement does nothing, so this also holds after a failed prepare.
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(single("PRAGMA application_id"), QStringLiteral("1296583510"));
    EXPECT_EQ(single("SELECT name FROM sqlite_schema WHERE type='table'"), QStringLiteral("kv"));
    sqlite3_close(db);
    QFile header(copy);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    // Bytes 18 and 19 of an SQLite header are the write and read versions; twenty bytes just cover
    // them.
    const QByteArray h = header.read(20);
    EXPECT_EQ(int(h.at(18)), 2);  // write-ahead log, as the file says it
    EXPECT_EQ(int(h.at(19)), 2);

    // And it is used as every store is.
    ASSERT_TRUE(store.writeString("locale", "en"));
    store.close();
    ASSERT_TRUE(store.open(o));
    EXPECT_EQ(store.readString("locale"), QStringLiteral("en"));
}

// A new store is made durable after start-up's first frame, or before its
// first write when that comes sooner: either way what was written is there
// after a reopen, and asking again (or with no store open) does no harm.
TEST(StoreFiles, ANewStoreIsSyncedBeforeItsFirstWriteOrWhenAsked) {
    QTemporaryDir dir;
    StoreOptions o;
    o.useKeychain = false;
    KeyValueStore store;
    // A store is new only once, so each round has its own file.
    for (const bool askFirst : {false, true}) {
        SCOPED_TRACE(askFirst ? "synced when asked, then written" : "written before any request");
        o.path = dir.filePath(askFirst ? "asked.sqlite" : "unasked.sqlite");
        ASSERT_TRUE(store.open(o));
        if (askFirst) { EXPECT_TRUE(store.syncNewStore()); }
        ASSERT_TRUE(store.writeString("locale", "fa"));
        EXPECT_TRUE(store.syncNewStore());
        store.close();
        // With the store closed there is nothing to sync, and that counts as success.
        EXPECT_TRUE(store.syncNewStore());
        ASSERT_TRUE(store.open(o));
        EXPECT_EQ(store.readString("locale"), QStringLiteral("fa"));
        store.close();
    }
}

// ---- a store that cannot be opened at all ------------------------------

TEST(StoreFiles, UnusableLocationFailsWritesWithALogLine) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StoreOptions o;
    o.path = dir.filePath("blocker/store.sqlite");  // its folder is a file
    o.useKeychain = false;
    // In place before the store is opened, so it catches messages from the failed open as well as
    // from the failed write.
    test::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.open(o));
    // After a failed open the object can still be called: writes and clear return false, and reads
    // answer as for an absent key.
    EXPECT_FALSE(store.writeString("locale", "en"));
    EXPECT_EQ(store.readString("locale"), QString());
    EXPECT_FALSE(store.containsKey("locale"));
    EXPECT_FALSE(store.clear());
    EXPECT_TRUE(log.contains("store write of \"locale\" failed")) << log.joined().toStdString();
}

}  // namespace
