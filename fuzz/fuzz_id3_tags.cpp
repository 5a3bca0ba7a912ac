// Any bytes as an MPEG file's tags, read through the program's reader with
// small limits: two tag sets, every text within the frame limit and every
// picture within the picture limit, however the frames declare or compress
// their bodies. Nothing may crash, leak or grow past the limits.
#include "fuzz_app.h"
#include "model/music/song.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mahal;
    const mahal::Id3Limits limits{1024, 8192};
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    try {
        const auto sets = readId3Tags(file, limits, QStringLiteral("fuzz"));
        if (sets.size() != 2) __builtin_trap();
        for (const Id3TagSet& set : sets) {
            for (const auto* text : {&set.title, &set.artist, &set.album})
                if (*text && (*text)->size() > limits.frameBytes) __builtin_trap();
            for (const QByteArray& p : set.pictures)
                if (p.size() > limits.pictureBytes) __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
