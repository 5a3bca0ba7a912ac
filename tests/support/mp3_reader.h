#pragma once
// Reads an MP3 back with libmpg123 (tests only): its sample rate, channels
// and the number of samples it decodes to, or none when it does not decode.
#include <QByteArray>

#include <cstdint>
#include <optional>

namespace mahal::test {

struct Mp3Facts {
    long rate = 0;
    int channels = 0;
    std::int64_t samples = 0;  // per channel
    double seconds() const { return rate > 0 ? double(samples) / double(rate) : 0.0; }
};

std::optional<Mp3Facts> readMp3(const QByteArray& bytes);

}  // namespace mahal::test
