// Any text as a building's stored remotes (the universal remotes' one stored
// form, a list of remote records) and as one record: each record reads or
// fails with a type error; what was read writes back, and the written form
// reads again and writes back the same. Nothing may crash or leak.
#include "fuzz_app.h"
#include "core/json.h"
#include "model/items/universal_remote/ur_remote.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
void readRemote(const mahal::Json& j) {
    try {
        const auto remote = mahal::URRemote::fromJson(j);
        const mahal::Json written = remote->toJson();
        (void)remote->numericId();
        (void)remote->hasId();
        (void)remote->allKeys();
        const mahal::Json again = mahal::URRemote::fromJson(written)->toJson();
        if (again != written) __builtin_trap();
    } catch (const mahal::JsonTypeError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    mahal::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = mahal::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    if (json->is_array()) {
        for (const mahal::Json& entry : *json) readRemote(entry);
    } else {
        readRemote(*json);
    }
    return 0;
}
