// The outer seal of secret values: transparent to callers, opaque in the file.
#include "core/json.h"
#include "core/storage_manager.h"
#include "core/store_seal.h"

#include "support/log_capture.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include <optional>

using namespace mahal;

namespace {

// A second, independent connection to the store file: what someone reading
// the file sees.
std::optional<QString> rawValue(const QString& path, const QString& key) {
    // Starts null because sqlite3_close runs on every path below and accepts a null handle. SQLite
    // can hand back a handle even when the open fails, so the close must not depend on success.
    sqlite3* db = nullptr;
    std::optional<QString> out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const QByteArray k = key.toUtf8();
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key=?1", -1, &s, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes SQLite keep the pointer without copying the bytes, so k has to
            // live until the statement is finalized.
            sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            // A missing row leaves the result empty, just as a failed open or prepare does; an
            // empty text in an existing row still gives a value.
            if (sqlite3_step(s) == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        // The statement goes before the connection, because sqlite3_close refuses to close while a
        // statement is still alive. Finalizing null after a failed prepare does nothing.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Writes past KeyValueStore, so nothing is sealed on the way in. The open flags do not create the
// database and the kv table is not made here, so the store must have created both first. True only
// if the row was really written.
bool setRaw(const QString& path, const QString& key, const QString& value) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key,value) VALUES(?1,?2)", -1, &s,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 2, v.constData(), int(v.size()), SQLITE_STATIC);
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return ok;
}

// A file that cannot be opened gives no bytes, so the "-wal" file can be added to a scan whether
// or not it exists.
QByteArray sealFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Carries two markers, a token and a phone number, in plain ASCII, so a byte search of the file or
// a text search of the log would find either one if it leaked.
const QString kSecret = QStringLiteral("{\"token\":\"SECRET-7f3a9c\",\"mobile\":\"09121234567\"}");

class SealedStore : public ::testing::Test {
protected:
    // Must stay declared before store: members are initialized in declaration order, and store
    // refers to what temp owns. The tests keep using that reference after temp.reopen().
    test::TempStore temp;
    KeyValueStore& store = temp.store();
};

TEST_F(SealedStore, SecretKeysRoundTripButAreNotReadableInTheFile) {
    const char* sealed[] = {"user", "mobile", "guest", "ServerConfigs", "tp_config"};
    test::LogCapture log;
    for (const char* key : sealed) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(KeyValueStore::isSealedKey(key));
        ASSERT_TRUE(store.writeString(key, kSecret));
        EXPECT_EQ(store.readString(key), kSecret);
        EXPECT_TRUE(store.containsKey(key));
        // Read through the second connection while the store is still open, so the write has to be
        // committed by the time writeString returns.
        const auto raw = rawValue(temp.path(), key);
        ASSERT_TRUE(raw);
        EXPECT_TRUE(raw->startsWith("sealed:v1:"));
        EXPECT_FALSE(raw->contains("SECRET"));
    }
    // An unsealed value proves that rawValue and the byte scan below can find text, without which
    // the negative checks would mean little.
    ASSERT_TRUE(store.writeString("locale", "plain-marker-123"));
    EXPECT_EQ(rawValue(temp.path(), "locale"), QString("plain-marker-123"));

    // In WAL mode a recent commit can sit in the "-wal" file before it reaches the main one, so
    // both are searched.
    const QByteArray bytes = sealFileBytes(temp.path()) + sealFileBytes(temp.path() + "-wal");
    EXPECT_TRUE(bytes.contains("plain-marker-123"));  // the scan does see values
    EXPECT_FALSE(bytes.contains("SECRET-7f3a9c"));
    EXPECT_FALSE(bytes.contains("09121234567"));

    // Sealed again after a restart, and still readable.
    ASSERT_TRUE(temp.reopen());
    EXPECT_EQ(store.readString("user"), kSecret);
    // The capture began before the first write, so this covers the writes, the reads and the
    // reopening.
    EXPECT_FALSE(log.joined().contains("SECRET"));
}

