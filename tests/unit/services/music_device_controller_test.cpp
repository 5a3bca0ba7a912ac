// This computer's songs for a music player: the watched folders (defaults
// shown, stored only when chosen), a scan of a generated tree (nested
// folders, several dots, capital endings, an empty file, a folder named
// like a song) with TagLib's titles and artists, a new scan ending the one
// before it, the press and selection rules, and the upload queue against
// the board peer over UDP: order, progress, the board keeping each file,
// an unreadable file failing without a send, "exists" asking to replace,
// Stop all, and a pending path waiting for its transfer.
#include "services/music/music_device_controller.h"
#include "services/music/music_sd_controller.h"

#include "core/storage_manager.h"
#include "model/items/family_registry.h"
#include "model/items/music_player/music_player.h"
#include "peers/lame_mp3.h"
#include "support/temp_store.h"
#include "support/wait.h"
#include "unit/comm/ftp/board_files_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

using namespace mahal;
using namespace mahal::test;

namespace {

// Creates the parent folders too, so a test can name a nested path directly. The file is closed
// before TagLib opens it by path, so that the audio is on disk first. EXPECT is used because a
// fatal ASSERT cannot stand in a function that returns a value.
QString writeMp3(const QString& path, const char* title = nullptr, const char* artist = nullptr, double seconds = 0.2) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(makeMp3(seconds));
    f.close();
    if (title || artist) {
        TagLib::MPEG::File file(path.toLocal8Bit().constData());
        // The argument true makes TagLib create the tag when the file has none, so tag can be used
        // at once.
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        // The encoding is named because TagLib otherwise takes a char string as Latin-1, which
        // would garble the Persian title.
        if (title) tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
        if (artist) tag->setArtist(TagLib::String(artist, TagLib::String::UTF8));
        file.save();
    }
    return path;
}

QStringList names(const MusicDeviceController& c) {
    QStringList out;
    for (const Song& s : c.songs()) out << s.name;
    return out;
}

}  // namespace

class LocalSongs : public BoardFilesOverUdp {
protected:
    void SetUp() override {
        BoardFilesOverUdp::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would use a home and main that may not have been set up.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        Item generic;
        generic.id = 4801;
        generic.building_id = home->id;
        generic.device_id = main->id;
        generic.on = 1;
        // The registry returns a general item, so the cast both reaches the MusicPlayer type and,
        // with the check below, proves that the right family was made.
        player = std::dynamic_pointer_cast<MusicPlayer>(mahal::test::engine().families().make(ItemTypes::MUSIC_PLAYER, generic));
        ASSERT_NE(player, nullptr);
        home->items.push_back(player);
    }
    // Writes the folder list as the JSON array the controller reads. The tests call it before they
    // build a controller, whose scan starts without a further call.
    void watch(const QStringList& folders) {
        Json list = Json::array();
        for (const QString& f : folders) list.push_back(f.toStdString());
        StorageManager().writeString(QStringLiteral("deviceFolders"), QString::fromStdString(dumpCompact(list)));
    }
    // Waits up to 20 seconds for the scan to end. It is meant for a scan already under way, since
    // it returns at once when scanning() is false.
    bool scanned(MusicDeviceController& c) { return waitFor([&] { return !c.scanning(); }, 20000); }

    TempStore store;
    QTemporaryDir dir;
    std::shared_ptr<MusicPlayer> player;
};

TEST_F(LocalSongs, WithoutAStoredListTheDefaultsShowUntilChosen) {
    MusicDeviceController c(player);
    EXPECT_EQ(c.folders(), MusicDeviceController::defaultFolders());
    EXPECT_TRUE(StorageManager().readString(QStringLiteral("deviceFolders")).isEmpty()) << "not stored";
    c.addFolder(dir.path());
    c.addFolder(dir.path());
    // The two defaults plus the same folder twice make four. Choosing a folder is also what first
    // stores the list, defaults included.
    EXPECT_EQ(c.folders().size(), 4) << "a folder added twice is listed twice";
    // Removes the first default and leaves the other default and the added folder twice, so index
    // 1 of the stored list is the added folder.
    c.deleteFolder(0);
    const Json stored = Json::parse(StorageManager().readString(QStringLiteral("deviceFolders")).toStdString());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1], dir.path().toStdString());
    c.addFolder(QString());  // a cancelled picker
    EXPECT_EQ(c.folders().size(), 3);
    c.useDefaultFolders();
    EXPECT_EQ(c.folders(), MusicDeviceController::defaultFolders());
    // Unlike at the start, the two defaults are now stored, because they were chosen.
    EXPECT_EQ(Json::parse(StorageManager().readString(QStringLiteral("deviceFolders")).toStdString()).size(), 2u);
}

