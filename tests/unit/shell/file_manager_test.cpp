// Saving files, refused names, folders and the small text helpers.
#include "core/files/file_manager.h"
#include "support/state_guards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mahal;

namespace {

// Saves small files into temporary folders and reads them back to check names, contents and
// refusals, then tests the download path, the folder lookups and the text helpers. The fixture
// gives each test its own folder and file writer. Downloads use fake downloaders that answer at
// once, so results can be checked right after the call with no event loop. This reader returns
// empty bytes for a file that can't be opened, so comparing with non-empty contents also proves
// the file exists.
QByteArray readAll(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SaveFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<SaveFileIO> io = SaveFileIO::createClient();
};

TEST_F(SaveFile, RenamesWithoutOverwrite) {
    // A taken name gets four random characters. With an extension they go before the last dot
    // after " - ", so archive.tar.gz becomes "archive.tar - XXXX.gz". A name with no dot, or only
    // a leading one, has them added straight to its end.
    struct {
        const char* name;
        const char* pattern;
    } cases[] = {
        {"plan.png", "^plan - [A-Za-z0-9]{4}\\.png$"},
        {"archive.tar.gz", "^archive\\.tar - [A-Za-z0-9]{4}\\.gz$"},
        {"README", "^README[A-Za-z0-9]{4}$"},
        {".env", "^\\.env[A-Za-z0-9]{4}$"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // The returned name is the one really used on disk, so a caller has to keep it; it equals
        // the requested name only when that was free or overwriting was allowed.
        ASSERT_EQ(io->save("one", name, dir.path(), false), name);
        const auto second = io->save("two", name, dir.path(), false);
        ASSERT_TRUE(second.has_value()) << c.name;
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(*second).hasMatch()) << second->toStdString();
        // The second save must leave the first file's bytes alone.
        EXPECT_EQ(readAll(dir.filePath(name)), "one");
        EXPECT_EQ(readAll(dir.filePath(*second)), "two");
        EXPECT_EQ(io->save("three", name, dir.path(), true), name);
        EXPECT_EQ(readAll(dir.filePath(name)), "three");
    }
}

TEST_F(SaveFile, CreatesMissingFolders) {
    // None of the three nested folders exists yet; the save creates the whole chain.
    const QString sub = dir.filePath(QStringLiteral("a/b/c"));
    ASSERT_EQ(io->save("x", QStringLiteral("f.bin"), sub, true), QStringLiteral("f.bin"));
    EXPECT_EQ(readAll(sub + QStringLiteral("/f.bin")), "x");
}

TEST_F(SaveFile, RefusesNamesThatLeaveTheFolder) {
    // Both kinds of slash, drive prefixes, the empty name and control characters are refused on
    // every platform. "sub/../x" is refused too, though it would resolve to a place inside the
    // folder.
    const char* bad[] = {"../evil.png", "..", ".", "a/b.png", "a\\b.png", "/etc/passwd", "C:evil.png",
                         "C:\\Windows\\x.dll", "", "name\x01.png", "sub/../x"};
    for (const char* n : bad) {
        EXPECT_FALSE(io->save("x", QString::fromLatin1(n), dir.path(), true).has_value()) << n;
        EXPECT_FALSE(safeFileName(QString::fromLatin1(n)).has_value()) << n;
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../evil.png"))));
    // Two dots within a name are fine; only a name that is itself ".." climbs.
    EXPECT_TRUE(safeFileName(QStringLiteral("plan..v2.png")).has_value());
}

TEST_F(SaveFile, RefusesAFolderLinkedElsewhere) {
    QTemporaryDir other;
    const QString link = dir.filePath(QStringLiteral("plan.png"));
    // The link's target does not exist, so a write that followed the link would create it in the
    // other folder. That is what the last check looks for, and permission to overwrite does not
    // lift the refusal.
    ASSERT_TRUE(QFile::link(other.filePath(QStringLiteral("target.png")), link));
    EXPECT_FALSE(io->save("x", QStringLiteral("plan.png"), dir.path(), true).has_value());
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("target.png"))));
}

