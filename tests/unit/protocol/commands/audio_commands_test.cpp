/*
 * Checks the audio and Bluetooth commands in both directions: the exact JSON text they write and
 * the fields they take from a received report. Outgoing rows pair a small builder with its
 * expected text, so key order counts as much as the values. COMM_AUDIO_PLAY gets the closest look,
 * since it also cuts a long song list down to a window and fills itself from a SongSource
 * according to the file type. The report tests fix which keys have defaults, which are required
 * and which wrong types raise JsonTypeError.
 */
#include "protocol/commands/audio/audio_commands.h"
#include "core/json.h"
#include "protocol/commands/audio/audio_play.h"
#include "protocol/commands/audio/bluetooth_commands.h"
#include "command_json_case.h"

#include <QFile>
#include <QTemporaryDir>

#include <numeric>

using namespace mahal;
using namespace mahal::testing_commands;

namespace {

// The fixture supplies the logged-in user, which appears as "user":7 at the end of each expected
// text.
class AudioCommands : public LoggedInUser {};

// Text of a play command given nothing but port 2. listArray is written as null while no list was
// set, which differs from the empty list that fromJson and initWithSongFile leave behind.
constexpr const char* kPlayDefaults =
    R"({"id":0,"onlineSongId":0,"listId":0,"listType":0,"listArray":null,"port":2,"key":0,"length":0,)"
    R"("shuffle":0,"playMode":0,"index":0,"size":0,"path":"","cover":"","name":"","source":1,"dir":"",)"
    R"("buff":0,"tag":0,"fileSize":0,"tagSize":0,"channels":0,"sampleRate":0,"bitPerSample":0,"udpPort":0,)"
    R"("serverFolder":"","r":-1,"tick":0,"user":7})";

TEST_F(AudioCommands, WriteTheirKeysInOrder) {
    // Some values are derived or fixed by the command. SYNC sets sync to true only when it is
    // given players, so {31, 32} gives true and {} gives false. DOWNLOAD writes r as 0, where the
    // other rows have -1.
    expectRows({
        {"PLAY with its defaults keeps the null list", [] { return COMM_AUDIO_PLAY(2).toJson(); },
         kPlayDefaults},
        {"PAUSE", [] { return COMM_AUDIO_PAUSE(1).toJson(); }, R"({"port":1,"r":-1,"tick":0,"user":7})"},
        {"RESUME", [] { return COMM_AUDIO_RESUME(0, 2).toJson(); },
         R"({"id":0,"port":2,"r":-1,"tick":0,"user":7})"},
        {"SEEK", [] { return COMM_AUDIO_SEEK(93, 1).toJson(); },
         R"({"position":93,"port":1,"r":-1,"tick":0,"user":7})"},
        {"PROGRESS with its defaults", [] { return COMM_AUDIO_PROGRESS(44, 1, 5).toJson(); },
         R"({"source":5,"position":1,"path":"","id":44,"port":1,"r":-1,"tick":0,"user":7})"},
        {"SET_OPTIONS",
         [] {
             // Each level gets a value of its own, so two swapped fields would show in the text.
             // The keys are written in a different order from these assignments, with treble and
             // bass first.
             VolumeLevels v;
             v.input = 1, v.master = 25, v.bass = 9, v.treble = 4;
             v.ch1 = 100, v.ch2 = 90, v.ch3 = 80, v.ch4 = 70;
             return COMM_AUDIO_SET_OPTIONS(2, v).toJson();
         },
         R"({"treble":4,"bass":9,"input":1,"master":25,"ch1":100,"ch2":90,"ch3":80,"ch4":70,"port":2,"r":-1,"tick":0,"user":7})"},
        {"SET_OPTIONS with the class defaults", [] { return COMM_AUDIO_SET_OPTIONS(1, {}).toJson(); },
         R"({"treble":7,"bass":7,"input":0,"master":30,"ch1":50,"ch2":50,"ch3":50,"ch4":50,"port":1,"r":-1,"tick":0,"user":7})"},
        {"GET_INFO", [] { return COMM_AUDIO_GET_INFO(3).toJson(); },
         R"({"port":3,"r":-1,"tick":0,"user":7})"},
        {"NEXT", [] { return COMM_AUDIO_NEXT(0, 1).toJson(); },
         R"({"next":0,"port":1,"r":-1,"tick":0,"user":7})"},
        {"PLAY_MODE", [] { return COMM_AUDIO_PLAY_MODE(2, 1, 1).toJson(); },
         R"({"playMode":2,"shuffle":1,"port":1,"r":-1,"tick":0,"user":7})"},
        {"SYNC interleaves r and the players", [] { return COMM_AUDIO_SYNC(1, {31, 32}).toJson(); },
         R"({"port":1,"sync":true,"r":-1,"syncedPlayers":[31,32],"tick":0,"user":7})"},
        {"SYNC with no players", [] { return COMM_AUDIO_SYNC(2, {}).toJson(); },
         R"({"port":2,"sync":false,"r":-1,"syncedPlayers":[],"tick":0,"user":7})"},
        {"DOWNLOAD carries r 0",
         [] { return COMM_AUDIO_DOWNLOAD(881, "/media/881.mp3", "Artist - Song", 1).toJson(); },
         R"({"id":881,"url":"/media/881.mp3","name":"Artist - Song","port":1,"r":0,"tick":0,"user":7})"},
        {"STOP_STREAM", [] { return COMM_AUDIO_STOP_STREAM(44, 2).toJson(); },
         R"({"id":44,"port":2,"r":-1,"tick":0,"user":7})"},
    });
}

TEST_F(AudioCommands, BluetoothCommandsWriteTheirKeysInOrder) {
    // toggleSecurity takes the present state and writes its opposite: true gives secure 0 and
    // false gives secure 1, with the PIN passed along unchanged. refuse writes code 0 with accept
    // 0, while grant writes the given code with accept 1.
    expectRows({
        {"CONFIG_REQUEST", [] { return COMM_AUDIO_BT_CONFIG_REQUEST(1).toJson(); },
         R"({"port":1,"r":-1,"tick":0,"user":7})"},
        {"CHANGE_NAME", [] { return COMM_AUDIO_BT_CHANGE_NAME("سالن", 1).toJson(); },
         R"({"port":1,"name":"سالن","r":-1,"tick":0,"user":7})"},
        {"CHANGE_PIN from the PIN action", [] { return COMM_AUDIO_BT_CHANGE_PIN("4321", 2, 1).toJson(); },
         R"({"port":2,"pin":"4321","secure":1,"r":-1,"tick":0,"user":7})"},
        {"security switch turns a secured receiver open",
         [] { return COMM_AUDIO_BT_CHANGE_PIN::toggleSecurity("0000", true, 1).toJson(); },
         R"({"port":1,"pin":"0000","secure":0,"r":-1,"tick":0,"user":7})"},
        {"security switch secures an open receiver",
         [] { return COMM_AUDIO_BT_CHANGE_PIN::toggleSecurity("0000", false, 1).toJson(); },
         R"({"port":1,"pin":"0000","secure":1,"r":-1,"tick":0,"user":7})"},
        {"MODIFY_DEVICE to all players",
         [] {
             // kAllPlayers is written as source 2, a value of its own next to the port, which
             // stays 1 here.
             return COMM_AUDIO_BT_MODIFY_DEVICE("11:22:33", COMM_AUDIO_BT_MODIFY_DEVICE::kAllPlayers, 1)
                 .toJson();
         },
         R"({"port":1,"address":"11:22:33","source":2,"r":-1,"tick":0,"user":7})"},
        {"REMOVE_DEVICE", [] { return COMM_AUDIO_BT_REMOVE_DEVICE("11:22:33", 2).toJson(); },
         R"({"port":2,"address":"11:22:33","r":-1,"tick":0,"user":7})"},
        {"KEY_RESPONSE refusing", [] { return COMM_AUDIO_BT_KEY_RESPONSE::refuse(2).toJson(); },
         R"({"code":0,"accept":0,"port":2,"r":-1,"tick":0,"user":7})"},
        {"KEY_RESPONSE granting", [] { return COMM_AUDIO_BT_KEY_RESPONSE::grant(123456, 1).toJson(); },
         R"({"code":123456,"accept":1,"port":1,"r":-1,"tick":0,"user":7})"},
    });
    // The JSON does not contain the command type, so the pairs sent in the header are checked
    // separately.
    EXPECT_EQ(groupIDcommandID(COMM_AUDIO_BT_MODIFY_DEVICE("a", 0, 1).commandType()),
              (std::array<int, 2>{4, 12}));
    EXPECT_EQ(groupIDcommandID(COMM_AUDIO_BT_REMOVE_DEVICE("a", 1).commandType()),
              (std::array<int, 2>{4, 13}));
    EXPECT_EQ(groupIDcommandID(COMM_AUDIO_BT_KEY_RESPONSE::refuse(1).commandType()),
              (std::array<int, 2>{4, 23}));
}

// Builds count consecutive ids starting at first. With the default start, the id at position p is
// 1000 + p, which lets the window tests turn positions into ids and back.
std::vector<std::int64_t> ids(int count, int first = 1000) {
    std::vector<std::int64_t> v(static_cast<std::size_t>(count));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// The window reaches 24 ids before the playing song and 23 after it, 48 in all, and is cut at the
// ends of the list without being refilled from the other side. Position 50 of 100 gives 26 to 73,
// position 10 gives 0 to 33 and position 99 gives 75 to 99. When the song is not in the list, the
// first 23 ids are sent, or fewer if the list is shorter.
TEST(AudioListWindow, CentresOnThePlayingSong) {
    struct Row {
        int count;
        int position;  // of onlineSongId; -1: not in the list
        int first, last;  // positions sent, inclusive; last < first: none
    };
    // Positions 24 and 25 mark the edge where the front cut ends: 24 still starts at 0, while 25
    // starts at 1.
    const Row rows[] = {
        {100, 50, 26, 73}, {100, 10, 0, 33},  {100, 90, 66, 99}, {100, 0, 0, 23},
        {100, 99, 75, 99}, {100, 24, 0, 47},  {100, 25, 1, 48},  {100, -1, 0, 22},
        {10, -1, 0, 9},    {40, -1, 0, 22},   {1, 0, 0, 0},      {0, -1, 0, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.count << " ids, song at " << row.position);
        COMM_AUDIO_PLAY play(1);
        play.listArray = ids(row.count);
        // The lists start at id 1000, so 5 can never be found and stands for a song outside the
        // list.
        play.onlineSongId = row.position >= 0 ? 1000 + row.position : 5;
        const auto window = play.prepareList();
        std::vector<std::int64_t> expected;
        // For the empty list last is -1, so the loop does not run and the expected window stays
        // empty.
        for (int p = row.first; p <= row.last; ++p) expected.push_back(1000 + p);
        EXPECT_EQ(window, expected);
    }
    // A list that was never set is treated like an empty one, so prepareList needs no check by its
    // caller.
    COMM_AUDIO_PLAY none(1);
    EXPECT_TRUE(none.prepareList().empty());
}

// The file type decides the source number and which fields are filled: mp3_server gives 5, mp3_sd
// 1, wav_pcm 2, wav_stream 6 and wav_online 7. Each block uses a fresh command, so nothing carries
// over from the one before.
TEST_F(AudioCommands, InitWithSongFileFillsBySource) {
    SongSource online;
    online.fileType = FileType::mp3_server;
    online.id = 1050;
    online.name = "Song";
    online.path = "/songs/Song";
    online.cover = "/covers/1050.jpg";
    online.size = 4096;
    online.imageSize = 512;
    online.listId = 8;
    online.listType = SongListType::album;

    COMM_AUDIO_PLAY play(2);
    // The full list has to be set before initWithSongFile, which cuts it down to the window around
    // the song.
    play.listArray = ids(100);
    // The call returns the command itself, so it can be chained.
    EXPECT_EQ(&play.initWithSongFile(online), &play);
    EXPECT_EQ(play.source, 5);
    EXPECT_EQ(play.id, 1050);
    EXPECT_EQ(play.onlineSongId, 1050);
    EXPECT_EQ(play.listType, 3);
    EXPECT_EQ(play.listId, 8);
    EXPECT_EQ(play.tagSize, 512);
    EXPECT_TRUE(play.dir.isEmpty());
    EXPECT_EQ(play.path, QStringLiteral("/songs/Song"));
    ASSERT_TRUE(play.listArray.has_value());
    // Id 1050 is at position 50, so the window runs from position 26 to 73. That makes 48 ids, the
    // first being 1026.
    EXPECT_EQ(play.listArray->size(), 48u);
    EXPECT_EQ(play.listArray->front(), 1026);

    SongSource card;
    card.fileType = FileType::mp3_sd;
    card.name = "a.mp3";
    card.path = "/0:/Music/a.mp3";
    card.size = 77;
    COMM_AUDIO_PLAY sd(1);
    sd.initWithSongFile(card);
    EXPECT_EQ(sd.source, 1);
    EXPECT_EQ(sd.size, 77);
    // dir is the path without the file name and keeps its closing slash.
    EXPECT_EQ(sd.dir, QStringLiteral("/0:/Music/"));
    EXPECT_EQ(sd.name, QString());  // only online songs carry their name
    // With no list set beforehand, the result is an empty list and no longer nullopt, so it would
    // be written as [] instead of null.
    EXPECT_EQ(sd.listArray, std::vector<std::int64_t>{});

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString local = temp.filePath("b.wav");
    {
        // The inner scope closes the file, which flushes the 1234 bytes to disk before their
        // length is read.
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1234, 'x'));
    }
    SongSource pcm;
    pcm.fileType = FileType::wav_pcm;
    pcm.name = "b.wav";
    pcm.path = local;
    pcm.size = 1;  // the file's own length wins
    pcm.sampleRate = 16000, pcm.bitPerSample = 16, pcm.channels = 1;
    COMM_AUDIO_PLAY app(1);
    app.initWithSongFile(pcm);
    EXPECT_EQ(app.source, 2);
    EXPECT_EQ(app.size, 1234);
    EXPECT_EQ(app.sampleRate, 16000);
    EXPECT_EQ(app.channels, 1);
    EXPECT_EQ(app.dir, temp.path() + "/");

