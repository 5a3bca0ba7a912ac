/*
 * Computes a sine tone as 16-bit mono samples and encodes them with LAME in memory, returning an
 * empty array when LAME rejects the settings.
 */
#include "peers/lame_mp3.h"

#include <lame/lame.h>

#include <cmath>
#include <vector>

namespace mahal::test {

QByteArray makeMp3(double seconds, double toneHz) {
    constexpr int kRate = 22050;
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 32);
    lame_set_bWriteVbrTag(lame, 0);
    QByteArray out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int n = static_cast<int>(seconds * kRate);
    std::vector<short> pcm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        pcm[static_cast<std::size_t>(i)] = static_cast<short>(8000.0 * std::sin(2.0 * M_PI * toneHz * i / kRate));
    // LAME's documented worst case for one call is 1.25 bytes per sample plus 7200. Half a second
    // is 11025 samples, so the buffer gets 20981 bytes.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(1.25 * n + 7200));
    int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), n, buffer.data(), static_cast<int>(buffer.size()));
    if (written > 0) out.append(reinterpret_cast<const char*>(buffer.data()), written);
    // The encoder holds back samples until it can complete a frame, so without the flush the end
    // of the tone would be missing.
    written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (written > 0) out.append(reinterpret_cast<const char*>(buffer.data()), written);
    lame_close(lame);
    return out;
}

}  // namespace mahal::test
