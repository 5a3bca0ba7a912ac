// The music player item: its outputs and input titles from the options, the
// set-options command, what each board report changes (only for the
// player's own output), the local play queue fed by file transfer with its
// keep-awake, and the tap's three paths.
#include "core/clock.h"
#include "core/json.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scenario_music.h"
#include "protocol/command.h"
#include "support/family_world.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

using T = CommandTypes;

// The one item type these tests need. Its id 12 is what every player's "item_type_id" below refers
// to, so the two must change together.
Json playerTypes() {
    return Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])");
}

// Wraps the given items in a family login. The gateway is appended, so the devices familyUser
// already put there stay, while the regions are replaced outright. Regions 3 and 5 have to exist
// because the Living options point speakers at them.
Json world(const Json& items) {
    Json j = test::familyUser(playerTypes(), items);
    j["buildings"][0]["devices"].push_back(
        Json::parse(R"({"id": 8, "uid": "G8", "address": 4354, "version_id": 1})"));
    j["buildings"][0]["regions"] =
        Json::parse(R"([{"id": 3, "floor_id": 1, "name": "Hall", "x": 0, "y": 0},
                        {"id": 5, "floor_id": 1, "name": "Pool", "x": 0, "y": 0}])");
    return j;
}

// Two players on outputs 1 and 2 of gateway 8, which is not the main board.
Json twoPlayers() {
    // "on" is the output, and it comes back as "port" in the commands: 1 for Living, 2 for
    // Kitchen. Kitchen has no "options" on purpose, which gives the tests a player with nothing
    // but defaults.
    return world(Json::parse(R"([
      {"id": 61, "item_type_id": 12, "device_id": 8, "on": 1, "name": "Living",
       "options": {"spk1_volume": 80, "spk1_region_id": 3, "spk2_region_id": 5, "input1_title": "TV"}},
      {"id": 62, "item_type_id": 12, "device_id": 8, "on": 2, "name": "Kitchen"}])"));
}

// Logs in a family with both players and swaps the functions in MusicPlayerRoads for recorders, so
// a test can send board frames in and read what the player would have done. The table is shared by
// the whole process, so each change to it has to be undone in TearDown.
class MusicPlayers : public ::testing::Test, public test::FamilyWorld {
protected:
    void SetUp() override {
        // Copied before any entry is replaced. Taken later, the copy would hold this fixture's
        // lambdas, and TearDown would leave them, with their dangling this, to the next test.
        saved = test::table<MusicPlayerRoads>();
        logIn(twoPlayers(), 8);
        living = item<MusicPlayer>(61);
        kitchen = item<MusicPlayer>(62);
        // A fatal failure here makes gtest skip the test body, so the tests can dereference both
        // players without checking. TearDown still runs, and resetting a null pointer there does
        // no harm.
        ASSERT_TRUE(living && kitchen);
        // The returned 4242 stands for the transfer key. The player puts it in the "key" field of
        // its PLAY command, and the frames in the keep-awake test hand the same key back.
        test::table<MusicPlayerRoads>().playSong = [this](MusicPlayer&, const Song& s) {
            songsSent.push_back(s.path.toStdString());
            return std::int64_t(4242);
        };
        // Keeps the three numbers in argument order (key, buff, tag), which is the order the
        // expectations on `fed` use.
        test::table<MusicPlayerRoads>().feedSong = [this](std::int64_t key, std::int64_t buff, std::int64_t tag) {
            fed.push_back({key, buff, tag});
        };
        // Each lock adds one to locksHeld when made and takes it off when destroyed, so the
        // counter shows how many are alive now, not how many were ever asked for.
        test::table<MusicPlayerRoads>().keepAwake = [this]() -> std::unique_ptr<WakeLock> {
            struct Lock : WakeLock {
                int* held;
                explicit Lock(int* h) : held(h) { ++*held; }
                ~Lock() override { --*held; }
            };
            return std::make_unique<Lock>(&locksHeld);
        };
        // Freezes the time at a fixed instant. From here it moves only through tick(), so the
        // keep-awake countdown does not depend on how fast the test runs.
        Clock::setForTest(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000));
    }
    void TearDown() override {
        // The fixture's own references go first. Left in place they would keep the players alive
        // past logOut(), and a lock still held would not be released while the replaced table is
        // in use.
        living.reset();
        kitchen.reset();
        logOut();
        test::table<MusicPlayerRoads>() = saved;
        Clock::useSystemClock();
    }

    // The audio commands sent, as compact JSON without "r", "tick", "user".
    std::vector<std::string> audio(T type) const {
        // Only "r", "tick" and "user" are cut out. The order of the other fields is kept, so the
        // expected strings check the field order as well as the values.
        std::vector<std::string> out;
        for (const auto& s : sender.ofType(type)) {
            Json j = s.json;
            for (const char* k : {"r", "tick", "user"}) j.erase(k);
            out.push_back(dumpCompact(j));
        }
        return out;
    }
    // Calls awakeTick() once however many seconds pass. tick(8) therefore works only because the
    // player counts by the clock: eight seconds come off its allowance in one call, not one.
    void tick(int seconds = 1) {
        Clock::advanceForTest(seconds * 1000);
        living->awakeTick();
    }
    // A local queue of n songs, the one at `playing` being sent.
    void queue(int n, int playing) {
        // The paths are "/music/0.mp3", "/music/1.mp3" and so on, so an index in a test can be
        // read straight off the path that was sent.
        std::vector<Song> songs;
        for (int i = 0; i < n; ++i) {
            Song s;
            s.path = QStringLiteral("/music/%1.mp3").arg(i);
            s.name = QStringLiteral("%1.mp3").arg(i);
            songs.push_back(s);
        }
        living->setPlayingSongs(songs);
        // Has to follow setPlayingSongs(), which fills the entries read here. at() throws when
        // `playing` is outside the queue, so a wrong index in a test fails at once.
        living->currentSong = living->playingSongs.at(playing).song;
    }

    MusicPlayerRoads saved;
    std::shared_ptr<MusicPlayer> living, kitchen;
    std::vector<std::string> songsSent;
    std::vector<std::array<std::int64_t, 3>> fed;
    // The locks write to this through a pointer, so none of them may outlive the fixture.
    int locksHeld = 0;
};

