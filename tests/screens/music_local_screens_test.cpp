// Renders of the music page's "My Storage" tabs (songs with their tags'
// titles, artists and pictures, in selection mode; artists; the watched
// folders; favourites), the upload list (waiting, running at 40 %,
// failed) and the SD card's grid in selection mode, in Persian, English
// and Arabic at a desktop and a phone window.
#include "comm/ftp/ftp.h"
#include "core/storage_manager.h"
#include "peers/lame_mp3.h"
#include "services/managers/service_file_explorer.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_sd_controller.h"
#include "support/music_page_world.h"
#include "support/screen_renders.h"
#include "support/temp_store.h"
#include "support/wait.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/music/music_controllers.h"
#include "ui/music/music_device_view.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <list>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// The picture is painted in memory as a 160 by 160 diagonal gradient from a to b and returned as
// encoded PNG bytes, ready for a tag, so the tests need no image file on disk.
QByteArray coverPng(QColor a, QColor b) {
    QImage img(160, 160, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 160, 160);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    // Painting ends before the image is encoded; otherwise the painter would still be active on
    // img while save() reads it.
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// The file is made in two passes: the bytes of a generated MP3 are written first, then TagLib
// opens the same path and adds the tags. An empty artist or cover leaves that frame out, which
// gives the songs with missing tags. The function returns void because ASSERT_TRUE needs that.
void writeSong(const QString& path, const QString& title, const QString& artist, const QByteArray& cover) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::makeMp3(0.1));
    // Closing flushes the buffered bytes; TagLib opens the path next and could otherwise find an
    // incomplete file.
    f.close();
    TagLib::MPEG::File file(path.toLocal8Bit().constData());
    // The argument true creates an ID3v2 tag when the file has none. Without it the pointer could
    // be null for a freshly generated MP3.
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    // toStdString() yields UTF-8, so the encoding has to be named. TagLib assumes Latin-1 by
    // default, which would garble the Persian and Arabic titles.
    tag->setTitle(TagLib::String(title.toStdString(), TagLib::String::UTF8));
    if (!artist.isEmpty()) tag->setArtist(TagLib::String(artist.toStdString(), TagLib::String::UTF8));
    if (!cover.isEmpty()) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType("image/png");
        frame->setPicture(TagLib::ByteVector(cover.constData(), unsigned(cover.size())));
        // The tag takes ownership of the frame and deletes it, so the bare new above needs no
        // matching delete.
        tag->addFrame(frame);
    }
    // Until this call the tags exist only in memory, and the page's scan reads the file from disk.
    file.save();
}

class MusicLocalScreens : public test::ScreenRenders, public test::MusicPageWorld {
protected:
    // The order matters: the windows' fixture is torn down first, then the leftover transfers are
    // removed, and the world closes last. The loop walks a copy of the transfer list because
    // remove() takes entries out of the original meanwhile.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        // The uploads that never ended go with the world's boards they were sent to.
        for (const auto& d : std::vector<FtpDataPtr>(test::engine().transfers().items()))
            test::engine().transfers().remove(d.get());
        closeWorld();
    }
    // The page in "My Storage" over the language's songs, on tab.
    MusicPlayerPage* local(MyApp& w, int tab) {
        // Each call gets a fresh folder for its songs. The reference stays valid when later
        // renders add more folders, because a std::list does not move its elements, and a
        // QTemporaryDir could not be copied into a new place anyway.
        QTemporaryDir& d = dirs.emplace_back();
        const QString fa[] = {"باران", "کوهستان", "دریا", "شب های تهران", "آواز"};
        const QString en[] = {"Rain", "Mountains", "The sea", "Nights of the city", "Song"};
        const QString ar[] = {"المطر", "الجبال", "البحر", "ليالي المدينة", "أغنية"};
        // The three tables run in parallel, so an index means the same song in each of them. A
        // language other than Persian or English falls to the Arabic table.
        const QString* titles = AppLocalizations::current().language() == Language::Fa   ? fa
                                : AppLocalizations::current().language() == Language::En ? en
                                                                                          : ar;
        const QString artists[] = {inLanguage("شجریان", "Shajarian", "شجريان"), inLanguage("هنرمند", "The artist", "الفنان")};
        // The index spreads the variants: songs 0, 2 and 4 go to folder "0" with a cover, songs 1
        // and 3 to folder "1" without one. Song 4 has no artist. Song 2, for instance, becomes
        // "0/2.mp3" by the first artist, with a gradient from hue 120 to hue 160.
        for (int i = 0; i < 5; ++i)
            writeSong(d.filePath(QStringLiteral("%1/%2.mp3").arg(i % 2).arg(i)), titles[i], i == 4 ? QString() : artists[i % 2],
                      i % 2 == 0 ? coverPng(QColor::fromHsv(i * 60, 160, 200), QColor::fromHsv(i * 60 + 40, 200, 90))
                                 : QByteArray());
        // The value is a JSON array of two paths, the second lying inside the first, so songs 1
        // and 3 are under both watched folders. It is stored before the page is opened below.
        test::engine().store().writeString(QStringLiteral("deviceFolders"),
                                           QString::fromStdString("[\"" + d.path().toStdString() + "\", \"" +
                                                                  (d.path() + "/1").toStdString() + "\"]"));
        logInPlayers();
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ"),
                   inLanguage("حیاط", "Yard", "الفناء")});
        board->setNetworkConnected(true);
        MusicPlayerPage* p = openPage(w);
        p->controller()->changeUsingStorage(UsingStorage::local);
        settleWindow();
        // The page is fetched again after the storage change, so the rest works on what the router
        // shows now and not on the pointer openPage() returned.
        p = qobject_cast<MusicPlayerPage*>(w.router().currentPage());
        MusicDeviceController* c = musicDeviceController(*p->controller());
        // The scan finishes on its own time, so the render waits up to 15 seconds for it. EXPECT
        // is used because this function returns a value, which the ASSERT macros do not allow.
        EXPECT_TRUE(test::waitFor([&] { return !c->scanning(); }, 15000));
        // Tab 0 is taken to be open already. The others are reached by a real click on their
        // button, the way a user gets there.
        if (tab != 0) {
            QToolButton* b = p->tabButtons()[tab];
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
        settleWindow();
        return p;
    }
    // The folders belong to the fixture, so the song files outlive each render and are deleted
    // after TearDown() has run.
    std::list<QTemporaryDir> dirs;
    test::TempStore store;
};

