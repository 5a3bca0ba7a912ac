// Starting a song on a player, whatever its source: the play command by
// song type, the list of ids cut around the song, the play-mode pair, and
// for a file of this computer the local queue rebuilt and the song sent by
// the file transfer with its own picture.
#include "core/json.h"
#include "model/items/music_player/music_player.h"
#include "services/music/music_manager.h"
#include "support/family_world.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Plays songs on a music player, item 61 of a logged-in family user, and checks what goes out.
// Commands are read back from the world's sender, while the file transfer is replaced by a stub
// that notes the song's path and returns a fixed key. The replaced road belongs to the engine's
// session, so it is saved in SetUp and put back in TearDown.
class PlayAudio : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        saved = musicPlayerRoads(mahal::test::engine().session());
        logIn(test::familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 2, "name": "Living"}])")));
        player = item<MusicPlayer>(61);
        ASSERT_TRUE(player);
        // The stub captures this fixture. The key 4321 it returns is the number a local file's
        // play command must carry.
        musicPlayerRoads(mahal::test::engine().session()).playSong = [this](MusicPlayer&, const Song& s) {
            transferred.push_back(s.path.toStdString());
            return std::int64_t(4321);
        };
    }
    void TearDown() override {
        // The fixture's hold on the player is given up before the log out, so the test does not
        // keep it alive past its session.
        player.reset();
        logOut();
        // Must happen before the fixture is destroyed, since the stub left in the session would
        // otherwise point at an object that is gone.
        musicPlayerRoads(mahal::test::engine().session()) = saved;
    }

    // Five songs of a type, ids 11 to 15, the song at `at` with index 7.
    std::vector<Song> five(FileType type) {
        // The fields of several sources are filled in together, so one list serves for each type
        // and a case checks the ones that its command carries.
        std::vector<Song> out;
        for (int i = 0; i < 5; ++i) {
            Song s(QStringLiteral("song %1.mp3").arg(i), type);
            s.id = 11 + i;
            s.path = QStringLiteral("/1:/music/song %1.mp3").arg(i);
            s.size = 1000 + i;
            s.imageSize = 30;
            s.cover = QStringLiteral("https://m/c.jpg");
            s.listId = 9;
            s.listType = SongListType::artist;
            s.sampleRate = 16000;
            s.bitPerSample = 16;
            s.channels = 1;
            s.udpPort = 5004;
            s.serverFolder = QStringLiteral("Recorder");
            out.push_back(s);
        }
        // The index 7 differs from the position 2 on purpose: a command that carries 7 took it
        // from the song and did not count its place in the list.
        out[2].index = 7;
        return out;
    }

    // Gives a null Json when no play command has been sent.
    Json lastPlay() {
        const auto plays = sender.ofType(CommandTypes::COMM_AUDIO_PLAY);
        return plays.empty() ? Json() : plays.back().json;
    }

    MusicPlayerRoads saved;
    std::shared_ptr<MusicPlayer> player;
    std::vector<std::string> transferred;
};

TEST_F(PlayAudio, ASongTheBoardReachesGoesAsAPlayCommandBySource) {
    struct Case {
        FileType type;
        const char* fields;  // the fields of the command that hold for the type
    } cases[] = {
        {FileType::mp3_sd, R"({"source": 1, "size": 1002, "path": "/1:/music/song 2.mp3", "dir": "/1:/music/"})"},
        {FileType::wav_pcm_sd, R"({"source": 1, "size": 1002})"},
        {FileType::mp3_server, R"({"source": 5, "id": 13, "onlineSongId": 13, "listId": 9, "listType": 2, "size": 1002,
                                   "tagSize": 30, "name": "song 2.mp3", "cover": "https://m/c.jpg", "dir": ""})"},
        {FileType::wav_stream, R"({"source": 6, "sampleRate": 16000, "bitPerSample": 16, "channels": 1, "udpPort": 5004})"},
        {FileType::wav_online, R"({"source": 7, "serverFolder": "Recorder"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A current song is set first, so that finding none after the call shows that playAudio
        // cleared it.
        player->currentSong = Song(QStringLiteral("earlier"));
        const auto songs = five(c.type);
        const auto play = MusicManager::playAudio(*player, songs[2], songs);
        ASSERT_TRUE(play);
        const Json sent = lastPlay();
        EXPECT_EQ(sent, play->toJson());
        const Json fields = Json::parse(c.fields);
        // Compares the listed fields alone; a field missing from the command reads as null and
        // fails under its name.
        for (const auto& [k, v] : fields.items()) EXPECT_EQ(sent.value(k, Json()), v) << k;
        EXPECT_EQ(sent["port"], 2);
        // The length is that of the whole list, and the index is the song's own field.
        EXPECT_EQ(sent["length"], 5);
        EXPECT_EQ(sent["index"], 7);
        EXPECT_EQ(sent["shuffle"], 0);
        EXPECT_EQ(sent["playMode"], 0) << "repeat_all";
        EXPECT_FALSE(player->currentSong);
    }
    EXPECT_EQ(lastPlay()["listArray"], Json::parse("[11, 12, 13, 14, 15]")) << "the ids in list order";
    EXPECT_TRUE(transferred.empty());

    // The play-mode pair: shuffle goes as (0, 1), a list as (2, 0).
    player->playMode = PlayModeType::shuffle;
    auto songs = five(FileType::mp3_sd);
    MusicManager::playAudio(*player, songs[0], songs);
    // Shuffle shares playMode 0 with repeat_all, so the shuffle field is what tells the two apart.
    EXPECT_EQ(lastPlay()["shuffle"], 1);
    EXPECT_EQ(lastPlay()["playMode"], 0);
    player->playMode = PlayModeType::list;
    MusicManager::playAudio(*player, songs[0], songs);
    EXPECT_EQ(lastPlay()["playMode"], 2);
}

