// The SD-card view against the board peer's card, on the local road and
// through the broker, driven by clicks, right clicks and keys: listings in
// several pages shown folders first, Back absent at the root, folders
// opened; the selection rules for MP3 and WAV files; a cut pasted in
// another folder ("/moveFiles" with its keys in order, carried out by the
// board); files deleted ("/deleteFiles"); new folder, rename and delete
// folder with their bodies and the listing that follows (no "//" after a
// rename); a card file played as source 1 with the listing as its list;
// refused folder names sending nothing; local songs pasted into the shown
// folder and stored by the board on its card.
#include "ui/items/items_on_both_roads.h"

#include "app/broker_road.h"
#include "app/file_transfer_wiring.h"
#include "comm/ftp/ftp_roads.h"
#include "core/storage_manager.h"
#include "model/items/music_player/music_player.h"
#include "peers/board_card.h"
#include "peers/board_microphone.h"
#include "peers/board_music.h"
#include "peers/board_peer_ftp.h"
#include "peers/lame_mp3.h"
#include "services/music/music_device_controller.h"
#include "services/music/music_sd_controller.h"
#include "services/user_messages.h"
#include "support/temp_store.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/music/music_device_view.h"
#include "ui/music/music_sd_view.h"
#include "support/world.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <mutex>

