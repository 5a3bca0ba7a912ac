// Any JSON text through the readers of board replies: each either reads the
// reply or refuses it with a JsonTypeError; nothing may crash.
#include "protocol/commands/audio/audio_commands.h"
#include "core/json.h"
#include "protocol/commands/audio/audio_play.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/ftp/file_system_commands.h"
#include "protocol/commands/sys/net_devices.h"
#include "protocol/commands/sys/system_commands.h"
#include "protocol/commands/sys/wifi_commands.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
// Takes a callable, not a finished object, so that the reading itself happens inside the try,
// along with toJson and the dump. Only JsonTypeError counts as a refusal; any other exception
// leaves the target and ends the run as a crash.
template <class Read>
void attempt(Read read) {
    try {
        (void)mahal::dumpCompact(read().toJson());
    } catch (const mahal::JsonTypeError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static's initialiser runs once, on the first input, so the filter is not set again for
    // each one.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("mahal.*=false"));
        return true;
    }();
    (void)quiet;
    using namespace mahal;
    // The input has no closing zero, so its size must go with it. Text that is not JSON ends here.
    const auto json = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    const Json& j = *json;
    // Each reader gets the same unchanged tree in its own attempt, so a refusal by one does not
    // keep the next from running.
    attempt([&] { return COMM_SYS_NET_DEVICES::fromJson(j); });
    attempt([&] { return COMM_SYS_WIFI_INFO::fromJson(j); });
    attempt([&] { return COMM_SYS_GET_GSM_INFO::fromJson(j); });
    attempt([&] { return COMM_FTP_SCAN_PATH::fromJson(j); });
    attempt([&] { return COMM_FTP_NEW_FOLDER::fromJson(j); });
    attempt([&] { return COMM_FTP_RENAME::fromJson(j); });
    attempt([&] { return COMM_FTP_DELETE_FOLDER::fromJson(j); });
    attempt([&] { return COMM_BR_GET_SCENE::fromJson(j); });
    attempt([&] { return COMM_BR_GET_SMART_SCENE::fromJson(j); });
    attempt([&] { return COMM_AUDIO_GET_INFO::fromJson(j); });
    attempt([&] { return COMM_AUDIO_PROGRESS::fromJson(j); });
    attempt([&] { return COMM_AUDIO_NEXT::fromJson(j); });
    attempt([&] { return COMM_AUDIO_PLAY_MODE::fromJson(j); });
    // The list is prepared inside the attempt too, so a JsonTypeError from prepareList is also
    // taken as a refusal.
    attempt([&] {
        auto play = COMM_AUDIO_PLAY::fromJson(j);
        play.listArray = play.prepareList();
        return play;
    });
    // These calls stand outside attempt: ftpRescanPathAfter must cope with any JSON without
    // throwing, even a JsonTypeError.
    for (auto type : {CommandTypes::COMM_FTP_NEW_FOLDER, CommandTypes::COMM_FTP_RENAME,
                      CommandTypes::COMM_FTP_DELETE_FOLDER})
        (void)ftpRescanPathAfter(type, j);
    return 0;
}
