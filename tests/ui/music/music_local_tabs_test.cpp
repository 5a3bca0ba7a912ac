// The music page's "My Storage" tabs in the program's window, driven by
// clicks, right clicks and keys: the songs of a generated folder (tags read
// by TagLib) as a grid whose columns follow the width; a tap plays from
// that song to the end; a long press and Select all select, Play plays the
// selection, the count ends it, Upload puts the player on its card; the
// artists of the songs; the watched folders (the defaults shown but stored
// only by Default, the folder picker opened and cancelled, then a folder
// chosen, a folder removed); the favourites' text; and the upload list's
// rows: waiting entries with a close button, a failed one saying why, Stop
// all.
#include "support/music_page_world.h"

#include "core/storage_manager.h"
#include "peers/lame_mp3.h"
#include "services/music/music_device_controller.h"
#include "support/fake_login.h"
#include "support/temp_store.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_device_view.h"
#include "ui/music/music_sd_view.h"
#include "support/world.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

using namespace mahal;

namespace {

void writeSong(const QString& path, const char* title, const char* artist) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::makeMp3(0.1));
    f.close();
    if (!title && !artist) return;
    TagLib::MPEG::File file(path.toLocal8Bit().constData());
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    if (title) tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
    if (artist) tag->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    file.save();
}

class LocalTabs : public ::testing::Test, public test::MusicPageWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Five songs, tagged or not, in nested folders; what is not a song
        // is left out (tested with the scan itself).
        writeSong(dir.filePath("a/1.mp3"), "Alpha", "Sun");
        writeSong(dir.filePath("a/b/2.mp3"), "Beta", "Moon");
        writeSong(dir.filePath("c/3.mp3"), "Gamma", "Sun");
        writeSong(dir.filePath("c/my.song.v4.mp3"), nullptr, nullptr);
        writeSong(dir.filePath("5.mp3"), "Epsilon", nullptr);
        writeSong(dir.filePath("LOUD.MP3"), "Loud", "Sun");
        logInPlayers();
        board->setNetworkConnected(true);
    }
    void TearDown() override {
        app.reset();
        closeWorld();
    }
    void watchTheTree() {
        test::engine().store().writeString(QStringLiteral("deviceFolders"),
                                           QString::fromStdString("[\"" + dir.path().toStdString() + "\"]"));
    }
    void openWindow(QSize size) {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [](const QUrl&) {};
        app = std::make_unique<MyApp>(o);
        app->resize(size);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    // The page in "My Storage" on tab, the scan done.
    MusicDeviceTab* open(int tab, QSize size = {1024, 700}) {
        openWindow(size);
        page = MusicPageWorld::openPage(*app);
        if (!page) return nullptr;
        page->controller()->changeUsingStorage(UsingStorage::local);
        settleWindow();
        page = qobject_cast<MusicPlayerPage*>(app->router().currentPage());
        library = musicDeviceController(*page->controller());
        EXPECT_TRUE(test::waitFor([&] { return !library->scanning(); }, 15000));
        if (tab != 0) click(page->tabButtons()[tab]);
        settleWindow();
        return shownTab();
    }
    MusicDeviceTab* shownTab() const {
        for (auto* t : page->modeView()->findChildren<MusicDeviceTab*>())
            if (t->isVisible()) return t;
        return nullptr;
    }
    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = {}) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, button, {}, at.isNull() ? w->rect().center() : at);
        settleWindow();
    }
    void tapSong(MusicDeviceTab* tab, int row, Qt::MouseButton button = Qt::LeftButton) {
        click(tab->grid()->viewport(), button, tab->grid()->tileRect(row).center());
    }
    int rowOf(MusicDeviceTab* tab, const QString& title) const {
        for (int i = 0; i < tab->grid()->tiles()->rowCount(); ++i)
            if (tab->grid()->tiles()->tile(i).title == title) return i;
        return -1;
    }
    QStringList playList() const {
        QStringList out;
        for (const auto& s : living->playingSongs) out << s.song.name;
        return out;
    }

    QTemporaryDir dir;
    TempStore store;
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
    MusicPlayerPage* page = nullptr;
    MusicDeviceController* library = nullptr;
};