namespace mahal::test {
namespace {

using Json = nlohmann::ordered_json;

// Fixture run once for Road::Local and once for Road::Broker. Either way the app's file transfers
// end in an FtpBoard joined to peerA's logic, so the tests read results through card() for the
// card and its commands, and through stored() for the files as they arrived, without asking which
// road is in use.
class CardOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so its failure has
        // to be checked here before peerA and manager are used.
        if (HasFatalFailure()) return;
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 141, QStringLiteral("Living"));
        ASSERT_TRUE(living);
        living->on = 1;
        // With two entries a page, the five root entries need three pages (2 + 2 + 1), so joining
        // pages is exercised. notes.txt makes /1:/A hold three files on the card while the view is
        // expected to show two.
        peerA->logic()->withCard([](BoardCard& c) {
            c.pageSize = 2;
            for (const char* f : {"/1:/A", "/1:/B", "/1:/Zed"}) c.addFolder(f);
            c.addFile("/1:/A/one.mp3", 4000);
            c.addFile("/1:/A/two.WAV", 3000);
            c.addFile("/1:/A/notes.txt", 10);
            c.addFile("/1:/top.mp3", 5000);
            c.addFile("/1:/b.wav", 2000);
        });
        if (GetParam() == Road::Local) {
            auto* ftp = new BoardPeerFtp(*peerA);  // owned by the peer
            // Points into the BoardPeerFtp object and owns nothing. Being non-null, it is also
            // what makes stored() read this board instead of the broker one.
            local = &ftp->board();
            keepCardFiles(*local, peerA->logic());
            syncCardFiles(*local, *peerA->logic());
            test::engine().installFileTransfer(*manager);
        } else {
            FtpBoardConfig fc;
            fc.window = 4;
            // The board is given the key made from the peer's own configured key text, so the two
            // work with the same key.
            broker = std::make_unique<FtpBoard>(BrokerBoardPeer::keyBytes(peerA->config().keyText), fc);
            // The user is dereferenced here, before logIn() below, so the base SetUp must already
            // have left one. The topic is built once and copied into the lambda; a later change of
            // user would not alter it.
            const QString topic = QString::fromLatin1(kUidA) + QStringLiteral("/Users/") +
                                  QString::number(test::engine().auth().user()->id);
            // The board's two outputs go different ways: file frames are sent raw on the user's
            // topic, while commands go out as group 3 frames carrying a command number and a JSON
            // body.
            broker->sendFrame = [this, topic](const QByteArray& f) { brokerPeer->sendRaw(topic, f); };
            broker->sendCommand = [this](std::uint8_t cmd, const Json& body) { brokerPeer->sendFrame(3, cmd, body); };
            keepCardFiles(*broker, peerA->logic());
            syncCardFiles(*broker, *peerA->logic());
            // Frames of other groups are dropped, so the board sees just the group it also sends
            // its commands in. The lock is the one stored() takes, which keeps a test from reading
            // the files while a frame is being applied.
            brokerPeer->setOnFrame([this](const BrokerBoardPeer::Frame& f) {
                if (f.group() != 3) return;
                std::lock_guard<std::mutex> lock(m);
                broker->receive(f.boardFrame);
            });
            test::engine().installFileTransfer(*manager, &test::engine().broker());
        }
        // Login comes last, when the card is filled and the file transfer is installed, so nothing
        // that follows from it meets a half-built board.
        logIn();
    }
    // Objects go before what they were built from: the view was given the host's page and the
    // controller, and the controller may hold the library through setLibrary(). Changing the order
    // could leave one of them with a pointer to something already destroyed.
    void TearDown() override {
        view.reset();
        host.reset();
        sd.reset();
        library.reset();
        // The callback uses broker and m, which are members of this class and are destroyed before
        // those of the base, so it is detached while both still exist. There is no broker peer to
        // detach on the local road.
        if (brokerPeer) brokerPeer->setOnFrame({});
        test::engine().transfers().uninstallFileTransfer();
        living.reset();
        ItemsOnBothRoads::TearDown();
    }

    // The card, and the card commands the board answered, under its lock.
    template <class F>
    auto card(F&& f) {
        using R = decltype(f(std::declval<BoardCard&>()));
        // The result is default constructed and then assigned inside withCard, so f must return a
        // default-constructible value and cannot return void. Callers get their own copy, which
        // they can examine after the lock is released.
        R out{};
        peerA->logic()->withCard([&](BoardCard& c) { out = f(c); });
        return out;
    }
    // Returns the bodies of one command number in the order the board recorded them, so back() is
    // the latest. The tests look up 6 for listings, 12 for a new folder, 13 for a rename and 14
    // for a folder deletion.
    std::vector<Json> heard(int command) {
        return card([command](BoardCard& c) {
            std::vector<Json> out;
            for (const Json& h : c.heard)
                if (h["command"] == command) out.push_back(h["body"]);
            return out;
        });
    }
    // Copies the file out under the lock. A missing path and an empty file both give an empty
    // array, so a caller waiting for a file has to wait for content.
    QByteArray stored(const std::string& path) {
        std::lock_guard<std::mutex> lock(m);
        FtpBoard* b = local ? local : broker.get();
        return b->files.count(path) ? b->files[path] : QByteArray();
    }
    // Cuts the text after its last closing brace, since bytes may follow the JSON in a stored
    // file. Json is the ordered variant, so the keys come out as they were written and a
    // comparison also checks their order; plain nlohmann::json would sort them.
    static std::vector<std::string> keysOf(const QByteArray& file) {
        const Json j = Json::parse(file.left(file.lastIndexOf('}') + 1).toStdString());
        std::vector<std::string> out;
        for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
        return out;
    }

    void openView() {
        host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
        sd = std::make_unique<MusicSdController>(living);
        // Needs the host and the controller to exist already. The view is then stretched over the
        // page, so the tiles have real rectangles for tapTile() to click.
        view = std::make_unique<MusicSDView>(mahal::test::engine().messages(), *sd, host->page());
        view->setGeometry(host->page()->rect());
        view->show();
        DialogHost::settle();
    }
    // Waits until the model and the grid agree. The path alone is not enough, as pages arrive one
    // after another (2, 4, then 5 entries at the root), and the count alone could match the folder
    // shown before. The count is that of the entries shown, after unsuitable files are left out.
    bool listed(const QString& path, std::size_t entries) {
        return waitFor([&] {
            DialogHost::settle();
            return living->sdPath == path && living->sdListPath == path && living->sdFiles.size() == entries &&
                   view->grid()->tiles()->rowCount() == int(entries);
        }, 15000);
    }
    QStringList titles() const {
        QStringList out;
        for (int i = 0; i < view->grid()->tiles()->rowCount(); ++i) out << view->grid()->tiles()->tile(i).title;
        return out;
    }
    // Gives -1 when no tile has exactly this title, case included; tapTile() turns that into a
    // failure.
    int rowOf(const QString& title) const { return int(titles().indexOf(title)); }
    // The click goes to the viewport, where a scroll area takes its mouse events, at the centre of
    // the tile. The right button stands for a long press. A failed assertion here leaves this
    // helper, not the test that called it.
    void tapTile(const QString& title, Qt::MouseButton button = Qt::LeftButton) {
        const int row = rowOf(title);
        ASSERT_GE(row, 0) << title.toStdString();
        QTest::mouseClick(view->grid()->viewport(), button, {}, view->grid()->tileRect(row).center());
        DialogHost::settle();
    }
    // The button is looked up anew for each press, because which actions exist changes with the
    // folder and the selection. A null action is how the tests recognise a button that is not
    // offered.
    void press(const char* action) {
        QPushButton* b = view->action(QString::fromLatin1(action));
        ASSERT_NE(b, nullptr) << action;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        DialogHost::settle();
    }
    // Settles first so that a dialog just opened or closed is reflected in the stack. Null means
    // either no dialog or one of another type, so callers check the result before using it.
    template <class D>
    D* top() {
        DialogHost::settle();
        return dynamic_cast<D*>(host->stack().top());
    }
    void answer(const QString& text) {
        auto* r = top<RenameDialog>();
        ASSERT_NE(r, nullptr);
        // Selecting everything makes the typed text replace a prefilled name: renaming C to D
        // would otherwise leave both letters in the field.
        r->nameController()->selectAll();
        typeText(r->nameController(), text);
        QTest::keyClick(r->nameController(), Qt::Key_Return);
        DialogHost::settle();
    }

    std::shared_ptr<MusicPlayer> living;
    // Null on the broker road.
    FtpBoard* local = nullptr;
    // Null on the local road, where the board belongs to the peer instead.
    std::unique_ptr<FtpBoard> broker;
    // Guards the broker board's files between the frame callback and stored().
    std::mutex m;
    TempStore store;
    std::unique_ptr<DialogHost> host;
    std::unique_ptr<MusicSdController> sd;
    std::unique_ptr<MusicSDView> view;
    // Made by the tests that use songs of this device; it stays null in the others.
    std::unique_ptr<MusicDeviceController> library;
};

