// Two music players on outputs 1 and 2 of one board, against the board
// peer's players, on the local road and through the broker (where a board
// holding a player is addressed on its music topic): each report changes
// only the player of its output and redraws that player's views once; a
// PROGRESS naming another song asks the full report once; a local song goes
// to the board by the file transfer, which the board pulls, and at its end
// the board asks for the next one, which the program sends the same way.
#include "ui/items/items_on_both_roads.h"

#include "app/file_transfer_wiring.h"
#include "model/items/music_player/music_player.h"
#include "peers/board_music.h"
#include "peers/board_peer_ftp.h"
#include "protocol/commands/audio/audio_commands.h"
#include "protocol/commands/audio/audio_play.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/music_player/music_player_view.h"
#include "support/world.h"

#include <QFile>
#include <QTemporaryDir>

namespace mahal::test {
namespace {

class MusicPlayersOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        saved = musicPlayerRoads(mahal::test::engine().session());
        // A board that holds a player hears the program on "/Music".
        if (GetParam() == Road::Broker) boardA->deviceMode = DeviceMode::Independent;
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 131, QStringLiteral("Living"),
                                  Json{{"spk1_volume", 80}, {"input1_title", "TV"}});
        kitchen = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 132, QStringLiteral("Kitchen"));
        ASSERT_TRUE(living && kitchen);
        living->on = 1;
        kitchen->on = 2;
        for (const auto& p : {living, kitchen}) {
            views.emplace_back(mahal::test::shell().itemViews->makeView(p, nullptr));
            faces.push_back(dynamic_cast<MusicPlayerView*>(static_cast<ItemMainView*>(views.back().get())->child()));
            views.emplace_back(mahal::test::shell().itemViews->makeThumbnail(p, nullptr));
            faces.push_back(dynamic_cast<MusicPlayerView*>(static_cast<ItemThumbnailView*>(views.back().get())->child()));
        }
        for (MusicPlayerView* f : faces) ASSERT_NE(f, nullptr);
        peerA->logic()->withMusic([](BoardMusic& m) {
            BoardMusic::Output& o = m.output(2);
            o.path = "/1:/two.mp3";
            o.playState = 2;
            o.playingId = 7;
            o.volume["master"] = 40;
            return 0;
        });
    }

    void TearDown() override {
        faces.clear();
        views.clear();
        living.reset();
        kitchen.reset();
        musicPlayerRoads(mahal::test::engine().session()) = saved;
        ItemsOnBothRoads::TearDown();
    }

    // The redraws of each player's two views since the last call.
    std::vector<int> redraws() {
        std::vector<int> out;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (counted.size() < faces.size()) counted.push_back(0);
            out.push_back(faces[i]->refreshCount() - counted[i]);
            counted[i] = faces[i]->refreshCount();
        }
        return out;
    }

    int getInfosSeen() const {
        return GetParam() == Road::Local ? peerA->count(4, 7) : brokerPeer->framesOf(4, 7);
    }

    // A step of play on the board, sent on the road under test.
    void boardPlays(std::int64_t step) {
        const auto frames = peerA->logic()->musicTick(step);
        for (const BoardReply& r : frames) {
            if (GetParam() == Road::Local)
                peerA->sendFrame(r.group, r.command, r.body);
            else
                brokerPeer->sendReply(r);
        }
    }

    MusicPlayerRoads saved;
    std::shared_ptr<MusicPlayer> living, kitchen;
    std::vector<std::unique_ptr<QWidget>> views;
    std::vector<MusicPlayerView*> faces;  // living's view and tile, then kitchen's
    std::vector<int> counted;
};