    // The copy still carries size 1 and a sample rate of 16000. Both must come out as 0: the file
    // does not exist, so it has no length, and an mp3 does not take over the sample format.
    SongSource missing = pcm;
    missing.fileType = FileType::mp3;
    missing.path = temp.filePath("gone.mp3");
    COMM_AUDIO_PLAY gone(1);
    gone.initWithSongFile(missing);
    EXPECT_EQ(gone.size, 0);
    EXPECT_EQ(gone.sampleRate, 0);

    SongSource stream;
    stream.fileType = FileType::wav_stream;
    // A live stream has no path or size. It is described by its sample format and the UDP port.
    stream.sampleRate = 16000, stream.bitPerSample = 16, stream.channels = 1, stream.udpPort = 50124;
    COMM_AUDIO_PLAY live(1);
    live.initWithSongFile(stream);
    EXPECT_EQ(live.source, 6);
    EXPECT_EQ(live.udpPort, 50124);

    SongSource recording;
    recording.fileType = FileType::wav_online;
    recording.serverFolder = "rec/12";
    COMM_AUDIO_PLAY rec(1);
    rec.initWithSongFile(recording);
    EXPECT_EQ(rec.source, 7);
    EXPECT_EQ(rec.serverFolder, QStringLiteral("rec/12"));
}