TEST_F(MusicPlayers, OutputsAndInputTitlesFromTheOptions) {
    // The options name only speakers 1 and 2, yet four channels are made: an options map always
    // yields the full set unless a bad value cuts it short.
    ASSERT_EQ(living->channels.size(), 4U);
    // Each row is volume, channel number, region id. Speaker 2 has a region but no volume, which
    // gives {0, 2, 5}; speakers 3 and 4 have neither and get zeros.
    const std::array<std::array<std::int64_t, 3>, 4> want{{{80, 1, 3}, {0, 2, 5}, {0, 3, 0}, {0, 4, 0}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(living->channels[i].volume, want[i][0]);
        EXPECT_EQ(living->channels[i].channel, want[i][1]);
        EXPECT_EQ(living->channels[i].regionId, want[i][2]);
    }
    EXPECT_EQ(living->channels[0].getRegName(*building), QStringLiteral("Hall"));
    // Channel 3 has region id 0, which matches no region of the building, so the fallback text is
    // given instead of a name.
    EXPECT_EQ(living->channels[2].getRegName(*building), QStringLiteral("نامشخص"));
    EXPECT_EQ(living->volume.getInputName(1), QStringLiteral("TV"));
    // Input 2 has no title in the options, so its name is built from the default word and its
    // number.
    EXPECT_EQ(living->volume.getInputName(2), QStringLiteral("ورودی 2"));
    EXPECT_TRUE(kitchen->channels.empty());  // no options map
    EXPECT_EQ(kitchen->title(), kitchen->name());
}

// A bad speaker value ends the reading: the channels finished before it stay, and the input titles
// are never reached. With "spk3_volume" as text, channels 1 and 2 remain, and titles "A" and "B"
// are lost. A bad title costs only itself: with 7 for input 1, all four channels and "B" for input
// 2 survive.
TEST(MusicPlayerOptions, AMistypedValueStopsWhereTheRulesSay) {
    struct Case {
        const char* options;
        std::size_t channels;
        const char* input1;
        const char* input2;
    };
    const Case cases[] = {
        {R"({"spk3_volume": "loud", "input1_title": "A", "input2_title": "B"})", 2, "ورودی 1", "ورودی 2"},
        {R"({"spk1_region_id": 2.5, "input2_title": "B"})", 0, "ورودی 1", "ورودی 2"},
        {R"({"input1_title": 7, "input2_title": "B"})", 4, "ورودی 1", "B"},
        {R"({"input1_title": "A", "input2_title": null})", 4, "A", "ورودی 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Built by hand without a login, since the options are read in the constructor from a
        // plain Item.
        Item base;
        base.options = std::make_shared<Json>(Json::parse(c.options));
        const MusicPlayer p(base);
        EXPECT_EQ(p.channels.size(), c.channels);
        EXPECT_EQ(p.volume.getInputName(1), QString::fromUtf8(c.input1));
        EXPECT_EQ(p.volume.getInputName(2), QString::fromUtf8(c.input2));
    }
}

// Kitchen is left untouched and shows the defaults: treble and bass 8, master 31, every channel
// 100. Living differs only in the three fields set here, so a level sent under the wrong name
// would show up.
TEST_F(MusicPlayers, SetOptionsGoesToThePlayersOwnBoardWithItsPort) {
    living->volume.treble = 3;
    living->volume.master = 44;
    living->volume.ch2 = 60;
    // Kitchen sends first, so its command with port 2 is the first string expected below.
    kitchen->sendSetOptionCommand();
    living->sendSetOptionCommand();
    ASSERT_EQ(sender.sent.size(), 2U);
    // Gateway 8 is not the main board, so this fails if the command goes to the main board by
    // default.
    for (const auto& s : sender.sent) EXPECT_EQ(s.board->id, 8);
    EXPECT_EQ(audio(T::COMM_AUDIO_SET_OPTIONS),
              (std::vector<std::string>{
                  R"({"treble":8,"bass":8,"input":0,"master":31,"ch1":100,"ch2":100,"ch3":100,"ch4":100,"port":2})",
                  R"({"treble":3,"bass":8,"input":0,"master":44,"ch1":100,"ch2":60,"ch3":100,"ch4":100,"port":1})"}));
    // audio() strips "r", "tick" and "user", so the whole command is looked at here. The keys are
    // compared as an ordered list: the player's fields come first and the three common ones are
    // added after them.
    const Json raw = sender.sent[0].json;
    std::vector<std::string> keys;
    for (auto it = raw.begin(); it != raw.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"treble", "bass", "input", "master", "ch1", "ch2", "ch3", "ch4", "port",
                                              "r", "tick", "user"}));
}