TEST(FileDownload, SavesWhatTheClientFetchedAndReportsFailure) {
    QTemporaryDir dir;
    QStringList asked;
    // Records what it was asked for, joined with bars, and calls done before returning.
    FileDownloader ok = [&](const QString& ep, const QString& file, const QString& param,
                            std::function<void(std::optional<QByteArray>)> done) {
        asked << ep + u'|' + file + u'|' + param;
        done(QByteArray("PNG"));
    };
    std::optional<QString> result;
    FileManager::downloadAndSave(ok, QStringLiteral("displayImage"), QStringLiteral("f1.png"), QStringLiteral("12"),
                                 [&](std::optional<QString> r) { result = r; }, dir.path());
    EXPECT_EQ(asked, QStringList{QStringLiteral("displayImage|f1.png|12")});
    EXPECT_EQ(result, QStringLiteral("f1.png"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f1.png"))), "PNG");

    FileDownloader fails = [](const QString&, const QString&, const QString&,
                              std::function<void(std::optional<QByteArray>)> done) { done(std::nullopt); };
    // Set to a value first, so that an empty result proves the callback ran and reported the
    // failure.
    result = QStringLiteral("unset");
    FileManager::downloadAndSave(fails, QStringLiteral("displayImage"), QStringLiteral("f2.png"), QString(),
                                 [&](std::optional<QString> r) { result = r; }, dir.path());
    EXPECT_FALSE(result.has_value());

    // A server-given name that climbs out is refused, the bytes are not written.
    result = QStringLiteral("unset");
    FileManager::downloadAndSave(ok, QStringLiteral("displayImage"), QStringLiteral("../../x.png"), QString(),
                                 [&](std::optional<QString> r) { result = r; }, dir.path());
    EXPECT_FALSE(result.has_value());

    // A title saves the bytes under that title.
    FileManager::downloadAndSave(ok, QStringLiteral("attachment"), QStringLiteral("9f3e.bin"), QString(),
                                 [&](std::optional<QString> r) { result = r; }, dir.path(), true,
                                 QStringLiteral("invoice.pdf"));
    EXPECT_EQ(result, QStringLiteral("invoice.pdf"));
}

TEST(FileFolders, MusicPathAndMp3Listing) {
    const QString sep = QDir::separator();
    // Built with the platform's separator, so the same case runs on every system. The trailing
    // AppData, Local and Temp give way to Music under the user's folder; a path without that
    // shape, such as /tmp, comes back unchanged.
    const QString temp = QStringLiteral("C:") + sep + QStringLiteral("Users") + sep + QStringLiteral("u") + sep +
                         QStringLiteral("AppData") + sep + QStringLiteral("Local") + sep + QStringLiteral("Temp");
    EXPECT_EQ(FileManager::musicsPathFromTemp(temp),
              QStringLiteral("C:") + sep + QStringLiteral("Users") + sep + QStringLiteral("u") + sep + QStringLiteral("Music"));
    EXPECT_EQ(FileManager::musicsPathFromTemp(QStringLiteral("/tmp")), QStringLiteral("/tmp"));
    EXPECT_TRUE(FileManager::getDocumentsPath().endsWith(sep + QStringLiteral("Corvello")));

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("a/b"));
    // Three of the six are listed: the search goes into subfolders, but the ending has to be
    // exactly .mp3 in lower case, which leaves out four.MP3 and five.mp3.txt.
    for (const char* f : {"one.mp3", "a/two.mp3", "a/b/three.mp3", "a/four.MP3", "a/five.mp3.txt", "six.wav"}) {
        QFile file(dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList found = FileManager::dirContents(dir.path());
    // Made relative and sorted, so the test depends neither on the temporary folder's path nor on
    // the order of the listing.
    for (QString& f : found) f = QDir(dir.path()).relativeFilePath(f);
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("a/b/three.mp3"), QStringLiteral("a/two.mp3"), QStringLiteral("one.mp3")}));
}

TEST(PublicFunctions, TimerStrings) {
    EXPECT_EQ(PublicFunction::secondToTimerString(0), QStringLiteral("00:00"));
    EXPECT_EQ(PublicFunction::secondToTimerString(65), QStringLiteral("01:05"));
    EXPECT_EQ(PublicFunction::secondToTimerString(3600), QStringLiteral("60:00"));
    // Minutes never roll over into hours: 6005 s is 100 minutes and 5 seconds, and the minutes
    // simply grow to three digits.
    EXPECT_EQ(PublicFunction::secondToTimerString(6005), QStringLiteral("100:05"));
}

TEST(PublicFunctions, JalaliDates) {
    const QDateTime now(QDate(2024, 5, 10), QTime(15, 0));
    // Today and yesterday are judged against this held clock, so the results don't depend on the
    // day the test runs.
    test::ClockGuard clock(now);
    EXPECT_EQ(PublicFunction::jalaliDateHandller(now.addSecs(-3600)), QStringLiteral("امروز"));
    // Only 15 hours and a minute before now, yet already yesterday: the calendar day decides, not
    // the time passed.
    EXPECT_EQ(PublicFunction::jalaliDateHandller(QDateTime(QDate(2024, 5, 9), QTime(23, 59))), QStringLiteral("دیروز"));
    // The Jalali year 1403 began on 20 March 2024, so the 21st is its second day. Month and day
    // are not padded with zeros.
    EXPECT_EQ(PublicFunction::jalaliDateHandller(QDateTime(QDate(2024, 3, 21), QTime(12, 0))), QStringLiteral("1403/1/2"));
    EXPECT_EQ(PublicFunction::jalaliDateHandller(QDateTime(QDate(2024, 3, 19), QTime(12, 0))), QStringLiteral("1402/12/29"));
}

TEST(PublicFunctions, RandomStringAndCopyList) {
    const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{4}$"));
    // The string is random, so it is drawn many times to make a wrong character or length likely
    // to show.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(re.match(PublicFunction::getRandomString()).hasMatch());
    std::vector<int> src{1, 2, 3, 4}, dst{9, 9};
    // Copies three elements from source index 1 to destination index 1. The destination has only
    // two, so it grows to four, and its first element stays 9.
    PublicFunction::copyList(src, 1, dst, 1, 3);
    EXPECT_EQ(dst, (std::vector<int>{9, 2, 3, 4}));
    // Two elements from index 3 would run past the end of the four in the source, which throws
    // instead of copying a shorter range.
    EXPECT_THROW(PublicFunction::copyList(src, 3, dst, 0, 2), PublicFunction::CopyRangeError);
}

}  // namespace
