// A store file that cannot be used is kept aside, never deleted, and the
// program goes on with an empty store; values reported as written survive a
// kill at any moment.
#include "core/storage_manager.h"

#include "support/log_capture.h"
#include "support/temp_store.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <unistd.h>

using namespace mahal;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The stores moved aside (with companions: every file of the name).
QStringList asideFiles(const QString& folder, bool companions = false) {
    QStringList found = QDir(folder).entryList({"store.sqlite.corrupt-*"}, QDir::Files, QDir::Name);
    if (!companions)
        found.removeIf([](const QString& f) { return f.endsWith("-wal") || f.endsWith("-shm"); });
    return found;
}

// A real store file with a few values, closed (everything in the main file).
QByteArray realStoreBytes(test::TempStore& temp) {
    KeyValueStore& store = temp.store();
    for (int i = 0; i < 200; ++i)
        store.writeString(QStringLiteral("k%1").arg(i), QString(100, QChar(u'a' + i % 26)));
    temp.store().close();
    return fileBytes(temp.path());
}

struct Damage {
    const char* what;
    QByteArray (*make)(const QByteArray& realStore);
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.what; }

class DamagedStore : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsMovedAsideWithItsBytesAndAnEmptyStoreStarts) {
    test::TempStore temp;
    const QByteArray damaged = GetParam().make(realStoreBytes(temp));
    ASSERT_TRUE(writeBytes(temp.path(), damaged));

    test::LogCapture log;
    ASSERT_TRUE(temp.reopen());
    EXPECT_TRUE(log.contains("cannot be opened")) << log.joined().toStdString();
    EXPECT_TRUE(log.contains("started an empty store"));

    const QStringList aside = asideFiles(temp.folder());
    ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
    EXPECT_EQ(fileBytes(temp.folder() + "/" + aside.first()), damaged);
    EXPECT_TRUE(log.contains(aside.first()));

    KeyValueStore& store = temp.store();
    EXPECT_FALSE(store.containsKey("k1"));
    ASSERT_TRUE(store.writeString("locale", "en"));
    ASSERT_TRUE(temp.reopen());
    EXPECT_EQ(temp.store().readString("locale"), "en");
    EXPECT_EQ(asideFiles(temp.folder()).size(), 1);  // the new store opens cleanly
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    ::testing::Values(
        Damage{"garbage", [](const QByteArray&) {
                   QByteArray g;
                   for (int i = 0; i < 8192; ++i) g.append(char((i * 131 + 7) & 0xff));
                   return g;
               }},
        Damage{"text", [](const QByteArray&) { return QByteArray("not a database\n"); }},
        Damage{"truncated", [](const QByteArray& real) { return real.left(real.size() / 2); }},
        Damage{"scribbled pages", [](const QByteArray& real) {
                   QByteArray b = real;
                   for (int i = 4096; i < b.size(); i += 7) b[i] = char(0xA5);
                   return b;
               }}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.what);
        n.replace(' ', '_');
        return n.toStdString();
    });