TEST_P(CardOnBothRoads, ListsOpensSelectsCutsAndPastesAndPlays) {
    if (HasFatalFailure()) return;
    openView();
    // The root in three pages, folders first, the text file left out.
    ASSERT_TRUE(listed(QStringLiteral("/1:"), 5));
    EXPECT_EQ(titles(), (QStringList{"A", "B", "Zed", "b.wav", "top.mp3"}));
    EXPECT_EQ(view->action(QStringLiteral("backButton")), nullptr) << "no Back at the root";
    EXPECT_NE(view->action(QStringLiteral("newFolderButton")), nullptr);
    EXPECT_NE(view->action(QStringLiteral("selectAllButton")), nullptr);
    EXPECT_EQ(view->action(QStringLiteral("pasteButton")), nullptr);

    // A card file plays as source 1, the listing's files as its list.
    tapTile(QStringLiteral("top.mp3"));
    // Play commands are found among the bodies recorded by the peer's microphone part. The default
    // of 0 lets a body without a source be passed over instead of throwing, so the wait goes on
    // until the last one names source 1.
    ASSERT_TRUE(waitFor([&] {
        std::vector<Json> b;
        peerA->logic()->withMicrophone([&](BoardMicrophone& mic) { b = mic.bodies; });
        return !b.empty() && b.back().value("source", 0) == 1;
    }, 15000));
    Json play;
    peerA->logic()->withMicrophone([&](BoardMicrophone& mic) { play = mic.bodies.back(); });
    EXPECT_EQ(play["path"], "/1:/top.mp3");
    // The folder is sent with a closing slash, though the listing knows the same place as "/1:".
    EXPECT_EQ(play["dir"], "/1:/");

    tapTile(QStringLiteral("A"));
    ASSERT_TRUE(listed(QStringLiteral("/1:/A"), 2));
    EXPECT_EQ(titles(), (QStringList{"one.mp3", "two.WAV"}));
    ASSERT_NE(view->action(QStringLiteral("backButton")), nullptr);

    // A long press selects an MP3 file, never a WAV one; a tap in selection
    // mode selects the WAV.
    tapTile(QStringLiteral("two.WAV"), Qt::RightButton);
    EXPECT_EQ(sd->selectedCount(), 0);
    tapTile(QStringLiteral("one.mp3"), Qt::RightButton);
    EXPECT_TRUE(sd->selectMode());
    EXPECT_EQ(sd->selectedCount(), 1);
    EXPECT_EQ(view->action(QStringLiteral("selectAllButton")), nullptr) << "not while some are selected";
    EXPECT_EQ(view->action(QStringLiteral("newFolderButton")), nullptr);
    tapTile(QStringLiteral("two.WAV"));
    EXPECT_EQ(sd->selectedCount(), 2);
    EXPECT_EQ(view->action(QStringLiteral("musicSelectionCount"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(view->grid()->tiles()->tile(rowOf("two.WAV")).selected);

    press("cutButton");
    EXPECT_FALSE(sd->selectMode());
    // The source folder is fixed at the moment of the cut, with its closing slash. That is why the
    // view can move to another folder before the paste without changing what is moved.
    EXPECT_EQ(sd->moveCommand().src, QStringLiteral("/1:/A/"));
    EXPECT_EQ(sd->moveCommand().files, (QStringList{"one.mp3", "two.WAV"}));
    ASSERT_NE(view->action(QStringLiteral("pasteButton")), nullptr);

    // Back to the root, into B, paste: the board moves them.
    press("backButton");
    ASSERT_TRUE(listed(QStringLiteral("/1:"), 5));
    tapTile(QStringLiteral("B"));
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 0));
    EXPECT_NE(view->action(QStringLiteral("pasteButton")), nullptr) << "the cut lives across folders";
    press("pasteButton");
    EXPECT_EQ(view->action(QStringLiteral("pasteButton")), nullptr) << "the cut is used up";
    ASSERT_TRUE(waitFor([&] { return card([](BoardCard& c) { return c.done.size(); }) == 2; }, 15000));
    EXPECT_EQ(card([](BoardCard& c) { return c.done; }),
              (std::vector<std::string>{"moved /1:/A/one.mp3 -> /1:/B/one.mp3", "moved /1:/A/two.WAV -> /1:/B/two.WAV"}));
    // The order file is still in the board's store after the moves are done, so it can be read
    // back here.
    const QByteArray move = stored("/moveFiles");
    EXPECT_EQ(keysOf(move), (std::vector<std::string>{"dest", "src", "path", "files", "r", "tick", "user"}));
    const Json moved = Json::parse(move.left(move.lastIndexOf('}') + 1).toStdString());
    EXPECT_EQ(moved["dest"], "/1:/B/");
    EXPECT_EQ(moved["src"], "/1:/A/");
    EXPECT_EQ(moved["path"], "");
    // The user refreshes to see them.
    press("refreshButton");
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 2));

    // Select all takes the MP3 and WAV files; Delete asks, then the board
    // deletes them.
    press("selectAllButton");
    EXPECT_EQ(sd->selectedCount(), 2);
    press("deleteButton");
    auto* ask = top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->question()->text(), QStringLiteral("Are you sure to delete?"));
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton, {}, ask->confirmButton()->rect().center());
    // The list of finished work keeps growing: two moves earlier and two deletions now make 4.
    ASSERT_TRUE(waitFor([&] { return card([](BoardCard& c) { return c.done.size(); }) == 4; }, 15000));
    EXPECT_EQ(card([](BoardCard& c) { return c.files.count("/1:/B/one.mp3") + c.files.count("/1:/B/two.WAV"); }), 0u);
    const QByteArray deletion = stored("/deleteFiles");
    EXPECT_EQ(keysOf(deletion), (std::vector<std::string>{"path", "files", "r", "tick", "user"}));
    EXPECT_EQ(Json::parse(deletion.left(deletion.lastIndexOf('}') + 1).toStdString())["path"], "/1:/B/");
    EXPECT_EQ(sd->selectedCount(), 2) << "the selection stays until the next listing";
}

