/*
 * Decodes a whole MP3 from memory and counts the bytes of sound that come out. All input is handed
 * over in the first call; later calls pass none and only drain what the decoder still holds, 64
 * KiB at a time at most.
 */
#include "support/mp3_reader.h"

#include <mpg123.h>

#include <memory>
#include <vector>

namespace mahal::test {

std::optional<Mp3Facts> readMp3(const QByteArray& bytes) {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    int error = 0;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> h(mpg123_new(nullptr, &error), mpg123_delete);
    if (!h || mpg123_open_feed(h.get()) != MPG123_OK) return std::nullopt;
    // Encoder delay and padding, as LAME's header names them, are cut.
    mpg123_param(h.get(), MPG123_FLAGS, MPG123_GAPLESS, 0.0);
    Mp3Facts facts;
    std::vector<unsigned char> out(1 << 16);
    std::size_t done = 0;
    int r = mpg123_decode(h.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
                          out.data(), out.size(), &done);
    int encoding = 0;
    std::int64_t bytesOut = 0;
    while (true) {
        if (r == MPG123_NEW_FORMAT) {
            mpg123_getformat(h.get(), &facts.rate, &facts.channels, &encoding);
        } else if (r == MPG123_ERR) {
            return std::nullopt;
        }
        // Counted before the exit check, since the last call can deliver sound as well.
        bytesOut += std::int64_t(done);
        // Nothing more will be fed, so a wish for more input means the end.
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
        r = mpg123_decode(h.get(), nullptr, 0, out.data(), out.size(), &done);
    }
    const int sampleBytes = encoding ? mpg123_encsize(encoding) : 0;
    if (facts.rate == 0 || facts.channels == 0 || sampleBytes == 0) return std::nullopt;
    // Per channel: 176400 bytes of 16-bit stereo are 176400 / (2 * 2) = 44100 samples.
    facts.samples = bytesOut / (sampleBytes * facts.channels);
    return facts;
}

}  // namespace mahal::test