TEST_F(LocalTabs, SongsPlayFromTheTappedOneAndTheSelectionPlaysOrGoesToTheCard) {
    watchTheTree();
    MusicDeviceTab* tab = open(0);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->grid()->tiles()->rowCount(), 5);
    EXPECT_EQ(tab->grid()->columns(), (tab->grid()->viewport()->width() + 199) / 200);
    EXPECT_GE(tab->grid()->columns(), 5);
    const int gamma = rowOf(tab, QStringLiteral("Gamma"));
    ASSERT_GE(gamma, 0);
    EXPECT_EQ(tab->grid()->tiles()->tile(gamma).subtitle, QStringLiteral("Sun"));
    EXPECT_GE(rowOf(tab, QStringLiteral("my.song.v4.mp3")), 0) << "named by its file until its tags give a title";
    EXPECT_LT(rowOf(tab, QStringLiteral("Loud")), 0) << "a capital ending is not this computer's song";

    // A tap plays from that song to the end of the list.
    tapSong(tab, 2);
    QStringList expected;
    for (std::size_t i = 2; i < library->songs().size(); ++i) expected << library->songs()[i].name;
    EXPECT_EQ(playList(), expected);
    tapSong(tab, 4);
    EXPECT_EQ(playList(), QStringList{library->songs()[4].name});

    // A long press selects; the bar offers Upload, Play and the count.
    EXPECT_EQ(tab->action(QStringLiteral("uploadButton")), nullptr);
    tapSong(tab, 1, Qt::RightButton);
    EXPECT_TRUE(library->selectMode());
    EXPECT_TRUE(tab->grid()->tiles()->tile(1).selected);
    ASSERT_NE(tab->action(QStringLiteral("musicSelectionCount")), nullptr);
    EXPECT_EQ(tab->action(QStringLiteral("musicSelectionCount"))->text(), QStringLiteral("1"));
    tapSong(tab, 3);  // a tap in selection mode selects, plays nothing
    EXPECT_EQ(library->selectedCount(), 2);
    EXPECT_EQ(playList(), QStringList{library->songs()[4].name});
    click(tab->action(QStringLiteral("playSelectedButton")));
    EXPECT_EQ(playList(), (QStringList{library->songs()[1].name, library->songs()[3].name}));

    // Deselecting the last ends selection mode and its buttons.
    tapSong(tab, 1);
    tapSong(tab, 3);
    EXPECT_FALSE(library->selectMode());
    EXPECT_EQ(tab->action(QStringLiteral("uploadButton")), nullptr);

    click(tab->action(QStringLiteral("selectAllButton")));
    EXPECT_EQ(library->selectedCount(), 5);
    EXPECT_EQ(tab->action(QStringLiteral("musicSelectionCount"))->text(), QStringLiteral("5"));
    click(tab->action(QStringLiteral("musicSelectionCount")));
    EXPECT_EQ(library->selectedCount(), 0);

    // Upload: the player on its card, the selection kept for the paste.
    tapSong(tab, 0, Qt::RightButton);
    click(tab->action(QStringLiteral("uploadButton")));
    EXPECT_EQ(living->usingStorage, UsingStorage::sd);
    page = qobject_cast<MusicPlayerPage*>(app->router().currentPage());
    auto* sd = page->modeView()->findChild<MusicSDView*>();
    if (!sd) sd = qobject_cast<MusicSDView*>(page->modeView());
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(library->selectedCount(), 1);
    EXPECT_NE(sd->action(QStringLiteral("pasteButton")), nullptr) << "the card view offers the paste";
}

TEST_F(LocalTabs, ThePhoneGridHasFewerColumnsAndArtistsAreTheFirstSongOfEach) {
    watchTheTree();
    MusicDeviceTab* tab = open(1, {480, 800});
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->kind(), MusicDeviceTab::Kind::Artists);
    QStringList names;
    for (int i = 0; i < tab->grid()->tiles()->rowCount(); ++i) names << tab->grid()->tiles()->tile(i).title;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Moon", "Sun"})) << "songs without an artist are left out";
    EXPECT_EQ(tab->grid()->columns(), (tab->grid()->viewport()->width() + 199) / 200);
    EXPECT_LE(tab->grid()->columns(), 3);
    click(page->tabButtons()[3]);
    MusicDeviceTab* favourites = shownTab();
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(favourites->emptyText()->text(), QStringLiteral("مورد علاقه های من"));
}