TEST(DamagedStore, ForeignDatabaseIsNotTakenOver) {
    test::TempStore temp;
    temp.store().close();
    ASSERT_TRUE(QFile::remove(temp.path()));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(temp.path()).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos(id INTEGER); INSERT INTO photos VALUES(1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const QByteArray original = fileBytes(temp.path());

    test::LogCapture log;
    ASSERT_TRUE(temp.reopen());
    const QStringList aside = asideFiles(temp.folder());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(fileBytes(temp.folder() + "/" + aside.first()), original);
    EXPECT_TRUE(temp.store().writeString("locale", "fa"));
}

TEST(DamagedStore, CompanionLogGoesAsideWithIt) {
    test::TempStore temp;
    temp.store().close();
    ASSERT_TRUE(writeBytes(temp.path(), QByteArray(4096, '\x5a')));
    ASSERT_TRUE(writeBytes(temp.path() + "-wal", QByteArray("log bytes")));
    ASSERT_TRUE(temp.reopen());
    const QStringList aside = asideFiles(temp.folder(), true);
    ASSERT_EQ(aside.size(), 2) << aside.join(' ').toStdString();  // the file and its log
    EXPECT_EQ(fileBytes(temp.folder() + "/" + aside[0]), QByteArray(4096, '\x5a'));
    EXPECT_EQ(aside[1], aside[0] + "-wal");
    EXPECT_EQ(fileBytes(temp.folder() + "/" + aside[1]), QByteArray("log bytes"));
    EXPECT_TRUE(temp.store().writeString("locale", "fa"));
}

TEST(DamagedStore, EmptyFileIsAFreshStore) {
    test::TempStore temp;
    temp.store().close();
    ASSERT_TRUE(writeBytes(temp.path(), {}));
    ASSERT_TRUE(temp.reopen());
    EXPECT_TRUE(asideFiles(temp.folder()).isEmpty());
    EXPECT_TRUE(temp.store().writeString("locale", "fa"));
}

// ---- stores that cannot be written now -------------------------------------

// A full disk, an I/O error or a read-only file say nothing about the
// store's bytes: the file stays where it is, the run goes on read-only (or
// without a store) and says so, and the next start with room finds the
// user's values as they were.

QString probeProgram() { return test::binaryPath(QStringLiteral("tests/store_probe")); }

// A store with the sealed "user" value, closed, with its key file.
void makeStoreWithUser(test::TempStore& temp) {
    ASSERT_TRUE(temp.store().writeString("user", "u-kept"));
    ASSERT_TRUE(temp.store().writeString("locale", "fa"));
    temp.store().close();
    ASSERT_TRUE(QFile::exists(temp.path() + ".key"));
}

struct ShellRun {
    int code = -1;
    QString out;
};
ShellRun runShell(const QStringList& program, const QString& script, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program.first(), program.mid(1) + QStringList{"sh", "-c", script, "sh"} + args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

TEST(UnavailableStore, AFullDiskAtTheFirstOpenMovesNothingAside) {
    if (::geteuid() != 0) GTEST_SKIP() << "a small tmpfs in a mount namespace needs root";
    test::TempStore temp;
    makeStoreWithUser(temp);
    const QByteArray before = fileBytes(temp.path());
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    // In a mount namespace of its own: a tmpfs just larger than the store,
    // the store and its key copied in, the rest filled; then a start, the
    // filler removed, and another start.
    const QString script = QStringLiteral(
        "set -e\n"
        "mount -t tmpfs -o size=256k,mode=0700 tmpfs \"$1\"\n"
        "cp \"$2\" \"$1/store.sqlite\"; cp \"$2.key\" \"$1/store.sqlite.key\"\n"
        "dd if=/dev/zero of=\"$1/filler\" bs=1k 2>/dev/null || true\n"
        "echo '--- full'\n"
        "\"$3\" \"$1/store.sqlite\" user\n"
        "ls \"$1\"\n"
        "rm \"$1/filler\"\n"
        "echo '--- room'\n"
        "\"$3\" \"$1/store.sqlite\" user\n"
        "ls \"$1\"\n");
    const ShellRun run = runShell({"unshare", "--mount", "--propagation", "private"}, script,
                                  {mountPoint.path(), temp.path(), probeProgram()});
    if (run.code != 0 && run.out.contains("unshare:")) GTEST_SKIP() << "no mount namespace: " << run.out.toStdString();
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    const QString full = run.out.section("--- room", 0, 0);
    const QString room = run.out.section("--- room", 1);
    EXPECT_TRUE(full.contains("cannot be written") || full.contains("cannot be opened")) << full.toStdString();
    EXPECT_TRUE(full.contains("it is left as it is")) << full.toStdString();
    EXPECT_TRUE(full.contains("value u-kept")) << full.toStdString();  // read where it lies
    EXPECT_TRUE(full.contains("write failed")) << full.toStdString();
    EXPECT_FALSE(run.out.contains("corrupt")) << run.out.toStdString();
    // With room again, everything is where it was.
    EXPECT_TRUE(room.contains("state open")) << room.toStdString();
    EXPECT_TRUE(room.contains("value u-kept")) << room.toStdString();
    EXPECT_TRUE(room.contains("write ok"));
    EXPECT_EQ(fileBytes(temp.path()), before);  // the original was only copied
}

TEST(UnavailableStore, AReadOnlyFileIsReadAndKeptInPlace) {
    test::TempStore temp;
    makeStoreWithUser(temp);
    ASSERT_TRUE(QFile::setPermissions(temp.path(), QFile::ReadOwner));  // 0400
    const QByteArray before = fileBytes(temp.path());
    const QString probe = QStringLiteral("\"$1\" \"$2\" user; ls \"$3\"");
    const QStringList args{probeProgram(), temp.path(), temp.folder()};
    ShellRun run;
    if (::geteuid() != 0) {
        // The file's mode is all it takes for anyone but root.
        run = runShell({"env"}, probe, args);
    } else {
        // Root (the machine's, or the mapped root of a user namespace) writes
        // through any mode, so in a mount namespace of its own the store file
        // is bound read-only onto itself; its folder stays writable, as a
        // read-only file's folder is. No other user is involved, so it holds
        // wherever the checkout lies and whatever its folders' modes.
        const QString script = QStringLiteral(
                                   "set -e\n"
                                   "mount --bind \"$2\" \"$2\"\n"
                                   "mount -o remount,bind,ro \"$2\"\n"
                                   "set +e\n") +
                               probe;
        run = runShell({"unshare", "--mount", "--propagation", "private"}, script, args);
        if (run.code != 0 && (run.out.contains("unshare:") || run.out.contains("mount:")))
            GTEST_SKIP() << "no private mount namespace to make the file read-only for root: "
                         << run.out.toStdString();
    }
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("cannot be written")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("state open")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("value u-kept")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("write failed"));
    EXPECT_FALSE(run.out.contains("corrupt")) << run.out.toStdString();
    EXPECT_TRUE(asideFiles(temp.folder()).isEmpty());
    EXPECT_EQ(fileBytes(temp.path()), before);
    EXPECT_EQ(QFileInfo(temp.path()).permissions() & 0x7077, QFile::ReadOwner);  // owner, group, others
}

// ---- durability: kill the writer at random points ----------------------

QString writerProgram() { return test::binaryPath(QStringLiteral("tests/store_writer")); }

TEST(StoreDurability, EveryReportedWriteSurvivesAKill) {
    test::TempStore temp;
    temp.store().close();
    auto* rng = QRandomGenerator::global();
    int next = 0;           // first key number of the next round
    QList<int> reported;    // every key a writer reported as written
    QString lastUser;       // the sealed value it last reported

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(writerProgram(), {temp.path(), QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted(10000)) << writer.errorString().toStdString();
        const int killAfter = 1 + int(rng->bounded(120));
        int seen = 0;
        QByteArray pending;
        while (seen < killAfter) {
            if (!writer.waitForReadyRead(30000)) break;
            pending += writer.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("k")) {
                    reported.append(line.mid(1).toInt());
                    ++seen;
                } else if (line.startsWith("user ")) {
                    lastUser = QString::fromLatin1(line.mid(5));
                }
            }
        }
        writer.kill();  // SIGKILL, in the middle of whatever it is doing
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_GE(seen, killAfter) << writer.readAllStandardError().toStdString();
        next = reported.isEmpty() ? 0 : reported.last() + 1000;

        test::LogCapture log;
        ASSERT_TRUE(temp.reopen());
        EXPECT_FALSE(log.contains("cannot be opened")) << log.joined().toStdString();
        KeyValueStore& store = temp.store();
        for (int k : reported)
            ASSERT_EQ(store.readString(QStringLiteral("k%1").arg(k)), QStringLiteral("v%1").arg(k))
                << "key k" << k;
        if (!lastUser.isEmpty()) {
            // The sealed value is the last reported one or a later one.
            const QString user = store.readString("user");
            ASSERT_TRUE(user.startsWith("u")) << user.toStdString();
            EXPECT_GE(user.mid(1).toInt(), lastUser.mid(1).toInt());
        }
        temp.store().close();
    }
    EXPECT_TRUE(asideFiles(temp.folder()).isEmpty());
}

// A full disk: writes start failing, are reported as failed, and nothing
// written before is lost.
TEST(StoreDurability, FullDiskFailsWritesAndKeepsWhatWasWritten) {
    test::TempStore temp;
    temp.store().close();
    QProcess writer;
    writer.start(writerProgram(), {temp.path(), "0", QString::number(256 * 1024)});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
    QList<int> written;
    bool failed = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("failed")) failed = true;
        else if (line.startsWith("k")) written.append(line.mid(1).toInt());
    }
    ASSERT_TRUE(failed) << "the limit was never reached";
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(writer.readAllStandardError().contains("failed"));

    test::LogCapture log;
    ASSERT_TRUE(temp.reopen());
    EXPECT_TRUE(asideFiles(temp.folder()).isEmpty()) << log.joined().toStdString();
    KeyValueStore& store = temp.store();
    for (int k : written)
        ASSERT_TRUE(store.readString(QStringLiteral("k%1").arg(k)).startsWith(QStringLiteral("v%1p").arg(k)))
            << "key k" << k;
    EXPECT_TRUE(store.readString("user").startsWith("u"));
    // With room again, the store takes writes.
    EXPECT_TRUE(store.writeString("locale", "en"));
}

}  // namespace