TEST_F(LocalSongs, AScanFindsLowerCaseMp3FilesWithTheirTags) {
    writeMp3(dir.filePath("a/one.mp3"), "آواز شب", "Shajarian");
    writeMp3(dir.filePath("a/b/c/live.at.home.mp3"));
    writeMp3(dir.filePath("a/b/two.mp3"), "Two", "Shajarian");
    writeMp3(dir.filePath("UPPER.MP3"));
    writeMp3(dir.filePath("notes.mp3.txt"));
    QDir().mkpath(dir.filePath("folder.mp3"));
    QFile empty(dir.filePath("empty.mp3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // "a" holds three songs and "gone" does not exist. The whole tree adds the same three again
    // and nothing else: UPPER.MP3 has a capital ending, notes.mp3.txt ends in .txt, folder.mp3 is
    // a folder and empty.mp3 has no bytes.
    watch({dir.filePath("a"), dir.filePath("gone"), dir.path()});
    MusicDeviceController c(player);
    ASSERT_TRUE(scanned(c));
    QStringList found = names(c);
    // Sorted so that the check does not depend on the order in which the scan met the files. A
    // song without a title tag shows its whole file name, ending included.
    found.sort();
    // The tree of "a" is listed again under the third folder: twice each.
    EXPECT_EQ(found, (QStringList{"Two", "Two", "live.at.home.mp3", "live.at.home.mp3", "آواز شب", "آواز شب"}));
    for (const Song& s : c.songs()) EXPECT_EQ(s.fileType, FileType::mp3);
    const auto artists = c.artists();
    ASSERT_EQ(artists.size(), 1u) << "one tile per artist, none for a song without one";
    EXPECT_EQ(artists[0].name, QStringLiteral("Shajarian"));
}

// The process's peak resident memory in MB since the last reset (the peak
// is set back to the current size first, where the kernel allows it).
double peakRssMb(bool reset) {
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    }
    QFile status(QStringLiteral("/proc/self/status"));
    // Where there is no such file both readings are 0, so the memory check has nothing to measure
    // and the song's own fields carry the test.
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // The kernel gives the value in kB: from "VmHWM: 20480 kB" the first 6 characters are cut,
    // 20480 is left as the first word, and dividing by 1024 gives 20 MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// A 3 GiB song (sparse: its tag at the start, then nothing): its tag is
// read and its length is the file's, and the scan reads neither the file
// whole nor anything near its length.
TEST_F(LocalSongs, AHugeFileIsScannedByItsTagAlone) {
    const QString path = writeMp3(dir.filePath("huge.mp3"), "Huge", "Big Band");
    // This is 3,221,225,472 bytes, more than a signed 32-bit number holds, so the LL is needed
    // here and a size kept in an int would fail the check below.
    constexpr qint64 kSize = 3LL << 30;
    {
        // Growing the file writes no data, so the tag at the start stays as it was. The inner
        // block closes the file before the scan opens it.
        QFile f(path);
        ASSERT_TRUE(f.resize(kSize));
    }
    watch({dir.path()});
    // The peak is reset after the file is made and just before the controller is built, so the
    // growth measured is that of the scan.
    const double before = peakRssMb(true);
    MusicDeviceController c(player);
    ASSERT_TRUE(scanned(c));
    const double grown = peakRssMb(false) - before;
    ASSERT_EQ(c.songs().size(), 1u);
    EXPECT_EQ(c.songs()[0].name, QStringLiteral("Huge"));
    EXPECT_EQ(c.songs()[0].artist, QStringLiteral("Big Band"));
    EXPECT_EQ(c.songs()[0].size, kSize);
    // The bound is 64 MB against a file of 3072 MB, so reading even a small part of it into memory
    // would show.
    EXPECT_LT(grown, 64.0) << "peak memory grew by " << grown << " MB";
}

TEST_F(LocalSongs, ANewScanEndsTheOneBeforeIt) {
    // Three batches leave songs still to come once the first batch has arrived, which the checks
    // below need in order to catch the scan midway.
    for (int i = 0; i < 3 * MusicDeviceController::kScanBatch; ++i)
        writeMp3(dir.filePath(QStringLiteral("many/%1.mp3").arg(i)));
    writeMp3(dir.filePath("few/only.mp3"));
    watch({dir.filePath("many")});
    MusicDeviceController c(player);
    ASSERT_TRUE(waitFor([&] { return !c.songs().empty(); }));
    // The scan reads at most a batch ahead of the list, so the first
    // batches show while the rest is still to come.
    ASSERT_LT(c.songs().size(), std::size_t(3 * MusicDeviceController::kScanBatch)) << "songs show as they come";
    ASSERT_TRUE(c.scanning());
    // Both changes come while the first scan is running. Batches it had already handed over must
    // be dropped too, or songs from "many" would stand beside only.mp3.
    c.deleteFolder(0);
    c.addFolder(dir.filePath("few"));
    ASSERT_TRUE(scanned(c));
    EXPECT_EQ(names(c), QStringList{"only.mp3"}) << "nothing of the old scan";
}

TEST_F(LocalSongs, AControllerClosedMidScanEndsItsScan) {
    for (int i = 0; i < 3 * MusicDeviceController::kScanBatch; ++i)
        writeMp3(dir.filePath(QStringLiteral("many/%1.mp3").arg(i)));
    watch({dir.filePath("many")});
    auto c = std::make_unique<MusicDeviceController>(player);
    ASSERT_TRUE(waitFor([&] { return !c->songs().empty(); }));
    ASSERT_TRUE(c->scanning());
    c.reset();  // the scan's thread ends with it; a batch handed over reaches nothing
    // Runs the event loop for a while so that anything still queued by the scan is delivered now,
    // when the controller is gone, and would show up inside this test.
    QTest::qWait(50);
}

TEST_F(LocalSongs, PressesPlayFromThePressedSongAndSelectionFollowsTheRules) {
    for (const char* n : {"1", "2", "3", "4", "5"}) writeMp3(dir.filePath(QStringLiteral("s/%1.mp3").arg(n)));
    watch({dir.filePath("s")});
    MusicDeviceController c(player);
    ASSERT_TRUE(scanned(c));
    ASSERT_EQ(c.songs().size(), 5u);
    // The name is taken from the controller's own list, since the order of the scanned files is
    // not fixed here.
    const QString third = c.songs()[2].name;
    // Positions count from 0, so pressing 2 of five songs plays 2, 3 and 4. Pressing 4 then
    // replaces that list with the last song alone.
    c.pressSong(2);
    ASSERT_EQ(c.playSongs().size(), 3u) << "the third to the fifth";
    EXPECT_EQ(c.playSongs().front().name, third);
    c.pressSong(4);
    EXPECT_EQ(c.playSongs().size(), 1u);

    // The long press turns selection on with song 1 selected. From here a press toggles: 3 joins
    // and makes two, then 1 and 3 leave again, and the empty selection ends the mode.
    c.longPressSong(1);
    EXPECT_TRUE(c.selectMode());
    c.pressSong(3);
    EXPECT_EQ(c.selectedCount(), 2);
    EXPECT_EQ(c.playSongs().size(), 1u) << "a press in selection mode plays nothing";
    c.pressSong(1);
    c.pressSong(3);
    EXPECT_FALSE(c.selectMode()) << "the last one deselected ends it";
    c.selectAll();
    EXPECT_EQ(c.selectedCount(), 5);
    c.playSelected();
    EXPECT_EQ(c.playSongs().size(), 5u);
    c.clearSelection();
    EXPECT_FALSE(c.selectMode());
    EXPECT_EQ(c.selectedCount(), 0);
}

TEST_F(LocalSongs, TheQueueSendsOneSongAtATimeAndReadsEachResult) {
    // Eight seconds of sound make a file long enough for the board to report percentages along the
    // way; the default is 0.2 seconds.
    writeMp3(dir.filePath("up/one.mp3"), nullptr, nullptr, 8.0);
    writeMp3(dir.filePath("up/two.mp3"), nullptr, nullptr, 8.0);
    writeMp3(dir.filePath("up/three.mp3"));
    watch({dir.filePath("up")});
    MusicDeviceController c(player);
    ASSERT_TRUE(scanned(c));
    std::vector<Song> songs = c.songs();
    // By name the order is one.mp3, three.mp3, two.mp3, so songs[1] below is three.mp3, and
    // two.mp3 is never sent.
    std::sort(songs.begin(), songs.end(), [](const Song& a, const Song& b) { return a.name < b.name; });
    // A song whose file went after the scan fails without a send.
    Song gone = songs[0];
    // The copy gets a name and path for which no file was ever made, so opening it fails just as
    // for a deleted song.
    gone.name = QStringLiteral("gone.mp3");
    gone.path = dir.filePath("up/gone.mp3");
    std::vector<std::int64_t> progress;
    // Notes the first entry's progress at each change while it is running. That gives a series
    // starting at -1, the value before any percent is known, followed by the board's percentages.
    QObject::connect(&c, &MusicDeviceController::changed, &c, [&] {
        if (!c.uploadQueue().empty() && c.uploadQueue().front().state == UploadQueueSong::State::Running)
            progress.push_back(c.uploadQueue().front().uploadProgress);
    });
    c.queueSongs(QStringLiteral("/1:/music"), {songs[0], gone});
    // The trailing slash is given here and left out above; both forms must lead to the same
    // folder, as the targetFolder check shows for the first.
    c.queueSongs(QStringLiteral("/1:/music/"), {songs[1]});  // pasted while uploading: appended
    // All three are still listed because nothing has been transferred yet; the queue advances once
    // runUntil lets events through.
    ASSERT_EQ(c.uploadQueue().size(), 3u);
    EXPECT_TRUE(c.uploading());
    EXPECT_EQ(c.uploadQueue()[0].targetFolder, QStringLiteral("/1:/music/"));
    EXPECT_EQ(c.uploadQueue()[1].uploadProgress, -1);
    ASSERT_TRUE(runUntil([&] { return !c.uploading(); }));
    // The unreadable song sits between the two good ones, so songs[1] reaching the card shows that
    // a failure does not hold up the entries behind it.
    ASSERT_EQ(c.uploadQueue().size(), 1u) << "the done ones leave, the failed one stays";
    EXPECT_EQ(c.uploadQueue()[0].state, UploadQueueSong::State::Failed);
    EXPECT_EQ(c.uploadQueue()[0].failure, UploadQueueSong::kUnreadable);
    EXPECT_EQ(ftpMain->board().files.count("/1:/music/" + songs[0].name.toStdString()), 1u);
    EXPECT_EQ(ftpMain->board().files.count("/1:/music/" + songs[1].name.toStdString()), 1u);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), -1) << "before the first percent";
    EXPECT_GT(*std::max_element(progress.begin(), progress.end()), 1) << "the ring follows the board's percent";
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 100);
    c.clearEnded();
    EXPECT_TRUE(c.uploadQueue().empty());
}