// A missing port and port 0 both mean output 1, so Living takes those frames. A port must be a
// number to match: the text "2" reaches neither player, and neither does 3, an output no player is
// on.
TEST_F(MusicPlayers, EachFrameReachesOnlyThePlayerOnItsPort) {
    struct Case {
        const char* body;
        bool living, kitchen;
    };
    const Case cases[] = {
        {R"({"id": 9, "playState": 2})", true, false},
        {R"({"id": 9, "playState": 2, "port": 0})", true, false},
        {R"({"id": 9, "playState": 2, "port": 2})", false, true},
        {R"({"id": 9, "playState": 2, "port": "2"})", false, false},
        {R"({"id": 9, "playState": 2, "port": 3})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Every case sends the same id 9, so a value left from the case before would look like a
        // frame that arrived.
        living->playingId = kitchen->playingId = 0;
        redraws.clear();
        frame(8, T::COMM_AUDIO_GET_INFO, c.body);
        EXPECT_EQ(living->playingId == 9, c.living);
        EXPECT_EQ(kitchen->playingId == 9, c.kitchen);
        EXPECT_EQ(redraws[61], c.living ? 1 : 0);
        EXPECT_EQ(redraws[62], c.kitchen ? 1 : 0);
    }
    // A frame that changes nothing (and a non-audio one) still redraws once.
    redraws.clear();
    // The SEEK names port 2 and redraws Kitchen. The system frame has no port, so it counts as
    // output 1 and redraws Living.
    frame(8, T::COMM_AUDIO_SEEK, R"({"port": 2})");
    frame(8, T::COMM_SYS_GET_INFO, R"({"r": 0})");
    EXPECT_EQ(redraws[62], 1);
    EXPECT_EQ(redraws[61], 1);
}

TEST_F(MusicPlayers, ReportsChangeTheirFields) {
    // command type -> what it changes
    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 1, "name": "Blue%20Moon", "playMode": 2})");
    EXPECT_TRUE(living->isPlaying);
    EXPECT_EQ(living->songName, QStringLiteral("Blue Moon"));
    EXPECT_EQ(living->playMode, PlayModeType::list);
    frame(8, T::COMM_AUDIO_PAUSE, R"({"r": 0})");
    EXPECT_FALSE(living->isPlaying);
    // A result other than 0 means the board did not resume, so the paused state has to stay. Only
    // the next frame, with "r" 0, sets the player going again.
    frame(8, T::COMM_AUDIO_RESUME, R"({"r": 1})");
    EXPECT_FALSE(living->isPlaying);
    frame(8, T::COMM_AUDIO_RESUME, R"({"r": 0})");
    EXPECT_TRUE(living->isPlaying);
    frame(8, T::COMM_AUDIO_PLAY_MODE, R"({"playMode": 1, "shuffle": 0, "port": 1})");
    EXPECT_EQ(living->playMode, PlayModeType::repeat_one);
    redraws.clear();
    // This command needs "shuffle" beside "playMode"; without it the report is dropped before the
    // redraw. Compare GET_INFO, which still redraws after an error.
    frame(8, T::COMM_AUDIO_PLAY_MODE, R"({"playMode": 1, "port": 1})");  // unreadable: no redraw
    EXPECT_EQ(redraws[61], 0);

    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    QObject screen;
    QObject::connect(living.get(), &MusicPlayer::downloadProgress, &screen,
                     [&](std::int64_t id, std::int64_t p) { progress.push_back({id, p}); });
    frame(8, T::COMM_AUDIO_DOWNLOAD_PROGRESS, R"({"id": 4, "progress": 30})");
    // A report without "progress" emits no signal, so only the pair {4, 30} is recorded.
    frame(8, T::COMM_AUDIO_DOWNLOAD_PROGRESS, R"({"id": 4})");
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{4, 30}}));

    std::vector<std::string> bt;
    QObject::connect(living.get(), &MusicPlayer::bluetoothReport, &screen,
                     [&](const Json& j) { bt.push_back(dumpCompact(j)); });
    frame(8, T::COMM_AUDIO_BT_CONFIG_RESPONSE, R"({"r": 1})");
    frame(8, T::COMM_AUDIO_BT_CONFIG_RESPONSE, R"({"r": 0})");
    // The two Bluetooth reports are treated differently. A configuration response is passed on
    // only when "r" is 0, whereas a PIN change is passed on even with "r" 5, so the listener has
    // to look at the code itself.
    frame(8, T::COMM_AUDIO_BT_CHANGE_PIN, R"({"r": 5})");
    EXPECT_EQ(bt, (std::vector<std::string>{R"({"r":0})", R"({"r":5})"}));
}

