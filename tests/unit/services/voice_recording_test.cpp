// The voice recorder's audio in and MP3 out: the WAV's samples taken from
// its "data" chunk whatever comes before it, LAME's output flushed (read
// back with libmpg123: 16 kHz, one channel, the whole duration), the
// encoding on the worker thread while the UI loop turns, and a recording
// from a generated tone: its files named by the start time in the
// recordings' folder, the WAV gone after the conversion, a second stop
// ignored while it runs, a discarded recording leaving nothing.
#include "core/clock.h"
#include "core/json.h"
#include "core/media_module.h"
#include "media/audio_table.h"
#include "services/audio/mp3_encoder.h"
#include "services/audio/pcm_player.h"
#include "services/audio/recorder_backend.h"
#include "services/audio/voice_input.h"
#include "support/mp3_reader.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace mahal;
using namespace mahal::test;

namespace {

QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

TEST(WavSamples, TakenFromTheDataChunk) {
    const std::vector<std::int16_t> samples{1, -2, 300, -32768};
    const QByteArray plain = wav::file(samples);
    const QByteArray pcm = plain.mid(44);
    EXPECT_EQ(std::get<QByteArray>(RecorderBackend::extractRawPcmFromBytes(plain)), pcm);

    // A chunk between the format and the samples (as many writers put).
    QByteArray listed = plain.left(36) + "LIST" + le32(6) + "abcdef" + plain.mid(36);
    listed.replace(4, 4, le32(std::uint32_t(listed.size() - 8)));
    EXPECT_EQ(std::get<QByteArray>(RecorderBackend::extractRawPcmFromBytes(listed)), pcm);

    // A header its writer never completed, and one claiming too much.
    QByteArray open = plain;
    open.replace(40, 4, le32(0));
    EXPECT_EQ(std::get<QByteArray>(RecorderBackend::extractRawPcmFromBytes(open)), pcm);
    QByteArray claims = plain;
    claims.replace(40, 4, le32(1000));
    EXPECT_EQ(std::get<QByteArray>(RecorderBackend::extractRawPcmFromBytes(claims)), pcm);

    struct Bad {
        QByteArray bytes;
        QString error;
    } bad[] = {
        {plain.left(43), QStringLiteral("File too small to be WAV")},
        {QByteArray("RIFX") + plain.mid(4), QStringLiteral("Not a valid WAV file")},
        {wav::file(samples, 44100), QStringLiteral("The WAV file is not 16 kHz mono 16-bit PCM")},
        {plain.left(36) + "junk" + le32(4) + "abcd", QStringLiteral("No samples in the WAV file")},
    };
    for (const Bad& b : bad) EXPECT_EQ(std::get<QString>(RecorderBackend::extractRawPcmFromBytes(b.bytes)), b.error);
}

TEST(Mp3, FlushedSoTheWholeRecordingDecodes) {
    for (const std::int64_t samples : {std::int64_t(15) * kVoiceSampleRate, std::int64_t(1000), std::int64_t(0)}) {
        SCOPED_TRACE(samples);
        const auto tone = ToneVoiceInput::tone(samples);
        const auto mp3 = mp3::encode(tone.data(), tone.size());
        ASSERT_TRUE(mp3.has_value());
        if (samples == 0) continue;
        const auto facts = readMp3(*mp3);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->rate, kVoiceSampleRate);
        EXPECT_EQ(facts->channels, 1);
        // Every sample comes back; LAME pads to its last frame (576 at
        // this rate) and adds its delay, less than two frames more.
        EXPECT_GE(facts->samples, samples);
        EXPECT_LT(facts->samples, samples + 2 * 1152);
    }
}

TEST(Mp3, EncodedOnTheWorkerWhileTheLoopTurns) {
    QObject context;
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start();
    std::optional<std::optional<QByteArray>> got;
    QThread* answeredOn = nullptr;
    int turnsAtStart = turns;
    mp3::encodeAsync(ToneVoiceInput::tone(120 * kVoiceSampleRate), &context, [&](std::optional<QByteArray> mp3) {
        got = std::move(mp3);
        answeredOn = QThread::currentThread();
    });
    EXPECT_FALSE(got.has_value()) << "the encoding does not run on the caller's thread";
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }, 60000));
    EXPECT_GT(turns - turnsAtStart, 0) << "the loop turned while it encoded";
    EXPECT_EQ(answeredOn, QThread::currentThread());
    ASSERT_TRUE(got->has_value());
    EXPECT_NEAR(readMp3(**got)->seconds(), 120.0, 0.2);

    // An answer whose receiver has gone is dropped.
    bool called = false;
    {
        QObject gone;
        mp3::encodeAsync(ToneVoiceInput::tone(1000), &gone, [&](std::optional<QByteArray>) { called = true; });
    }
    QTest::qWait(0);
    bool after = false;
    mp3::encodeAsync(ToneVoiceInput::tone(10), &context, [&](std::optional<QByteArray>) { after = true; });
    ASSERT_TRUE(waitFor([&] { return after; }));
    EXPECT_FALSE(called);
}

class VoiceRecordings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.set("voice.recordingsFolder", (dir.path() + "/voice").toStdString());
        setVoiceInputFactory([] { return std::make_unique<ToneVoiceInput>(); });
    }
    void TearDown() override { setVoiceInputFactory({}); }
    QStringList files() const { return QDir(dir.path() + "/voice").entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    SettingsGuard settings;
    ClockGuard clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
};