TEST_F(SealedStore, Utf8WritesReadBackAsTheText) {
    // Mixes ASCII, two-byte letters and an emoji that takes four bytes in UTF-8 and two units in a
    // QString, so confusing byte and character counts would show.
    const QString persian = QString::fromUtf8("{\"name\":\"ساختمان \U0001F3E0\",\"token\":\"SECRET-7f3a9c\"}");
    for (const char* key : {"user", "locale"}) {
        // The empty text matters because readString gives the same answer for an absent key; the
        // check on raw below shows that a row was stored.
        for (const QString& text : {kSecret, persian, QString()}) {
            SCOPED_TRACE(std::string(key) + " " + text.toStdString());
            ASSERT_TRUE(store.writeUtf8(key, text.toUtf8()));
            EXPECT_EQ(store.readString(key), text);
            const auto raw = rawValue(temp.path(), key);
            ASSERT_TRUE(raw);
            EXPECT_EQ(raw->startsWith("sealed:v1:"), KeyValueStore::isSealedKey(key));
        }
    }
    // The bytes sealed open as the text sealed.
    const QByteArray key(store_seal::kKeySize, 'k');
    // sealUtf8 returns bytes while open takes a QString, hence the fromLatin1. A key of the wrong
    // length, five bytes below, gives no value at all.
    const auto sealed = store_seal::sealUtf8(key, "user", persian.toUtf8());
    ASSERT_TRUE(sealed);
    EXPECT_EQ(store_seal::open(key, "user", QString::fromLatin1(*sealed)), persian);
    EXPECT_FALSE(store_seal::sealUtf8(QByteArray(5, 'k'), "user", persian.toUtf8()));
}

TEST_F(SealedStore, EverySealIsFresh) {
    ASSERT_TRUE(store.writeString("user", kSecret));
    // Key name and text are the same in both writes, so only something new in each seal can make
    // the stored texts differ.
    const auto first = rawValue(temp.path(), "user");
    ASSERT_TRUE(store.writeString("user", kSecret));
    EXPECT_NE(rawValue(temp.path(), "user"), first);
}

// Sealed values that do not open read as absent, with a log line.
struct BadSeal {
    const char* what;
    // Takes the good stored text and returns what to put in its place. A plain function pointer is
    // enough because the lambdas in the table capture nothing.
    QString (*spoil)(const QString& raw);
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadSeal; it puts the case's name in the output instead of raw bytes.
void PrintTo(const BadSeal& c, std::ostream* os) { *os << c.what; }

// SealedStore is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class SpoiltSeal : public SealedStore, public ::testing::WithParamInterface<BadSeal> {};

TEST_P(SpoiltSeal, ReadsAsAbsentWithALogLine) {
    ASSERT_TRUE(store.writeString("user", kSecret));
    const auto raw = rawValue(temp.path(), "user");
    ASSERT_TRUE(raw);
    // Changed behind the open store, so the reads below pass only if they go to the file and not
    // to a remembered value.
    ASSERT_TRUE(setRaw(temp.path(), "user", GetParam().spoil(*raw)));
    test::LogCapture log;
    // The same absence shows in three ways: an empty string, no key, and an exception from
    // readJson.
    EXPECT_EQ(store.readString("user"), QString());
    EXPECT_FALSE(store.containsKey("user"));
    EXPECT_THROW(store.readJson("user"), StorageJsonError);
    EXPECT_TRUE(log.contains("cannot be opened")) << log.joined().toStdString();
    // The next write replaces it normally.
    ASSERT_TRUE(store.writeString("user", "{}"));
    EXPECT_EQ(store.readString("user"), "{}");
}

// Each spoilt text keeps the ten-character prefix "sealed:v1:", since a value without it would be
// read as plain text. The truncated case keeps 20 characters: the prefix and ten of the body.
INSTANTIATE_TEST_SUITE_P(
    Ways, SpoiltSeal,
    ::testing::Values(
        BadSeal{"flipped", [](const QString& r) {
                    QString s = r;
                    // Eight from the end is clear of base64 padding, which is at most two
                    // characters, and A or B is still valid base64. The text therefore decodes,
                    // and the seal's own check has to reject it.
                    const int i = s.size() - 8;
                    s[i] = s[i] == u'A' ? u'B' : u'A';
                    return s;
                }},
        BadSeal{"truncated", [](const QString& r) { return r.left(20); }},
        BadSeal{"not base64", [](const QString&) { return QStringLiteral("sealed:v1:%%%%"); }},
        BadSeal{"empty body", [](const QString&) { return QStringLiteral("sealed:v1:"); }}));

TEST_F(SealedStore, ValueMovedUnderAnotherSecretKeyDoesNotOpen) {
    ASSERT_TRUE(store.writeString("user", kSecret));
    // Both names are sealed keys of one store, so the name is the only thing that differs when the
    // value is opened.
    ASSERT_TRUE(setRaw(temp.path(), "guest", *rawValue(temp.path(), "user")));
    test::LogCapture log;
    EXPECT_EQ(store.readString("guest"), QString());
}

TEST_F(SealedStore, LostKeyFileMakesSecretsAbsentAndKeepsTheRest) {
    ASSERT_TRUE(store.writeString("user", kSecret));
    ASSERT_TRUE(store.writeString("locale", "en"));
    store.close();
    ASSERT_TRUE(QFile::remove(temp.path() + ".key"));
    ASSERT_TRUE(temp.reopen());
    // Starts after the reopening, so the message has to come from the reads below.
    test::LogCapture log;
    EXPECT_FALSE(store.containsKey("user"));
    EXPECT_EQ(store.readString("locale"), "en");
    EXPECT_TRUE(log.contains("cannot be opened"));
    ASSERT_TRUE(store.writeString("user", "{\"new\":1}"));
    // Reopening again shows that the key used for the new value was itself kept; otherwise the
    // value would be lost like the first.
    ASSERT_TRUE(temp.reopen());
    EXPECT_EQ(store.readString("user"), "{\"new\":1}");
}

TEST_F(SealedStore, UnsealedValueUnderASecretKeyIsReadAsItIs) {
    // A store written before values were sealed.
    ASSERT_TRUE(store.writeString("locale", "fa"));  // creates the table
    // The text lacks the "sealed:v1:" prefix, which is why it is returned unchanged.
    ASSERT_TRUE(setRaw(temp.path(), "ServerConfigs", "QmFzZTY0"));
    EXPECT_EQ(store.readString("ServerConfigs"), "QmFzZTY0");
}

// The phone number was stored in clear by older versions: it is read as it
// was, once, and from then on it is sealed in the file.
TEST_F(SealedStore, APlainPhoneNumberFromAnOlderStoreIsSealedOnFirstRead) {
    ASSERT_TRUE(store.writeString("locale", "fa"));
    ASSERT_TRUE(setRaw(temp.path(), "mobile", "09127654321"));
    ASSERT_TRUE(temp.reopen());
    test::LogCapture log;
    EXPECT_EQ(store.readString("mobile"), "09127654321");
    // Looked at after the first read and before any write through the store, so the read itself
    // must have replaced the plain text.
    const auto raw = rawValue(temp.path(), "mobile");
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->startsWith("sealed:v1:"));
    ASSERT_TRUE(temp.reopen());
    EXPECT_EQ(store.readString("mobile"), "09127654321");
    EXPECT_FALSE(log.joined().contains("09127654321"));
}