// An empty report is valid and takes defaults throughout. port becomes 1, and listArray becomes an
// empty list instead of staying unset.
TEST_F(AudioCommands, PlayReportReadsDefaultsAndNames) {
    const auto empty = COMM_AUDIO_PLAY::fromJson(Json::object());
    EXPECT_EQ(empty.port, 1);
    EXPECT_EQ(empty.source, 1);
    EXPECT_EQ(empty.r, -1);
    EXPECT_EQ(empty.tick, 0);
    EXPECT_EQ(empty.listArray, std::vector<std::int64_t>{});

    // The name arrives percent-encoded and is decoded on reading, so %20 becomes a space. A null
    // tick counts as absent and gives 0.
    const auto c = COMM_AUDIO_PLAY::fromJson(parse(
        R"({"name":"Blue%20Sky","key":4411,"buff":3,"tag":9,"listArray":[5,6],"port":2,"source":2,)"
        R"("udpPort":9000,"serverFolder":"x","r":0,"tick":null})"));
    EXPECT_EQ(c.name, QStringLiteral("Blue Sky"));
    EXPECT_EQ(c.key, 4411);
    EXPECT_EQ(c.buff, 3);
    EXPECT_EQ(c.tag, 9);
    EXPECT_EQ(c.listArray, (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(c.udpPort, 0);  // not read
    EXPECT_TRUE(c.serverFolder.isEmpty());
    EXPECT_EQ(c.tick, 0);

    // One bad element fails the whole list. Neither text nor null inside listArray is skipped or
    // converted.
    for (const char* text : {R"({"key":"1"})", R"({"listArray":[1,"2"]})", R"({"listArray":[null]})",
                             R"({"listArray":5})", R"({"name":3})"})
        EXPECT_THROW(COMM_AUDIO_PLAY::fromJson(parse(text)), JsonTypeError) << text;
}

// Every key of a state report may be missing. Several defaults are not zero: source, position,
// playMode and port start at 1, hasBT at true and syncedItem at -1. A missing volume stays without
// a value, so a reader has to check has_value before using it.
TEST_F(AudioCommands, StateReportTakesItsDefaults) {
    const auto c = COMM_AUDIO_GET_INFO::fromJson(Json::object());
    EXPECT_EQ(c.source, 1);
    EXPECT_EQ(c.position, 1);
    EXPECT_EQ(c.playMode, 1);
    EXPECT_EQ(c.port, 1);
    EXPECT_TRUE(c.hasBT);
    EXPECT_EQ(c.syncedItem, -1);
    EXPECT_FALSE(c.sync);
    EXPECT_FALSE(c.volume.has_value());
    EXPECT_TRUE(c.syncedPlayers.empty());
    EXPECT_EQ(c.r, -1);

    // The null syncedItem and playMode fall back to the same defaults as missing keys, -1 and 1,
    // while the other keys replace theirs.
    const auto full = COMM_AUDIO_GET_INFO::fromJson(parse(
        R"({"source":5,"name":"A%20B%20C","hasBT":false,"syncedItem":null,"playMode":null,)"
        R"("volume":{"master":20},"syncedPlayers":[3,4],"syncSupportItems":[9],"ssp":2,"sync":true,"port":2})"));
    EXPECT_EQ(full.source, 5);
    EXPECT_EQ(full.name, QStringLiteral("A B C"));
    EXPECT_FALSE(full.hasBT);
    EXPECT_EQ(full.syncedItem, -1);
    EXPECT_EQ(full.playMode, 1);
    ASSERT_TRUE(full.volume.has_value());
    // The volume object is kept as JSON and read by key, not unpacked into VolumeLevels.
    EXPECT_EQ((*full.volume)["master"], 20);
    EXPECT_EQ(full.syncedPlayers, (std::vector<std::int64_t>{3, 4}));
    EXPECT_EQ(full.syncSupportItems, std::vector<std::int64_t>{9});
    EXPECT_TRUE(full.sync);
    EXPECT_EQ(full.port, 2);

    // Types are not converted: 1 is no boolean, "1" is no number and an empty object is no empty
    // list.
    for (const char* text : {R"({"volume":5})", R"({"hasBT":1})", R"({"syncedPlayers":{}})",
                             R"({"position":"1"})"})
        EXPECT_THROW(COMM_AUDIO_GET_INFO::fromJson(parse(text)), JsonTypeError) << text;
}

TEST_F(AudioCommands, ProgressNextAndModeReports) {
    // Missing source, port and id give 0 here, whereas a play or state report would give 1 for
    // source and port.
    const auto p = COMM_AUDIO_PROGRESS::fromJson(parse(R"({"position":30,"r":0})"));
    EXPECT_EQ(p.position, 30);
    EXPECT_EQ(p.source, 0);
    EXPECT_EQ(p.port, 0);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.tick, -1);  // unlike every other report
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(COMM_AUDIO_PROGRESS::fromJson(parse(R"({"tick":null,"r":null})")).r, -1);

    const auto n = COMM_AUDIO_NEXT::fromJson(parse(R"({"next":1,"port":2})"));
    EXPECT_EQ(n.next, 1);
    EXPECT_EQ(n.port, 2);
    EXPECT_EQ(n.r, -1);
    // Unlike the play and state reports, NEXT requires its port and throws when it is missing.
    EXPECT_THROW(COMM_AUDIO_NEXT::fromJson(parse(R"({"next":1})")), JsonTypeError);

    const auto m = COMM_AUDIO_PLAY_MODE::fromJson(parse(R"({"playMode":3,"shuffle":0,"port":1,"tick":2})"));
    EXPECT_EQ(m.playMode, 3);
    EXPECT_EQ(m.shuffle, 0);
    EXPECT_EQ(m.tick, 2);
    // shuffle is required too, and it must be an integer: both leaving it out and sending true
    // fail.
    EXPECT_THROW(COMM_AUDIO_PLAY_MODE::fromJson(parse(R"({"playMode":3,"port":1})")), JsonTypeError);
    EXPECT_THROW(COMM_AUDIO_PLAY_MODE::fromJson(parse(R"({"playMode":3,"shuffle":true,"port":1})")),
                 JsonTypeError);
}

}  // namespace