TEST_F(MusicPlayers, ScreenGoneHearsNothing) {
    int heard = 0;
    auto screen = std::make_unique<QObject>();
    // The screen is the context object of the connection, so Qt drops the connection when it is
    // destroyed. Without it, the second frame would still run the lambda and `heard` would reach
    // 2.
    QObject::connect(living.get(), &MusicPlayer::playingInfoChanged, screen.get(), [&] { ++heard; });
    frame(8, T::COMM_AUDIO_GET_INFO, R"({"id": 1})");
    screen.reset();
    frame(8, T::COMM_AUDIO_GET_INFO, R"({"id": 2})");
    EXPECT_EQ(heard, 1);
}

TEST_F(MusicPlayers, GetInfoPlayModePairAndSongName) {
    struct Case {
        const char* body;
        PlayModeType mode;
        const char* name;
    };
    // The order of these cases matters. The third names no mode and expects the repeat_one left by
    // the second. A shuffle of 1 overrides "playMode", and "playMode" 0 is accepted here without a
    // "shuffle". The song name comes from "name" or, failing that, from the part of "path" after
    // the last slash or backslash.
    const Case cases[] = {
        {R"({"shuffle": 1, "playMode": 2, "name": "a%20b"})", PlayModeType::shuffle, "a b"},
        {R"({"shuffle": 0, "playMode": 1, "path": "/1:/music/x.mp3"})", PlayModeType::repeat_one, "x.mp3"},
        {R"({"path": "C:\\songs\\y.wav"})", PlayModeType::repeat_one, "y.wav"},
        {R"({"playMode": 0, "path": "plain.mp3"})", PlayModeType::repeat_all, "plain.mp3"},
    };
    // A frame without a full volume record is not read as far as the song name, so every case
    // needs this text.
    const std::string vol = R"("volume": {"input": 1, "master": 20, "bass": 8, "treble": 8,
                                          "ch1": 1, "ch2": 2, "ch3": 3, "ch4": 4})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string body = c.body;
        // Inserts before the last character, the closing brace, so the volume becomes one more
        // field of the same object.
        body.insert(body.size() - 1, ", " + vol);
        frame(8, T::COMM_AUDIO_GET_INFO, body);
        EXPECT_EQ(living->playMode, c.mode);
        EXPECT_EQ(living->songName, QString::fromUtf8(c.name));
        EXPECT_EQ(living->volume.master, 20);
        // The options' input title stays on every record the board sends.
        EXPECT_EQ(living->volume.getInputName(1), QStringLiteral("TV"));
    }
}

