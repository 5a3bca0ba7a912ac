// The announcement recording's copies and names: the WAV header of a
// recording as a table of offsets, sizes and values (3 s: 96000 bytes of
// samples, 96044 with the header); the names the card may take; the tone
// source's live blocks, handed on whole and in order up to the input's
// buffer size, and none once stopped.
#include "services/audio/voice_input.h"
#include "services/music/microphone_streaming_controller.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace mahal;

namespace {

std::uint32_t le(const QByteArray& b, int at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

}  // namespace

TEST(AnnouncementWave, TheHeaderHoldsEachFieldAtItsOffset) {
    const QByteArray h = MicrophoneStreamingController::getWaveHeader(96000);
    ASSERT_EQ(h.size(), 44);
    struct Field {
        int offset, size;
        std::uint32_t value;
        const char* text;
    };
    const Field table[] = {
        {0, 4, 0, "RIFF"}, {4, 4, 96036, nullptr}, {8, 4, 0, "WAVE"},  {12, 4, 0, "fmt "},
        {16, 4, 16, nullptr}, {20, 2, 1, nullptr}, {22, 2, 1, nullptr}, {24, 4, 16000, nullptr},
        {28, 4, 32000, nullptr}, {32, 2, 2, nullptr}, {34, 2, 16, nullptr}, {36, 4, 0, "data"},
        {40, 4, 96000, nullptr},
    };
    for (const Field& f : table) {
        SCOPED_TRACE(f.offset);
        if (f.text)
            EXPECT_EQ(h.mid(f.offset, f.size), QByteArray(f.text));
        else
            EXPECT_EQ(le(h, f.offset, f.size), f.value);
    }
    EXPECT_EQ(le(MicrophoneStreamingController::getWaveHeader(0), 4, 4), 36u);
}

TEST(AnnouncementNames, TheCardTakesOnlyAPlainName) {
    const struct {
        QString name;
        bool ok;
    } table[] = {
        {QStringLiteral("2026_03_01_24_05_09"), true}, {QStringLiteral("پیام صبح"), true},
        {QStringLiteral("a.b"), true},                  {QString(), false},
        {QStringLiteral("a/b"), false},                 {QStringLiteral("a\\b"), false},
        {QStringLiteral(".."), false},                  {QStringLiteral("x..y"), false},
        {QStringLiteral("tab\there"), false},           {QStringLiteral("nl\n"), false},
        {QString(QChar(0x202E)) + QStringLiteral("vaw"), false},
    };
    for (const auto& row : table) EXPECT_EQ(isAnnouncementName(row.name), row.ok) << row.name.toStdString();
}

TEST(ToneVoiceInput, ALiveRecordingHandsOnItsBlocksInOrderUntilStopped) {
    ToneVoiceInput input;
    std::vector<QByteArray> blocks;
    ASSERT_FALSE(input.startStream([&](const QByteArray& b) { blocks.push_back(b); }).has_value());
    EXPECT_TRUE(input.ready());
    const QByteArray tone = ToneVoiceInput::toneBytes(10000);  // 20000 bytes
    input.feed(tone);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size(), kVoiceChunkBytes);
    EXPECT_EQ(blocks[0] + blocks[1] + blocks[2], tone);
    input.stop();
    input.feedTone(100);
    EXPECT_EQ(blocks.size(), 3u);
    const ToneVoiceInput none(VoiceStartError{VoiceStartFailure::NoDevice, {}}, true);
    EXPECT_FALSE(none.ready());
}