TEST_F(LocalSongs, StopAllEmptiesTheWaitingAndEndsTheRunningOne) {
    for (const char* n : {"a", "b", "c"}) writeMp3(dir.filePath(QStringLiteral("up/%1.mp3").arg(n)));
    watch({dir.filePath("up")});
    MusicDeviceController c(player);
    ASSERT_TRUE(scanned(c));
    c.queueSongs(QStringLiteral("/1:/"), c.songs());
    ASSERT_EQ(c.uploadQueue().size(), 3u);
    // Position 2 is a song still waiting, so it simply leaves the queue.
    c.removeWaiting(2);
    EXPECT_EQ(c.uploadQueue().size(), 2u);
    // The running one before its first percent: taken out, its transfer
    // cancelled, and the next one goes.
    ASSERT_EQ(c.uploadQueue()[0].uploadProgress, -1);
    // Both names are read before the removal, which shifts the queue and would make position 0
    // mean another song.
    const QString removed = c.uploadQueue()[0].song.name, next = c.uploadQueue()[1].song.name;
    c.removeWaiting(0);
    ASSERT_EQ(c.uploadQueue().size(), 1u);
    EXPECT_EQ(c.uploadQueue()[0].song.name, next);
    // stopAll has to meet a transfer that is really running. That entry then stays in the queue as
    // Failed with kFtpCancelled, unlike a removed one, which disappears.
    ASSERT_TRUE(runUntil([&] { return c.uploadQueue()[0].state == UploadQueueSong::State::Running; }));
    c.stopAll();
    ASSERT_TRUE(runUntil([&] { return !c.uploading(); }));
    ASSERT_EQ(c.uploadQueue().size(), 1u);
    EXPECT_EQ(c.uploadQueue()[0].state, UploadQueueSong::State::Failed);
    EXPECT_EQ(c.uploadQueue()[0].failure, kFtpCancelled);
    EXPECT_FALSE(ftpMain->board().files.count("/1:/" + removed.toStdString())) << "taken out before the card had it";
}

