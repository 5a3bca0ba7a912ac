// Renders the two guest pages in Persian, English and Arabic at the desktop
// and the phone window, for people to look at.
#include "support/screen_renders.h"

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

}  // namespace
