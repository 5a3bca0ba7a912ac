// Any bytes as a music server reply and as a song file: each entry of a
// reply's "data" read as a song, a playlist, an artist and an album succeeds
// or fails with a type error; the ID3 reader yields its two tag sets or
// fails with an error. Nothing may crash or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "model/music/song.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {
template <typename F>
void guardedMusic(F&& f) {
    try {
        f();
    } catch (const mahal::JsonTypeError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto sets = mahal::readId3Tags(bytes, mahal::Id3Limits::fromSettings(mahal::fuzz::settings()));
        if (sets.size() != 2) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    const auto json = mahal::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json || !json->is_object()) return 0;
    for (const char* outer : {"songs", "content"}) {
        const auto o = json->find(outer);
        if (o == json->end() || !o->is_object() || !o->contains("data") || !(*o)["data"].is_array()) continue;
        for (const mahal::Json& entry : (*o)["data"]) {
            guardedMusic([&] { (void)mahal::Song::fromServer(entry, mahal::SongListType::playlist, 3, mahal::fuzz::settings()).toJson(); });
            guardedMusic([&] { (void)mahal::Playlist::fromServer(entry, mahal::fuzz::settings()); });
            guardedMusic([&] { (void)mahal::Artist::fromServer(entry, mahal::fuzz::settings()); });
            guardedMusic([&] { (void)mahal::Album::fromServer(entry, mahal::fuzz::settings()); });
            guardedMusic([&] { (void)mahal::Song::fromJson(entry).toJson(); });
        }
    }
    return 0;
}
