#pragma once
// Short MP3 files made with LAME, for the peers' media and the tests: a tone
// of the given length, mono, at 22050 Hz and 32 kbit/s, without tags.

#include <QByteArray>

namespace mahal::test {

QByteArray makeMp3(double seconds = 0.5, double toneHz = 440.0);

}  // namespace mahal::test