TEST_F(PlayAudio, ALongListIsCutAroundTheSong) {
    std::vector<Song> songs;
    for (int i = 0; i < 80; ++i) {
        Song s(QStringLiteral("s%1").arg(i), FileType::mp3_server);
        s.id = 1000 + i;
        songs.push_back(s);
    }
    // The window runs from position 50 - 24 = 26 to 50 + 23 = 73, so the ids go from 1026 to 1073
    // and the song itself sits at place 24 of the 48.
    MusicManager::playAudio(*player, songs[50], songs);
    const Json ids = lastPlay()["listArray"];
    ASSERT_EQ(ids.size(), 48U) << "24 before, the song, 23 after";
    EXPECT_EQ(ids.front(), 1026);
    EXPECT_EQ(ids[24], 1050);
    EXPECT_EQ(ids.back(), 1073);
    // The length still counts all 80 songs, not the 48 ids that were sent.
    EXPECT_EQ(lastPlay()["length"], 80);
}

TEST_F(PlayAudio, AFileOfThisComputerRebuildsTheQueueAndGoesByTheTransfer) {
    auto songs = five(FileType::mp3);
    songs[3].attachedPicture = QByteArray("\x89PNG", 4);
    // An old queue of one song is put in place, so the five found afterwards show that it was
    // replaced and not added to.
    player->setPlayingSongs({Song(QStringLiteral("old"), FileType::mp3)});
    // An empty result does not mean that nothing was sent: for a local file the song goes through
    // the transfer, and a play command with source 2 is still found below.
    EXPECT_FALSE(MusicManager::playAudio(*player, songs[3], songs));
    ASSERT_EQ(player->playingSongs.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        // Indexes are given anew from the position, so the song that came in with index 7 now has
        // 2.
        EXPECT_EQ(player->playingSongs[i].song.index, static_cast<std::int64_t>(i));
        EXPECT_EQ(player->playingSongs[i].song.path, songs[i].path);
        EXPECT_FALSE(player->playingSongs[i].played);
    }
    // The chosen song is the one transferred; the other four are just queued.
    EXPECT_EQ(transferred, std::vector<std::string>{"/1:/music/song 3.mp3"});
    ASSERT_TRUE(player->currentSong);
    EXPECT_EQ(player->currentSong->index, 3);
    const Json play = lastPlay();
    EXPECT_EQ(play["source"], 2);
    // The key returned by the transfer ties the play command to the file that was sent.
    EXPECT_EQ(play["key"], 4321);
    EXPECT_EQ(player->playingImage.kind, PlayingImage::Kind::Song);
    EXPECT_EQ(player->playingImage.song.bytes, songs[3].attachedPicture);

    // Any other type sends nothing.
    const std::size_t before = sender.sent.size();
    for (FileType t : {FileType::OtherFile, FileType::folder_sd, FileType::sd}) {
        const auto others = five(t);
        EXPECT_FALSE(MusicManager::playAudio(*player, others[0], others));
    }
    EXPECT_EQ(sender.sent.size(), before);
}

}  // namespace