TEST_F(MusicLocalScreens, TheFourTabs) {
    renderAll("music_local", "songs_selected", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        MusicPlayerPage* p = local(w, 0);
        MusicDeviceController* c = musicDeviceController(*p->controller());
        // The two indexes leave song 1 untouched between them, so pressed and unpressed rows can
        // be compared in one picture.
        c->longPressSong(0);
        c->longPressSong(2);
        settleWindow();
    });
    renderAll("music_local", "artists", QStringLiteral("/checkPhone"), [&](MyApp& w) { local(w, 1); });
    renderAll("music_local", "folders", QStringLiteral("/checkPhone"), [&](MyApp& w) { local(w, 2); });
    renderAll("music_local", "favourites", QStringLiteral("/checkPhone"), [&](MyApp& w) { local(w, 3); });
}

// The three states come from one queue: the first song's file is missing and fails, the next one
// runs, and the rest wait. The engine's transfers are shared between the renders, so each starts
// by emptying them.
TEST_F(MusicLocalScreens, TheUploadList) {
    renderAll("music_local", "upload_list", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        // The transfers of the window before never ended (nothing answers here).
        for (const auto& d : std::vector<FtpDataPtr>(test::engine().transfers().items()))
            test::engine().transfers().remove(d.get());
        MusicPlayerPage* p = local(w, 0);
        MusicDeviceController* c = musicDeviceController(*p->controller());
        // This is a copy, so the changed path below reaches the upload queue while the
        // controller's own list keeps the real one.
        std::vector<Song> songs = c->songs();
        songs[0].path = dirs.back().filePath(QStringLiteral("gone.mp3"));  // fails: removed after the scan
        // The target folder must agree with the prefix that the progress loop below looks for, or
        // no transfer would be moved to 40 %.
        c->queueSongs(QStringLiteral("/1:/Music"), songs);
        // The loop below skips transfers without a progress callback, so pending work runs first
        // to let the upload start.
        settleWindow();
        // The board has taken 40 % of the running one (it never answers here).
        for (const auto& d : test::engine().transfers().items())
            if (d->path.startsWith(QStringLiteral("/1:/Music/")) && d->onProgressChanged) d->onProgressChanged(40);
        openDialog<MusicUploadingDialog>(p, *c);
        settleWindow();
    });
}

TEST_F(MusicLocalScreens, TheCardInSelectionMode) {
    renderAll("music_local", "card_selected", QStringLiteral("/checkPhone"), [&](MyApp& w) {
        logInPlayers();
        nameItems({inLanguage("پذیرایی", "Living room", "غرفة المعيشة"), inLanguage("آشپزخانه", "Kitchen", "المطبخ"),
                   inLanguage("حیاط", "Yard", "الفناء")});
        MusicPlayerPage* p = openPage(w);
        p->controller()->changeUsingStorage(UsingStorage::sd);
        settleWindow();
        p = qobject_cast<MusicPlayerPage*>(w.router().currentPage());
        const std::string folder = toStd(inLanguage("آهنگ ها", "Songs", "الأغاني"));
        // A finished listing is handed straight to the file explorer in place of a board's answer.
        // The folder's name is spliced between two raw strings, so the path follows the language;
        // in English it is "/1:/Songs". The name must hold no quotes or backslashes, or the JSON
        // would not parse.
        ServiceFileExplorer::scanPath(Json::parse(R"({"path": "/1:/)" + folder + R"(", "append": 0, "done": 1, "list": [
            {"name": "Pop", "folder": 1}, {"name": "Classic", "folder": 1},
            {"name": "a long name of a song that takes two lines.mp3", "size": 4000},
            {"name": "rain.mp3", "size": 4000}, {"name": "Live.WAV", "size": 3000}, {"name": "night.mp3", "size": 3000}]})"),
                                      *living);
        // The grid has to hold the new listing before the presses below address its entries by
        // index.
        settleWindow();
        MusicSdController* sd = musicSdController(*p->controller());
        // Listed: the two folders, "Live.WAV", then the MP3 files.
        sd->longPress(4);
        // Index 2 is "Live.WAV": the folders take 0 and 1, and the MP3 files start at 3. The press
        // comes after the long press so that it arrives in selection mode.
        sd->press(2);
        settleWindow();
    });
}

}  // namespace