TEST_F(LocalTabs, TheFoldersShowTheDefaultsTheyAreStoredByDefaultAndThePickerAddsOne) {
    MusicDeviceTab* tab = open(2);
    ASSERT_NE(tab, nullptr);
    tab = shownTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->kind(), MusicDeviceTab::Kind::Folders);
    ASSERT_EQ(tab->folderRows().size(), 2);
    EXPECT_EQ(tab->folderRows()[0]->findChild<QLabel*>(QStringLiteral("deviceFolderPath"))->text(),
              MusicDeviceController::defaultFolders()[0]);
    EXPECT_TRUE(test::engine().store().readString(QStringLiteral("deviceFolders")).isEmpty()) << "shown, not stored";
    EXPECT_EQ(tab->folderColumns(), (tab->width() - 20 + 399) / 400);

    click(tab->action(QStringLiteral("defaultFoldersButton")));
    EXPECT_FALSE(test::engine().store().readString(QStringLiteral("deviceFolders")).isEmpty());

    // The picker, cancelled: nothing changes.
    click(tab->action(QStringLiteral("addFolderButton")));
    QFileDialog* picker = tab->folderPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    auto* buttons = picker->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    click(buttons->button(QDialogButtonBox::Cancel));
    EXPECT_FALSE(tab->folderPicker() && tab->folderPicker()->isVisible());
    EXPECT_EQ(library->folders().size(), 2);

    // Again, a folder typed and chosen: appended and scanned.
    click(tab->action(QStringLiteral("addFolderButton")));
    picker = tab->folderPicker();
    ASSERT_NE(picker, nullptr);
    auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(dir.path());
    QTest::keyClick(name, Qt::Key_Return);
    settleWindow();
    ASSERT_TRUE(test::waitFor([&] { return library->folders().size() == 3; }, 5000));
    EXPECT_EQ(QDir(library->folders()[2]).canonicalPath(), QDir(dir.path()).canonicalPath());
    ASSERT_TRUE(test::waitFor([&] { return !library->scanning() && library->songs().size() == 5; }, 15000));
    ASSERT_EQ(tab->folderRows().size(), 3);

    // A row's delete button removes that folder.
    click(tab->folderRows()[0]->findChild<QPushButton*>(QStringLiteral("deleteFolderButton")));
    EXPECT_EQ(library->folders().size(), 2);
    EXPECT_EQ(tab->folderRows().size(), 2);
}

TEST_F(LocalTabs, TheUploadListShowsWaitingAndFailedEntriesAndStopAllEmptiesIt) {
    watchTheTree();
    MusicDeviceTab* tab = open(0);
    ASSERT_NE(tab, nullptr);
    // No file transfer in this window: the first entry fails at once, the
    // others wait behind it until the queue moves on.
    std::vector<Song> songs(library->songs().begin(), library->songs().begin() + 3);
    songs[0].path = dir.filePath("gone.mp3");  // removed after the scan
    library->queueSongs(QStringLiteral("/1:/A"), songs);
    EXPECT_TRUE(app->context().musicUploads->uploading());
    settleWindow();
    // The page's indicator opens the list of its own queue.
    ASSERT_NE(page->uploadIndicator(), nullptr);
    ASSERT_TRUE(page->uploadIndicator()->isVisible());
    click(page->uploadIndicator());
    auto* dialog = dynamic_cast<MusicUploadingDialog*>(app->dialogs().top());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->rows().size(), 3u);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("لیست آپلود"));
    EXPECT_EQ(dialog->stopAllButton()->text(), QStringLiteral("توقف همه"));
    const auto& queue = library->uploadQueue();
    ASSERT_EQ(queue.size(), 3u);
    int waiting = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        SCOPED_TRACE(queue[i].song.name.toStdString());
        if (queue[i].song.path == songs[0].path) {
            ASSERT_NE(dialog->rows()[i].failure, nullptr) << "an unreadable file fails without a send";
            EXPECT_EQ(dialog->rows()[i].failure->text(), QStringLiteral("ارسال نشد: فایل خوانده نشد"));
            EXPECT_NE(dialog->rows()[i].close, nullptr);
        } else if (queue[i].state == UploadQueueSong::State::Waiting) {
            ++waiting;
            EXPECT_NE(dialog->rows()[i].close, nullptr);
            EXPECT_EQ(dialog->rows()[i].ring, nullptr) << "no ring before the first percent";
        }
    }
    EXPECT_GE(waiting, 1);
    // A waiting entry's close button takes it out.
    ASSERT_EQ(library->uploadQueue().back().state, UploadQueueSong::State::Waiting);
    const QString last = library->uploadQueue().back().song.name;
    click(dialog->rows()[2].close);
    EXPECT_EQ(library->uploadQueue().size(), 2u);
    for (const auto& e : library->uploadQueue()) EXPECT_NE(e.song.name, last);
    click(dialog->stopAllButton());
    ASSERT_TRUE(test::waitFor([&] { return !library->uploading(); }, 5000));
    EXPECT_FALSE(app->context().musicUploads->uploading()) << "the page's indicator goes";
    for (const auto& e : library->uploadQueue()) EXPECT_EQ(e.state, UploadQueueSong::State::Failed);
    EXPECT_FALSE(page->uploadIndicator() && page->uploadIndicator()->isVisible());
}

}  // namespace