// The fields are applied in a fixed order: id, play state, play mode, volume, then song name. An
// error stops the reading but undoes nothing, which is why short frames such as {"id": 1} in other
// tests still set playingId.
TEST_F(MusicPlayers, AGetInfoErrorKeepsWhatCameBeforeIt) {
    living->songName = QStringLiteral("old");
    living->volume.master = 50;
    int heard = 0;
    QObject screen;
    QObject::connect(living.get(), &MusicPlayer::playingInfoChanged, &screen, [&] { ++heard; });
    redraws.clear();
    // A mode that names nothing: id and play state applied, nothing after.
    frame(8, T::COMM_AUDIO_GET_INFO, R"({"id": 3, "playState": 2, "playMode": 7, "name": "new",
                                         "volume": {"input": 0, "master": 9, "bass": 8, "treble": 8,
                                                    "ch1": 1, "ch2": 2, "ch3": 3, "ch4": 4}})");
    EXPECT_EQ(living->playingId, 3);
    EXPECT_TRUE(living->isPlaying);
    EXPECT_EQ(living->volume.master, 50);
    EXPECT_EQ(living->songName, QStringLiteral("old"));
    // A volume record missing a level: the record and the later fields stay.
    frame(8, T::COMM_AUDIO_GET_INFO, R"({"id": 4, "name": "new", "volume": {"input": 0}})");
    EXPECT_EQ(living->playingId, 4);
    EXPECT_EQ(living->volume.master, 50);
    // Without a volume: applied up to the play mode.
    frame(8, T::COMM_AUDIO_GET_INFO, R"({"id": 5, "playMode": 2, "name": "new"})");
    EXPECT_EQ(living->playMode, PlayModeType::list);
    EXPECT_EQ(living->songName, QStringLiteral("old"));
    // The listeners and the redraw still ran for each.
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(redraws[61], 3);
}

// The picture follows the source: 3 gives the Bluetooth picture, 5 gives the cover address if it
// is usable, and 1 gives the disc. The GET_INFO frames carry the volume so that reading does not
// stop at it.
TEST_F(MusicPlayers, PicturesAndServerCovers) {
    const std::string vol = R"("volume": {"input": 0, "master": 9, "bass": 8, "treble": 8,
                                          "ch1": 1, "ch2": 2, "ch3": 3, "ch4": 4})";
    frame(8, T::COMM_AUDIO_GET_INFO, "{\"source\": 3, " + vol + "}");
    EXPECT_EQ(living->playingImage.kind, PlayingImage::Kind::Bluetooth);
    frame(8, T::COMM_AUDIO_GET_INFO,
          "{\"source\": 5, \"onlineSongId\": 77, \"cover\": \"https://example.test/c.jpg\", " + vol + "}");
    EXPECT_EQ(living->playingImage, (PlayingImage{PlayingImage::Kind::Cover, QStringLiteral("https://example.test/c.jpg")}));
    EXPECT_EQ(living->onlineSongId, 77);
    // Only web pictures: a local file named as a cover shows the disc.
    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 5, "cover": "file:///etc/passwd"})");
    EXPECT_EQ(living->playingImage.kind, PlayingImage::Kind::Disc);
    frame(8, T::COMM_AUDIO_GET_INFO, "{\"source\": 1, " + vol + "}");
    EXPECT_EQ(living->playingImage.kind, PlayingImage::Kind::Disc);
}