TEST(StoreSeal, OpensOnlyUnderTheSameKeyAndName) {
    const QByteArray key(32, 'k');
    const QByteArray other(32, 'o');
    // Covers the empty text, one character, JSON, and 5000 two-byte letters, 10000 bytes in UTF-8.
    // open returns an optional, so an empty text that opened is distinct from a failure.
    for (const QString& plain : {QString(), QStringLiteral("x"), kSecret, QString(5000, u'ف')}) {
        const auto sealed = store_seal::seal(key, "user", plain);
        ASSERT_TRUE(sealed);
        EXPECT_TRUE(store_seal::looksSealed(*sealed));
        EXPECT_EQ(store_seal::open(key, "user", *sealed), plain);
        EXPECT_FALSE(store_seal::open(other, "user", *sealed));
        EXPECT_FALSE(store_seal::open(key, "guest", *sealed));
    }
    // Sixteen bytes are refused where 32 are accepted. open also refuses unsealed text: passing
    // plain values through is done by the store, not here.
    EXPECT_FALSE(store_seal::seal(QByteArray(16, 'k'), "user", "x"));
    EXPECT_FALSE(store_seal::open(key, "user", "{\"not\":\"sealed\"}"));
}

}  // namespace

namespace {

// Without a session bus there is no keychain: the job fails (or times out)
// and the key goes to the key file. Skipped where a real keychain could
// answer, so a developer's keychain is never written by tests.
TEST(StoreSealKeychain, FallsBackToTheKeyFileWithoutAKeychain) {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is present";
    // Declared before the store so that the store is destroyed first and the directory is removed
    // after it.
    QTemporaryDir dir;
    StoreOptions o;
    o.path = dir.filePath("store.sqlite");
    o.useKeychain = true;
    o.keychainTimeoutMs = 2000;
    KeyValueStore store;
    ASSERT_TRUE(store.open(o));
    ASSERT_TRUE(store.writeString("user", kSecret));
    EXPECT_TRUE(QFile::exists(o.path + ".key"));
    // Opens the same object again, so the value is readable only if the key is found again.
    ASSERT_TRUE(store.open(o));
    EXPECT_EQ(store.readString("user"), kSecret);
}

}  // namespace