TEST_P(MusicPlayersOnBothRoads, EachReportChangesItsOutputsPlayerAndRedrawsItOnce) {
    logIn();
    if (HasFatalFailure()) return;
    redraws();

    // The full report of output 2.
    kitchen->sendCommand(COMM_AUDIO_GET_INFO(2));
    ASSERT_TRUE(waitFor([&] { return kitchen->volume.master == 40; }, 15000));
    EXPECT_TRUE(kitchen->isPlaying);
    EXPECT_EQ(kitchen->songName, QStringLiteral("two.mp3")) << "named by its path";
    EXPECT_EQ(kitchen->playingId, 7);
    EXPECT_FALSE(living->isPlaying);
    EXPECT_EQ(living->volume.master, 31);
    EXPECT_EQ(redraws(), (std::vector<int>{0, 0, 1, 1}));

    // Output 1's levels reach the board; its input title stays the option's.
    living->volume.master = 50;
    living->volume.ch1 = 70;
    living->sendSetOptionCommand();
    ASSERT_TRUE(waitFor([&] {
        return peerA->logic()->withMusic([](BoardMusic& m) { return m.output(1).volume["master"] == 50; });
    }, 15000));
    living->volume.ch1 = 0;  // the board's record says 70
    living->sendCommand(COMM_AUDIO_GET_INFO(1));
    ASSERT_TRUE(waitFor([&] { return living->volume.ch1 == 70; }, 15000));
    EXPECT_EQ(living->volume.master, 50);
    EXPECT_EQ(living->volume.getInputName(1), QStringLiteral("TV"));
    QTest::qWait(100);
    EXPECT_EQ(redraws(), (std::vector<int>{2, 2, 0, 0})) << "the set-options answer and the full report";

    // A song of the card on output 1.
    Song card;
    card.name = QStringLiteral("a b.mp3");
    card.path = QStringLiteral("/1:/a b.mp3");
    card.fileType = FileType::mp3_sd;
    COMM_AUDIO_PLAY play(1);
    play.initWithSongFile(card.source());
    living->sendCommand(play);
    ASSERT_TRUE(waitFor([&] { return living->isPlaying; }, 15000));
    EXPECT_EQ(living->songName, QStringLiteral("a b.mp3"));
    QTest::qWait(100);
    EXPECT_EQ(redraws(), (std::vector<int>{1, 1, 0, 0}));

    // A step of play: each output's PROGRESS. Output 1 plays a song its
    // player has not been told of, so it asks the full report, once.
    const int asked = getInfosSeen();
    boardPlays(300);
    ASSERT_TRUE(waitFor([&] { return living->position == 300 && kitchen->position == 300; }, 15000));
    ASSERT_TRUE(waitFor([&] { return getInfosSeen() == asked + 1; }, 15000));
    ASSERT_TRUE(waitFor([&] { return living->playingId == 1; }, 15000)) << living->playingId;
    boardPlays(300);
    ASSERT_TRUE(waitFor([&] { return living->position == 600 && kitchen->position == 600; }, 15000));
    QTest::qWait(200);
    EXPECT_EQ(getInfosSeen(), asked + 1) << "the song is known now";
    // Two PROGRESS each and output 1's full report.
    EXPECT_EQ(redraws(), (std::vector<int>{3, 3, 2, 2}));
    if (GetParam() == Road::Broker) {
        for (const auto& f : brokerPeer->frames()) {
            EXPECT_TRUE(f.topic.ends_with("/Music")) << f.topic;
        }
    }
}

// A local song goes to a board on the local network: the local road only.
class LocalSongToTheBoard : public MusicPlayersOnBothRoads {};

TEST_P(LocalSongToTheBoard, ALocalSongIsPulledByTheBoardAndItsEndBringsTheNext) {
    auto* ftp = new BoardPeerFtp(*peerA);  // owned by the peer
    test::engine().installFileTransfer(*manager);
    wiring::installSongTransfer(musicPlayerRoads(test::engine().session()), test::engine().transfers());
    musicPlayerRoads(test::engine().session()).keepAwake = nullptr;
    logIn();
    if (HasFatalFailure()) return;

    QTemporaryDir dir;
    std::vector<Song> songs;
    std::vector<QByteArray> bytes;
    for (int n = 0; n < 2; ++n) {
        Song s;
        s.name = QStringLiteral("song %1.mp3").arg(n);
        s.path = dir.filePath(s.name);
        s.fileType = FileType::mp3;
        QByteArray b;
        for (int i = 0; i < 5000 + n * 3000; ++i) b.append(char((i * 7 + n) % 251));
        QFile f(s.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        bytes.push_back(b);
        songs.push_back(s);
    }
    living->setPlayingSongs(songs);
    ASSERT_TRUE(living->playLocalSong(living->playingSongs[0].song));
    const auto key = [&] { return peerA->logic()->withMusic([](BoardMusic& m) { return m.output(1).key; }); };
    ASSERT_TRUE(waitFor([&] { return key() != 0 && ftp->board().files.count(FtpBoard::songPath(key())); }, 15000));
    EXPECT_EQ(ftp->board().files[FtpBoard::songPath(key())], bytes[0]);
    EXPECT_TRUE(living->keepingAwake()) << "from the play that feeds a local song";
    const std::int64_t first = key();

    // The song plays out; the board asks NEXT and pulls the next song.
    boardPlays(1000);
    ASSERT_TRUE(waitFor([&] { return key() != first && ftp->board().files.count(FtpBoard::songPath(key())); }, 15000));
    EXPECT_EQ(ftp->board().files[FtpBoard::songPath(key())], bytes[1]);
    EXPECT_EQ(living->currentSong->path, songs[1].path);
}

INSTANTIATE_TEST_SUITE_P(Roads, MusicPlayersOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, LocalSongToTheBoard, ::testing::Values(Road::Local), roadName);

}  // namespace
}  // namespace mahal::test