TEST_P(CardOnBothRoads, MakesRenamesAndDeletesFoldersAndListsWhatFollows) {
    if (HasFatalFailure()) return;
    openView();
    ASSERT_TRUE(listed(QStringLiteral("/1:"), 5));
    tapTile(QStringLiteral("B"));
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 0));

    // Names that would be other paths are refused: nothing is sent.
    std::vector<QString> messages;
    // Returning true reports the message as taken. The texts are collected so that the refusals
    // below can be counted, one for each bad name.
    mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& text) {
        messages.push_back(text);
        return true;
    });
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b")}) {
        press("newFolderButton");
        answer(bad);
    }
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_TRUE(heard(12).empty());
    press("newFolderButton");
    answer(QString());  // an empty name sends nothing, says nothing
    EXPECT_EQ(messages.size(), 3u);

    press("newFolderButton");
    answer(QStringLiteral("C"));
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 1)) << "the board's answer lists the folder again";
    EXPECT_EQ(titles(), QStringList{"C"});
    // A single command in total also proves that the three refused names and the empty one sent
    // nothing, even late.
    ASSERT_EQ(heard(12).size(), 1u);
    // A new folder is sent as its parent, its name and a closing slash, unlike the rename and
    // delete bodies below, whose full paths have none.
    EXPECT_EQ(heard(12)[0]["path"], "/1:/B/C/");

    // Rename from the folder's long press.
    tapTile(QStringLiteral("C"), Qt::RightButton);
    auto* folder = top<MusicSdFolderDialog>();
    ASSERT_NE(folder, nullptr);
    QTest::mouseClick(folder->renameButton(), Qt::LeftButton, {}, folder->renameButton()->rect().center());
    ASSERT_NE(top<RenameDialog>(), nullptr);
    EXPECT_EQ(top<RenameDialog>()->nameController()->text(), QStringLiteral("C"));
    answer(QStringLiteral("D"));
    // listed() would not do here: the folder has one entry both before and after the rename, so it
    // would succeed at once on the old listing. The title is what changes.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return titles() == QStringList{"D"};
    }, 15000));
    EXPECT_EQ(host->stack().depth(), 0) << "the folder's dialog closes";
    ASSERT_EQ(heard(13).size(), 1u);
    EXPECT_EQ(heard(13)[0]["path"], "/1:/B/");
    EXPECT_EQ(heard(13)[0]["old_name"], "/1:/B/C");
    EXPECT_EQ(heard(13)[0]["new_name"], "/1:/B/D");
    EXPECT_EQ(heard(6).back()["path"], "/1:/B") << "listed without its closing slash";
    EXPECT_EQ(living->sdFiles[0].path, QStringLiteral("/1:/B/D"));

    // Delete from the folder's long press, after the question.
    tapTile(QStringLiteral("D"), Qt::RightButton);
    // The first folder dialog closed after the rename, so the pointer has to be fetched again for
    // the new one.
    folder = top<MusicSdFolderDialog>();
    ASSERT_NE(folder, nullptr);
    QTest::mouseClick(folder->deleteButton(), Qt::LeftButton, {}, folder->deleteButton()->rect().center());
    auto* ask = top<ConfirmationDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton, {}, ask->confirmButton()->rect().center());
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 0));
    ASSERT_EQ(heard(14).size(), 1u);
    EXPECT_EQ(heard(14)[0]["path"], "/1:/B/D");
    EXPECT_EQ(heard(14)[0]["dir"], "/1:/B/D");
    EXPECT_FALSE(card([](BoardCard& c) { return c.folders.count("/1:/B/D") > 0; }));
    mahal::test::engine().messages().setSnackbarSink({});
}

