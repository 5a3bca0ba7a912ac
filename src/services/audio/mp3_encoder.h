#pragma once
// MP3 by LAME for voice messages: 16,000 Hz mono input, 128 kbit/s, mono
// mode. The encoder is flushed, so the last frames are kept, and closed
// whatever happens.
//
// encodeAsync runs the encoding on the program's one worker thread and
// hands the result back on the UI loop, never once context has gone.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace mahal::mp3 {

// None when LAME refuses the set-up or an encoding call fails.
std::optional<QByteArray> encode(const std::int16_t* samples, std::size_t count);

void encodeAsync(std::vector<std::int16_t> samples, QObject* context,
                 std::function<void(std::optional<QByteArray>)> done);

}  // namespace mahal::mp3
