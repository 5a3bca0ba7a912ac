// Any text as a stored user record, and as the login and keep-alive answers
// of a board: reading either succeeds or fails with a type error; writing
// back what was read never fails. Nothing may crash or leak.
#include "fuzz_app.h"
#include "protocol/commands/mqtt/com_mqtt_login.h"
#include "core/json.h"
#include "protocol/commands/mqtt/com_mqtt_ping.h"
#include "protocol/commands/sys/com_sys_extend_connection.h"
#include "protocol/commands/sys/com_sys_get_info.h"
#include "protocol/commands/sys/com_sys_login.h"
#include "protocol/commands/sys/com_sys_ping.h"
#include "model/building.h"
#include "model/items/family_registry.h"
#include "model/reply_routes.h"
#include "model/session.h"
#include "model/user.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
// The model's parts the records are read into, for the run (a fuzz target
// makes no engine).
struct Model {
    mahal::Session session;
    mahal::ReplyRoutes routes;
    mahal::FamilyRegistry families{session, routes};
};
Model& model() {
    static Model m;
    return m;
}

template <typename F>
void guarded(F&& f) {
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
    const auto json = mahal::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    guarded([&] {
        auto user = mahal::User::fromJson(*json, model().families);
        (void)mahal::dumpCompact(user->toJson());
        for (const auto& b : user->buildings)
            if (b) (void)b->checkAccess(mahal::AccessTypes::Security);
    });
    guarded([&] { (void)mahal::COMM_SYS_LOGIN::fromJson(*json).toJson(); });
    guarded([&] { (void)mahal::COMM_SYS_PING::fromJson(*json).toJson(); });
    guarded([&] { (void)mahal::COMM_SYS_EXTEND_CONNECTION::fromJson(*json).toJson(); });
    guarded([&] { (void)mahal::COMM_SYS_GET_INFO::fromJson(*json).toJson(); });
    guarded([&] { (void)mahal::COMM_MQTT_LOGIN::fromJson(*json).toJson(); });
    guarded([&] { (void)mahal::COMM_MQTT_PING::fromJson(*json).toJson(); });
    return 0;
}