TEST_P(CardOnBothRoads, LocalSongsPastedIntoTheShownFolderGoToTheCard) {
    if (HasFatalFailure()) return;
    QTemporaryDir dir;
    std::map<QString, QByteArray> bytes;
    for (const char* name : {"first.mp3", "second.mp3", "third.mp3"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These songs are ten times the length argument used in the playing test. The checks
        // further down need the queue to be still running while the view changes folder and pastes
        // again.
        bytes[QString::fromLatin1(name)] = makeMp3(3.0);
        f.write(bytes[QString::fromLatin1(name)]);
    }
    // Written before the controller is made, so that its scan finds the temporary folder. The
    // value is a JSON array of paths in text form, here with one element.
    test::engine().store().writeString(QStringLiteral("deviceFolders"),
                                       QString::fromStdString("[\"" + dir.path().toStdString() + "\"]"));
    library = std::make_unique<MusicDeviceController>(living);
    ASSERT_TRUE(waitFor([&] { return !library->scanning() && library->songs().size() == 3; }, 15000));
    openView();
    // Joins the two controllers: from here on, songs selected in the library can be pasted into
    // the folder the card view shows. With nothing selected yet, the paste button must still be
    // absent.
    sd->setLibrary(library.get());
    ASSERT_TRUE(listed(QStringLiteral("/1:"), 5));
    EXPECT_EQ(view->action(QStringLiteral("pasteButton")), nullptr);
    library->selectAll();
    DialogHost::settle();
    tapTile(QStringLiteral("Zed"));
    ASSERT_TRUE(listed(QStringLiteral("/1:/Zed"), 0));
    press("pasteButton");
    EXPECT_EQ(library->selectedCount(), 0) << "the pasted songs are no longer selected";
    EXPECT_EQ(view->action(QStringLiteral("pasteButton")), nullptr);
    ASSERT_EQ(library->uploadQueue().size(), 3u);
    // The target is the folder shown when the paste was pressed, stored with each entry, so later
    // navigation does not redirect the upload.
    EXPECT_EQ(library->uploadQueue()[0].targetFolder, QStringLiteral("/1:/Zed/"));

    // The upload list: close buttons until the board has taken a percent
    // of the first, whose button then becomes its ring.
    auto* list = openDialog<MusicUploadingDialog>(view.get(), *library);
    DialogHost::settle();
    ASSERT_EQ(list->rows().size(), 3u);
    for (const auto& r : list->rows()) EXPECT_NE(r.close, nullptr);
    // The rows change while the queue moves, so they are read again on each try and checked for
    // emptiness before the first is used.
    ASSERT_TRUE(waitFor([&] { return !list->rows().empty() && list->rows()[0].ring != nullptr; }, 15000));
    EXPECT_GT(list->rows()[0].ring->value(), 0.0);
    ASSERT_EQ(list->rows().size(), 3u);
    EXPECT_NE(list->rows()[2].close, nullptr) << "the last still waits";

    // A paste while the queue runs only appends. The board goes on taking
    // files meanwhile, so what stood in the queue before the paste is
    // compared with what stands before the new entry after it: the same
    // entries in the same order, less any the board finished in between.
    library->longPressSong(0);
    press("backButton");
    ASSERT_TRUE(listed(QStringLiteral("/1:"), 5));
    tapTile(QStringLiteral("B"));
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 0));
    // Reduces the queue to name and target folder, a copy that stays comparable while the live
    // queue goes on changing.
    const auto entries = [&] {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& e : library->uploadQueue()) out.emplace_back(e.song.name, e.targetFolder);
        return out;
    };
    const auto before = entries();
    ASSERT_FALSE(before.empty()) << "the queue still runs";
    press("pasteButton");
    const auto after = entries();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().second, QStringLiteral("/1:/B/")) << "the pasted song goes last";
    const std::vector<std::pair<QString, QString>> kept(after.begin(), after.end() - 1);
    ASSERT_LE(kept.size(), before.size());
    // Finished entries leave from the front, so what is kept must equal the tail of the earlier
    // queue. For example, with s1, s2, s3 before and s1 finishing during the paste, the queue
    // after is s2, s3 and the new one; kept is s2, s3 and is compared from the second entry of
    // before.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), before.end() - std::ptrdiff_t(kept.size())))
        << "the entries before it keep their order, the running one first";

    ASSERT_TRUE(waitFor([&] { return !library->uploading(); }, 60000));
    EXPECT_TRUE(library->uploadQueue().empty());
    EXPECT_EQ(list->rows().size(), 0u);
    // The stored copy of an uploaded song has one zero byte after its data, which the comparison
    // has to add.
    for (const auto& [name, data] : bytes) EXPECT_EQ(stored("/1:/Zed/" + name.toStdString()), data + QByteArray(1, '\0'));
    // The song selected by the long press, looked for in the second folder; its first upload went
    // to Zed.
    const std::string again = "/1:/B/" + library->songs()[0].name.toStdString();
    EXPECT_EQ(card([&](BoardCard& c) { return c.files.count(again); }), 1u);
    press("refreshButton");
    ASSERT_TRUE(listed(QStringLiteral("/1:/B"), 1));
}

