// Live announcements through the computer's real audio: a private sound
// server per test (support/sound_server.h) whose pipe source the test
// writes known samples into. The recording goes through Qt Multimedia's
// input from that source, and the board peer's microphone socket receives
// the same bytes, in order, while live; the recording plays here through
// Qt Multimedia's output into the server's null sink. The server runs in
// real time: every wait is bounded, and a computer without pulseaudio, or
// whose server does not start, skips saying why.
#include "ui/items/items_on_both_roads.h"

#include "model/items/music_player/music_player.h"
#include "peers/board_microphone.h"
#include "services/audio/pcm_player.h"
#include "services/audio/voice_input.h"
#include "services/music/microphone_streaming_controller.h"
#include "support/sound_server.h"
#include "support/world.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>

namespace mahal::test {
namespace {

class AnnouncementSound : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        if (!SoundServer::installed()) GTEST_SKIP() << SoundServer::notInstalled();
        if (!sound.start()) GTEST_SKIP() << "the private sound server did not start: " << sound.error().toStdString();
        if (!sound.useInThisProcess())
            GTEST_SKIP() << "Qt's audio in this process keeps to an earlier test's sound server "
                            "(run the test alone, as ctest does)";
        // Qt's audio reads the server once, when first used in the process.
        bool found = false;
        for (const QAudioDevice& d : QMediaDevices::audioInputs())
            if (d.id() == SoundServer::kSource) found = true;
        if (!found)
            GTEST_SKIP() << "Qt's audio in this process was set up before the sound server started "
                            "(run the test alone, as ctest does)";
        ASSERT_EQ(QMediaDevices::defaultAudioInput().id(), QByteArray(SoundServer::kSource));
        ItemsOnBothRoads::SetUp();
        started = true;
        if (HasFatalFailure()) return;
        saved = musicPlayerRoads(mahal::test::engine().session());
        living = add<MusicPlayer>(ItemTypes::MUSIC_PLAYER, 131, QStringLiteral("Living"));
        ASSERT_TRUE(living);
        living->on = 1;
        const QHostAddress at(QStringLiteral("127.0.0.2"));
        const quint16 port = freeUdpPort(at);
        settings.set("udp.microphonePort", int(port));
        microphone = std::make_unique<MicrophoneListener>(*peerA->logic(), at, port);
        ASSERT_TRUE(microphone->bound());
        // The real input and output, Qt Multimedia's.
        setVoiceInputFactory({});
        setPcmPlayerFactory({});
    }
    void TearDown() override {
        microphone.reset();
        living.reset();
        if (started) {
            musicPlayerRoads(mahal::test::engine().session()) = saved;
            ItemsOnBothRoads::TearDown();
        }
        sound.stop();
    }
    QByteArray received() const {
        QByteArray all;
        for (const auto& d : microphone->datagrams) all += d.bytes;
        return all;
    }
    // Silence into the source until the input is seen to run, then the
    // samples, then silence until they are through (the input hands on a
    // block once it is full).
    bool speak(const QByteArray& samples, const std::function<bool()>& through) {
        const QByteArray hush(640, '\0');  // 20 ms
        if (!waitWriting(hush, [&] { return !microphone->datagrams.empty(); })) return false;
        if (!sound.writeToSource(samples)) return false;
        return waitWriting(hush, through);
    }
    bool waitWriting(const QByteArray& block, const std::function<bool()>& until) {
        QDeadlineTimer deadline(15000);
        while (!until()) {
            if (deadline.hasExpired() || !sound.writeToSource(block)) return false;
            QTest::qWait(20);
        }
        return true;
    }
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        peerA->logic()->withMicrophone([&](BoardMicrophone& m) { out = m.heard; });
        return out;
    }

    SoundServer sound;
    bool started = false;
    MusicPlayerRoads saved;
    std::shared_ptr<MusicPlayer> living;
    std::unique_ptr<MicrophoneListener> microphone;
};

// 0.4 s of a rising and falling pattern, no two blocks alike.
QByteArray knownSamples() {
    QByteArray out;
    for (int i = 0; i < 6400; ++i) {
        const auto v = std::int16_t((i % 2000 - 1000) * 17 + 1);
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    }
    return out;
}

TEST_P(AnnouncementSound, RecordsFromTheInputAndTheBoardHearsTheSameBytesInOrderWhileLive) {
    logIn();
    if (HasFatalFailure()) return;
    MicrophoneStreamingController c(test::engine().accountClient(), *building);
    ASSERT_TRUE(c.isRecorderReady()) << "the sound server's source is an input";
    ASSERT_TRUE(c.selectedIsLocal());
    c.liveModeChange(true);
    c.toggleRecording();
    ASSERT_TRUE(c.isRecording());
    const QByteArray samples = knownSamples();
    ASSERT_TRUE(speak(samples, [&] { return received().contains(samples); }))
        << "the board received " << received().size() << " bytes";
    c.toggleRecording();
    ASSERT_FALSE(c.isRecording());
    ASSERT_TRUE(waitFor([&] { return !heard().empty() && heard().back() == "stop 131 @1"; }, 15000))
        << ::testing::PrintToString(heard());
    // Live switched on before recording, the recording, its end.
    EXPECT_EQ(heard(), (std::vector<std::string>{"stop 131 @1", "play 6 @1", "stop 131 @1"}));
    // Every datagram came while the board was live, and together they are
    // the recording, byte for byte.
    for (std::size_t i = 0; i < microphone->datagrams.size(); ++i) {
        EXPECT_TRUE(microphone->datagrams[i].live) << "datagram " << i;
        EXPECT_LE(microphone->datagrams[i].bytes.size(), kVoiceChunkBytes) << "datagram " << i;
    }
    QFile file(c.recordedFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recorded = file.readAll();
    EXPECT_EQ(recorded, received()) << "the file holds what was streamed";
    EXPECT_TRUE(recorded.contains(samples)) << "the samples as the source gave them";
    EXPECT_EQ(recorded.size() % 2, 0);
}

TEST_P(AnnouncementSound, TheRecordingPlaysHereThroughTheOutputToItsEnd) {
    logIn();
    if (HasFatalFailure()) return;
    MicrophoneStreamingController c(test::engine().accountClient(), *building);
    ASSERT_TRUE(c.isPlayerReady()) << "the null sink is an output";
    c.liveModeChange(true);
    c.toggleRecording();
    const QByteArray samples = knownSamples();
    ASSERT_TRUE(speak(samples, [&] { return received().contains(samples); }));
    c.toggleRecording();
    ASSERT_TRUE(c.hasRecording());
    c.togglePlayBack();
    ASSERT_TRUE(c.isPlayingBack());
    EXPECT_TRUE(waitFor([&] { return sound.playingStreams() == 1 || !c.isPlayingBack(); }, 15000));
    EXPECT_EQ(sound.playingStreams(), c.isPlayingBack() ? 1 : 0) << "it plays into the server's sink";
    ASSERT_TRUE(waitFor([&] { return !c.isPlayingBack(); }, 15000)) << "played to its end";
    // Again, stopped halfway by the button.
    c.togglePlayBack();
    ASSERT_TRUE(c.isPlayingBack());
    c.togglePlayBack();
    EXPECT_FALSE(c.isPlayingBack());
}

INSTANTIATE_TEST_SUITE_P(Roads, AnnouncementSound, ::testing::Values(Road::Local), roadName);

}  // namespace
}  // namespace mahal::test