TEST_F(MusicPlayers, ProgressRangeAndOneGetInfoForANewSong) {
    // The same id as in the first frames, so they count as the current song and ask for nothing.
    living->playingId = 9;
    for (const char* body : {R"({"position": 400, "id": 9})", R"({"position": 1001, "id": 9})",
                             R"({"position": -1, "id": 9})"})
        frame(8, T::COMM_AUDIO_PROGRESS, body);
    // Of 400, 1001 and -1 only the first is taken. The frame below shows that 1000 itself is still
    // within the range.
    EXPECT_EQ(living->position, 400);
    EXPECT_TRUE(sender.sent.empty());
    // Id 10 differs from the known 9, so the player asks its own board for the details of the new
    // song, once and with its own port.
    frame(8, T::COMM_AUDIO_PROGRESS, R"({"position": 1000, "id": 10})");
    EXPECT_EQ(living->position, 1000);
    EXPECT_EQ(audio(T::COMM_AUDIO_GET_INFO), (std::vector<std::string>{R"({"port":1})"}));
    EXPECT_EQ(sender.sent.at(0).board->id, 8);
    redraws.clear();
    // A position that is not a number makes the whole report unreadable, so there is no redraw.
    frame(8, T::COMM_AUDIO_PROGRESS, R"({"position": "half"})");
    EXPECT_EQ(redraws[61], 0);
}