TEST_F(LocalSongs, AFileTheCardHoldsAsksToReplaceIt) {
    writeMp3(dir.filePath("up/song.mp3"));
    watch({dir.filePath("up")});
    MusicDeviceController c(player);
    ASSERT_TRUE(scanned(c));
    // Put on the card beforehand, so the upload meets "exists". The three bytes also serve as the
    // mark that tells the old file from the new.
    ftpMain->board().files["/1:/song.mp3"] = QByteArray("old");
    int asked = 0;
    bool agree = false;
    // The answer is given within the call itself. agree is captured by reference, so the same
    // handler refuses the first time and consents the second.
    c.askReplace = [&](const UploadQueueSong& entry, std::function<void(bool)> answer) {
        ++asked;
        EXPECT_EQ(entry.song.name, QStringLiteral("song.mp3"));
        answer(agree);
    };
    c.queueSongs(QStringLiteral("/1:"), c.songs());
    ASSERT_TRUE(runUntil([&] { return !c.uploading(); }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(c.uploadQueue().size(), 1u);
    EXPECT_EQ(c.uploadQueue()[0].failure, UploadQueueSong::kExists) << "kept as it was when refused";
    EXPECT_EQ(ftpMain->board().files["/1:/song.mp3"], QByteArray("old"));
    // The refused entry would otherwise stay in the queue, and the empty queue at the end could
    // not show that the second upload succeeded.
    c.clearEnded();
    agree = true;
    c.queueSongs(QStringLiteral("/1:"), c.songs());
    ASSERT_TRUE(runUntil([&] { return !c.uploading(); }));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(c.uploadQueue().empty());
    EXPECT_GT(ftpMain->board().files["/1:/song.mp3"].size(), 3) << "replaced";
}

// Folder names from the card view's dialogs become card paths.
TEST(CardFolderNames, OnlyAPlainNameIsAFolder) {
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("Pop"), true},          {QStringLiteral("آهنگ های شاد"), true},
        {QStringLiteral("v1.2"), true},         {QString(), false},
        {QStringLiteral("a/b"), false},         {QStringLiteral("a\\b"), false},
        {QStringLiteral(".."), false},          {QStringLiteral("x..y"), false},
        {QStringLiteral("tab\there"), false},   {QStringLiteral("line\nbreak"), false},
        {QString(QChar(0x202E)) + "txt", false},  // a direction override
    };
    // A single dot is allowed, as in "v1.2", but two together are refused even inside a name, as
    // in "x..y". Both slashes, control characters, an empty name and U+202E, which reverses how
    // the text is shown, are refused as well.
    for (const auto& [name, ok] : cases) EXPECT_EQ(MusicSdController::validFolderName(name), ok) << name.toStdString();
}