// A tap on a local song plays from it to the end: the board pulls the file
// on the local road.
class LocalSongPlayed : public CardOnBothRoads {};

TEST_P(LocalSongPlayed, TheBoardPullsTheTappedSong) {
    if (HasFatalFailure()) return;
    // A copy of the session's roads, taken before the song transfer is installed into them and
    // assigned back at the end, since the session belongs to the shared engine.
    const MusicPlayerRoads saved = musicPlayerRoads(test::engine().session());
    wiring::installSongTransfer(musicPlayerRoads(test::engine().session()), test::engine().transfers());
    musicPlayerRoads(test::engine().session()).keepAwake = nullptr;
    QTemporaryDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(makeMp3(0.3));
    }
    test::engine().store().writeString(QStringLiteral("deviceFolders"),
                                       QString::fromStdString("[\"" + dir.path().toStdString() + "\"]"));
    library = std::make_unique<MusicDeviceController>(living);
    ASSERT_TRUE(waitFor([&] { return !library->scanning() && library->songs().size() == 3; }, 15000));
    // Pressing the second of three songs leaves two to play: itself and the one after it.
    library->pressSong(1);
    ASSERT_EQ(library->playSongs().size(), 2u);
    // Read afresh at each use, as the board learns the key some time after the press. The wait
    // below treats 0 as no song yet.
    const auto key = [&] { return peerA->logic()->withMusic([](BoardMusic& mu) { return mu.output(1).key; }); };
    // A known key does not mean the file has come, so the stored song must have content too before
    // it is compared.
    ASSERT_TRUE(waitFor([&] { return key() != 0 && !stored(FtpBoard::songPath(key())).isEmpty(); }, 15000));
    QFile f(library->songs()[1].path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The pulled song must match the file byte for byte, without the extra zero that an upload to
    // the card ends with.
    EXPECT_EQ(stored(FtpBoard::songPath(key())), f.readAll());
    musicPlayerRoads(mahal::test::engine().session()) = saved;
}

INSTANTIATE_TEST_SUITE_P(Roads, CardOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, LocalSongPlayed, ::testing::Values(Road::Local), roadName);

}  // namespace
}  // namespace mahal::test