// In the frame, "next" 1 means forward and 0 means back. With three songs, repeat_all wraps from
// index 2 to 0 and from 0 to 2, list sends nothing past either end, and repeat_one sends the
// current song again whatever the direction.
TEST_F(MusicPlayers, NextInEachPlayModeAtBothEnds) {
    struct Case {
        PlayModeType mode;
        int playing;
        int next;
        const char* sent;  // nullptr: nothing
    };
    const Case cases[] = {
        {PlayModeType::repeat_all, 2, 1, "/music/0.mp3"}, {PlayModeType::repeat_all, 0, 0, "/music/2.mp3"},
        {PlayModeType::repeat_all, 0, 1, "/music/1.mp3"}, {PlayModeType::list, 2, 1, nullptr},
        {PlayModeType::list, 0, 0, nullptr},             {PlayModeType::list, 1, 0, "/music/0.mp3"},
        {PlayModeType::repeat_one, 2, 1, "/music/2.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.playing << " " << c.next);
        songsSent.clear();
        sender.sent.clear();
        // The queue is rebuilt for each case, because a successful NEXT moves currentSong.
        queue(3, c.playing);
        living->playMode = c.mode;
        frame(8, T::COMM_AUDIO_NEXT, "{\"next\": " + std::to_string(c.next) + ", \"port\": 1}");
        EXPECT_EQ(songsSent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
        // A started transfer and a PLAY command go together: where playSong was not called, the
        // board must not be told to play either.
        EXPECT_EQ(audio(T::COMM_AUDIO_PLAY).size(), c.sent ? 1U : 0U);
        if (c.sent) {
            EXPECT_EQ(living->currentSong->path.toStdString(), c.sent);
            const Json play = sender.ofType(T::COMM_AUDIO_PLAY).at(0).json;
            // The board has to get the key that playSong returned, as it ties the PLAY command to
            // the file transfer.
            EXPECT_EQ(play["key"], 4242);
            EXPECT_EQ(play["source"], 2);
            EXPECT_EQ(play["port"], 1);
        }
    }
    // Without a current song, or one not in the queue, nothing is sent.
    songsSent.clear();
    living->currentSong.reset();
    frame(8, T::COMM_AUDIO_NEXT, R"({"next": 1, "port": 1})");
    EXPECT_TRUE(songsSent.empty());
}

TEST_F(MusicPlayers, ShuffleTakesOnlyUnplayedEntries) {
    queue(4, 0);
    living->playMode = PlayModeType::shuffle;
    // Entry 0 needs no such mark: it is the current song, and the shuffle does not pick it again.
    living->playingSongs[2].played = true;
    // The pick may come in either order, so the paths are gathered in a set. Two different paths
    // in two rounds also prove that none was repeated.
    std::set<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        songsSent.clear();
        frame(8, T::COMM_AUDIO_NEXT, R"({"next": 1, "port": 1})");
        ASSERT_EQ(songsSent.size(), 1U) << i;
        seen.insert(songsSent[0]);
    }
    // 0 and 2 were played before; 1 and 3 come once each; then nothing.
    EXPECT_EQ(seen, (std::set<std::string>{"/music/1.mp3", "/music/3.mp3"}));
    songsSent.clear();
    frame(8, T::COMM_AUDIO_NEXT, R"({"next": 1, "port": 1})");
    EXPECT_TRUE(songsSent.empty());
    EXPECT_TRUE(std::all_of(living->playingSongs.begin(), living->playingSongs.end(),
                            [](const PlayingSong& p) { return p.played; }));
}

TEST_F(MusicPlayers, KeepAwakeWhileALocalSongIsFed) {
    queue(2, 0);
    // Another path: shown, but nothing fed and nothing kept awake.
    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 2, "path": "/music/other.mp3", "key": 4242})");
    EXPECT_TRUE(fed.empty());
    EXPECT_FALSE(living->keepingAwake());

    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 2, "path": "/music/0.mp3", "key": 4242, "buff": 8, "tag": 3})");
    EXPECT_EQ(fed, (std::vector<std::array<std::int64_t, 3>>{{4242, 8, 3}}));
    EXPECT_EQ(locksHeld, 1);
    EXPECT_TRUE(living->awakeTimer().isActive());
    // A second PLAY while awake holds no second lock.
    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 2, "path": "/music/0.mp3", "key": 4242})");
    EXPECT_EQ(locksHeld, 1);

    // Each PROGRESS of source 2 gives ten more seconds.
    for (int i = 0; i < 3; ++i) {
        tick(8);
        frame(8, T::COMM_AUDIO_PROGRESS, R"({"source": 2, "position": 10})");
    }
    EXPECT_EQ(locksHeld, 1);
    tick(10);  // ten ticks use the allowance up
    EXPECT_EQ(locksHeld, 1);
    tick();  // the first tick that finds none left ends it
    EXPECT_EQ(locksHeld, 0);
    EXPECT_FALSE(living->keepingAwake());

    // A PROGRESS of another source ends it at the next tick.
    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 2, "path": "/music/0.mp3", "key": 4242})");
    EXPECT_EQ(locksHeld, 1);
    // The report only takes the allowance away. The lock itself is released in awakeTick(), hence
    // still 1 right after the frame and 0 after the tick.
    frame(8, T::COMM_AUDIO_PROGRESS, R"({"source": 1, "position": 10})");
    EXPECT_EQ(locksHeld, 1);
    tick();
    EXPECT_EQ(locksHeld, 0);

    // The lock goes with the item.
    frame(8, T::COMM_AUDIO_PLAY, R"({"source": 2, "path": "/music/0.mp3", "key": 4242})");
    EXPECT_EQ(locksHeld, 1);
    // Both steps are needed: the fixture and the logged-in building each keep the player alive,
    // and its lock goes only with the last reference.
    living.reset();
    logOut();
    EXPECT_EQ(locksHeld, 0);
}