TEST_F(VoiceRecordings, AToneBecomesAnMp3NamedByItsStartAndTheWavGoes) {
    RecorderBackend backend(test::engine().settings());
    const QString stamp = QString::number(Clock::nowMs());
    ASSERT_EQ(backend.start(), std::nullopt);
    EXPECT_EQ(files(), QStringList{"rec_" + stamp + ".wav"});
    clock.advance(15000);
    std::optional<std::variant<RecordingItem, QString>> result;
    ASSERT_TRUE(backend.stop([&](std::variant<RecordingItem, QString> r) { result = std::move(r); }));
    EXPECT_TRUE(backend.converting());
    EXPECT_FALSE(backend.stop([](auto) { ADD_FAILURE() << "a second conversion"; }));
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    const auto& item = std::get<RecordingItem>(*result);
    EXPECT_EQ(item.name, "rec_" + stamp + ".mp3");
    EXPECT_EQ(item.path, dir.path() + "/voice/rec_" + stamp + ".mp3");
    EXPECT_EQ(files(), QStringList{item.name});
    QFile mp3(*item.path);
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const auto facts = readMp3(mp3.readAll());
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->rate, kVoiceSampleRate);
    EXPECT_EQ(facts->channels, 1);
    EXPECT_GE(facts->samples, 15 * kVoiceSampleRate) << "the whole 15 s";
    EXPECT_LT(facts->samples, 15 * kVoiceSampleRate + 2 * 1152);

    const Json info = RecorderBackend::fileInfo(*item.path);
    EXPECT_EQ(info["exists"], true);
    EXPECT_EQ(info["length"], mp3.size());
    EXPECT_EQ(info["firstBytesHex"].get<std::string>().size(), 64u * 3 - 1);
    EXPECT_TRUE(RecorderBackend::remove(item));
    EXPECT_EQ(RecorderBackend::fileInfo(*item.path), (Json{{"exists", false}}));
}

TEST_F(VoiceRecordings, ADiscardedRecordingLeavesNothingAndAFailedStartNothingEither) {
    RecorderBackend backend(test::engine().settings());
    ASSERT_EQ(backend.start(), std::nullopt);
    clock.advance(2000);
    backend.discard();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(backend.stop([](auto) {}));

    setVoiceInputFactory([] {
        return std::make_unique<ToneVoiceInput>(VoiceStartError{VoiceStartFailure::NoDevice, "none"});
    });
    RecorderBackend refused(test::engine().settings());
    const auto error = refused.start();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->failure, VoiceStartFailure::NoDevice);
    EXPECT_TRUE(files().isEmpty());
    setVoiceInputFactory([] { return std::make_unique<ToneVoiceInput>(); });
    {
        RecorderBackend closing(test::engine().settings());
        ASSERT_EQ(closing.start(), std::nullopt);
    }
    EXPECT_TRUE(files().isEmpty()) << "a recording still running goes with its backend";
}

// Where the computer has no audio input (as on CI) the platform's source
// says so, and a start leaves no file.
TEST_F(VoiceRecordings, WithoutAnInputThePlatformSourceSaysSo) {
    if (hasAudioInput()) GTEST_SKIP() << "this computer has an audio input";
    QtVoiceInput input;
    const auto error = input.start(dir.path() + "/x.wav", false);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->failure, VoiceStartFailure::NoDevice);
    EXPECT_EQ(error->text, QStringLiteral("No audio recording device was found."));
    EXPECT_FALSE(QFile::exists(dir.path() + "/x.wav"));
}

// The platform's input and player come from the media module beside the
// program; without it (no table) the input is as on a computer without
// one and the player cannot play: every start refused, no file, no end.
TEST_F(VoiceRecordings, TheMediaModuleGivesThePlatformsAudioAndWithoutItNothingRecordsOrPlays) {
    const auto* audio = media_module::table<media::AudioTable>();
    ASSERT_NE(audio, nullptr) << "the media module is built beside the tests";
    EXPECT_EQ(hasAudioInput(), audio->hasInput());

    QtVoiceInput input(nullptr);
    EXPECT_FALSE(input.ready());
    const QString wavPath = dir.path() + "/x.wav";
    for (const auto& error : {input.start(wavPath, false), input.start(wavPath, true),
                              input.startStream([](const QByteArray&) { ADD_FAILURE() << "no block without an input"; })}) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->failure, VoiceStartFailure::NoDevice);
        EXPECT_EQ(error->text, QStringLiteral("No audio recording device was found."));
    }
    input.stop();
    EXPECT_FALSE(QFile::exists(wavPath));

    const QString rawPath = dir.path() + "/x.raw";
    QFile raw(rawPath);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(ToneVoiceInput::toneBytes(1600));
    raw.close();
    QtPcmPlayer player(nullptr);
    EXPECT_FALSE(player.ready());
    bool ended = false;
    EXPECT_FALSE(player.play(rawPath, [&] { ended = true; }));
    EXPECT_FALSE(player.playing());
    player.stop();
    QTest::qWait(0);
    EXPECT_FALSE(ended);
}

}  // namespace

namespace {
TEST(RecordingsFolder, DocumentsUnlessSet) {
    SettingsGuard settings;
    EXPECT_EQ(voiceRecordingsFolder(test::engine().settings()),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/voice_recordings");
    settings.set("voice.recordingsFolder", "/tmp/elsewhere");
    EXPECT_EQ(voiceRecordingsFolder(test::engine().settings()), QStringLiteral("/tmp/elsewhere"));
}
}  // namespace
