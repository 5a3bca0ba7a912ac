// Any bytes as a music server's page of songs and of playlists, read as the
// library reads them: nothing, or at most the page asked for, each record's
// media addresses under the media host's "/music/" with no segment that
// decodes to "." or "..". Nothing may crash or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "core/settings.h"
#include "model/music/music_page.h"
#include "model/music/song.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

void checkAddress(const QString& address) {
    if (address.isEmpty()) return;
    const QUrl url(address);
    if (!url.adjusted(QUrl::NormalizePathSegments).path().startsWith(QLatin1String("/music/"))) __builtin_trap();
    for (const QString& segment : url.path(QUrl::FullyEncoded).split(u'/')) {
        const QByteArray once = QByteArray::fromPercentEncoding(segment.toUtf8());
        if (once == "." || once == "..") __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv, true);
    mahal::fuzz::settings().set("music.mediaHost", "media.fuzz.example");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mahal;
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto songs = musicPageRecords<Song>(reply, "songs", 24, [](const Json& e) {
        return Song::fromServer(e, SongListType::song, 0, mahal::fuzz::settings());
    });
    if (songs) {
        if (songs->size() > 24) __builtin_trap();
        for (const Song& s : *songs) {
            checkAddress(s.path);
            checkAddress(s.cover);
            checkAddress(s.specialCover);
        }
    }
    Json top;
    const auto lists = musicPageRecords<Playlist>(reply, "content", 6, [](const Json& e) { return Playlist::fromServer(e, mahal::fuzz::settings()); }, &top);
    if (lists) {
        if (lists->size() > 6 || top.contains("content")) __builtin_trap();
        for (const Playlist& p : *lists) {
            checkAddress(p.cover);
            checkAddress(p.specialCover);
        }
    }
    return 0;
}
