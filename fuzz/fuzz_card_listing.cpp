// Any JSON text as a page of a board's card listing, read as the card view
// reads it: the listing either reads or fails with a JsonTypeError, and
// every entry it keeps is a name within the listed folder (never empty,
// ".", "..", nor holding a slash or backslash) whose path is the folder's,
// "/" and that name. Nothing may crash or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "model/music/song.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mahal;
    const auto json = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    try {
        const COMM_FTP_SCAN_PATH listing = COMM_FTP_SCAN_PATH::fromJson(*json);
        for (const Song& s : cardListingEntries(listing)) {
            if (s.name.isEmpty() || s.name == QLatin1String(".") || s.name == QLatin1String("..") ||
                s.name.contains(u'/') || s.name.contains(u'\\'))
                __builtin_trap();
            if (s.path != listing.path + u'/' + s.name || s.fileType == FileType::OtherFile) __builtin_trap();
            (void)dumpCompact(s.toJson());
        }
    } catch (const JsonTypeError&) {
    }
    return 0;
}
