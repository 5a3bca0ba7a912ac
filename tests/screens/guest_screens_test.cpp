// Renders the two guest pages, and the admin's question when a guest asks
// to come in, in Persian, English and Arabic at the desktop and the phone
// window, for people to look at.
#include "support/screen_renders.h"

#include "comm/mqtt/mqtt_server.h"
#include "core/json.h"
#include "ui/shell/guest_admissions.h"
#include "unit/comm/mqtt/mqtt_test_model.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class GuestScreens : public test::ScreenRenders {};

TEST_F(GuestScreens, Waiting) {
    renderAll("guest", "waiting", QStringLiteral("/guestWaiting"), [](MyApp&) {});
}

TEST_F(GuestScreens, Expired) {
    renderAll("guest", "expired", QStringLiteral("/guestExpired"), [](MyApp&) {});
}

TEST_F(GuestScreens, AdmissionQuestion) {
    renderAll("guest", "admission", QStringLiteral("/checkPhone"), [](MyApp& window) {
        MQTTServer server(test::engine().settings());
        test::TestDirectory directory;
        directory.buildings = std::vector<std::int64_t>{11};
        server.setDirectory(&directory);
        askGuestAdmissions(server, &window);
        const Json value = {{"name", "علی رضایی"}, {"guestName", "مهمان طبقه دوم"}, {"id", 901}};
        server.handleServerCommands(QStringLiteral("server/building/11"),
                                    Json{{"command", 20}, {"value", dumpCompact(value)}});
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

}  // namespace