// The refusal comes before everything else a tap does: a message is shown, no command is sent and
// no page opens.
TEST_F(MusicPlayers, TapOnAnUnsynchronisedPanelIsRefused) {
    std::vector<QString> messages;
    test::table<MusicPlayerRoads>().panelUnsynchronised = [] { return true; };
    test::table<MusicPlayerRoads>().showMessage = [&](const QString& title, const QString& text) {
        // Title and text are joined with a bar so that one comparison covers both.
        messages.push_back(title + u'|' + text);
    };
    int pages = 0;
    test::table<MusicPlayerRoads>().openPage = [&](MusicPlayer&, QObject*) { ++pages; };
    living->onClick(nullptr);
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("خطا|تاچ پنل با حساب مدیر همگام نیست")}));
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(pages, 0);
    // The panel's text is Persian in every language; the title is the
    // language's own.
    struct Case {
        Language language;
        const char* title;
    };
    for (const Case& c : {Case{Language::En, "Error"}, Case{Language::Ar, "Error"}}) {
        AppLocalizations::setCurrent(c.language);
        messages.clear();
        living->onClick(nullptr);
        EXPECT_EQ(messages, (std::vector<QString>{QString::fromUtf8(c.title) + u'|' +
                                                  QStringLiteral("تاچ پنل با حساب مدیر همگام نیست")}))
            << AppLocalizations::current().code().toStdString();
    }
    // The language is global, so it is put back to Persian for the tests that follow, which expect
    // Persian texts.
    AppLocalizations::setCurrent(Language::Fa);
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(MusicPlayers, TapWhileRecordingOpensTheFoundOrNewStep) {
    std::vector<std::string> steps;
    test::table<MusicPlayerRoads>().openStepEditor = [&](MusicPlayer&, Json& step, QObject*) {
        steps.push_back(dumpCompact(step));
    };
    // The tap takes the recording path with a scenario to record into and scenarioMode switched
    // on, so both are set.
    building->recordingScenario = std::make_shared<Scenario>();
    building->scenarioMode = true;
    // A new step is filled from the player's present state: shuffle becomes "playMode" 0 with
    // "shuffle" 1, and sdPath becomes "dir". "scenId" is empty because the scenario has no id yet.
    living->playMode = PlayModeType::shuffle;
    living->sdPath = QStringLiteral("/1:/jazz");
    living->onClick(nullptr);
    ASSERT_EQ(steps.size(), 1U);
    EXPECT_EQ(steps[0], R"({"id":61,"scenId":"","playState":2,"volume":{"input":0,"master":31,"bass":8,"treble":8,)"
                        R"("ch1":100,"ch2":100,"ch3":100,"ch4":100,"ch1Enabled":true,"ch2Enabled":true,)"
                        R"("ch3Enabled":true,"ch4Enabled":true},"dir":"/1:/jazz","playMode":0,"shuffle":1,"port":1,)"
                        R"("onlineMusics":[]})");
    // Once the scenario holds the player's step, the same step opens again.
    building->recordingScenario->id = QStringLiteral("1700000000");
    // Kitchen's step is put first on purpose, so a search that took the first step instead of
    // matching the item id would open the wrong one.
    building->recordingScenario->music.push_back(std::make_shared<ScenarioMusic>(62, 2, Volume(), QString(), 0, false));
    building->recordingScenario->music.push_back(
        std::make_shared<ScenarioMusic>(61, 1, Volume(), QStringLiteral("/1:/kept"), ScenarioMusic::kList, false));
    living->onClick(nullptr);
    ASSERT_EQ(steps.size(), 2U);
    const Json kept = Json::parse(steps[1]);
    // The player's own sdPath is still "/1:/jazz", so this shows that the stored step was opened
    // and not a new one made from the player.
    EXPECT_EQ(kept["dir"], "/1:/kept");
    EXPECT_EQ(kept["playMode"], ScenarioMusic::kList);
    // The step was built without a scenario id, so this value was filled in from the recording
    // scenario.
    EXPECT_EQ(kept["scenId"], "1700000000");
    EXPECT_TRUE(sender.sent.empty());
}

// Kitchen is tapped and not Living, so that neither the active player nor the board request can be
// right merely by being the first.
TEST_F(MusicPlayers, TapMakesThePlayerActiveAsksItsStateAndOpensThePage) {
    std::vector<std::int64_t> pages;
    test::table<MusicPlayerRoads>().openPage = [&](MusicPlayer& p, QObject*) { pages.push_back(p.id); };
    kitchen->onClick(nullptr);
    // The building holds the active player weakly, so lock() is needed and being active does not
    // keep a player alive.
    EXPECT_EQ(building->musicPlayer.lock().get(), kitchen.get());
    EXPECT_EQ(packets(), (std::vector<std::string>{R"({"id":62,"com":7})"}));
    EXPECT_EQ(sent().at(0).board, 8);
    EXPECT_EQ(pages, (std::vector<std::int64_t>{62}));
}

}  // namespace
