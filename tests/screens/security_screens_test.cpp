// Renders of the alarm panel in Persian, English and Arabic at a desktop and
// a phone window: its tiles (armed and not), the password prompt, the picker
// over two panels, and its dialog disarmed (the zones page: a faulted zone,
// a zone of no motion sensor) and armed (the zones alone, held).
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "screens/frames_showcase.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/security_world.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/security/security_dialog.h"
#include "ui/items/security/security_opener.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class SecurityRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    // Panels come first in the item list, so their number shifts the zones. With two panels the
    // positions are home alarm, villa alarm, hall, kitchen. With one, position 1 is already the
    // hall.
    void enter(int panels = 1) {
        logIn(test::securityUser({.panels = panels}));
        nameItems({inLanguage("دزدگیر خانه", "Home alarm", "إنذار المنزل"),
                   panels > 1 ? inLanguage("دزدگیر ویلا", "Villa alarm", "إنذار الفيلا")
                              : inLanguage("راهرو", "Hall", "الممر"),
                   inLanguage("راهرو", "Hall", "الممر"), inLanguage("آشپزخانه", "Kitchen", "المطبخ")});
        // The list above is laid out for two panels and would leave "Hall" at position 2 as well.
        // These lines put the kitchen there when there is one panel.
        if (panels == 1) {
            building->items[1]->storedName = inLanguage("راهرو", "Hall", "الممر");
            building->items[2]->storedName = inLanguage("آشپزخانه", "Kitchen", "المطبخ");
        }
        // The board counts as connected before any dialog or tile is opened.
        board->setNetworkConnected(true);
        installSecurityOpener(mahal::test::shell());
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    // Calls the replaced base teardown by hand, and before logOut, so that the panels are still
    // there while it runs.
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
};

TEST_F(SecurityRenders, Tiles) {
    renderAll("security", "frames", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter(2);
        // Only the second panel is armed, so one picture shows both kinds of tile side by side.
        itemAt<Security>(1)->onUpdateItem(Json::parse(R"({"status":1})"));
        std::vector<std::shared_ptr<Item>> shown{building->items[0], building->items[1]};
        openDialog<test::FramesShowcase>(owner(window), inLanguage("دزدگیر", "Alarm panels", "الإنذار"), shown);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(SecurityRenders, PromptAndPicker) {
    renderAll("security", "prompt", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The same call serves both renders, and the number of panels decides what it opens: with
        // one it goes straight to the password prompt, with two it shows the picker first. In
        // either case one dialog is open.
        openSecuritySelector(window.context(), *building, owner(window));
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("security", "picker", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter(2);
        openSecuritySelector(window.context(), *building, owner(window));
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(SecurityRenders, DialogDisarmedAndArmed) {
    renderAll("security", "dialog", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The report comes before the dialog opens, so the dialog is built from this state: zones
        // 70 and 71 on, zone 72 off and one fault listed.
        report(R"([{"id":60,"status":0,"zones":[{"id":70,"status":1},{"id":71,"status":1},{"id":72,"status":0}],
                    "faults":[6]}])");
        auto* d = openDialog<SecurityDialog>(owner(window), window.context(), item<Security>(60));
        ASSERT_NE(d, nullptr);
        d->setDismissible(false);
        test::settle();
    });
    renderAll("security", "dialog_armed", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Status 1 arms the panel, and that alone turns the same dialog into its armed form, with
        // the zones and no other pages.
        report(R"([{"id":60,"status":1,"zones":[{"id":70,"status":1},{"id":71,"status":0}]}])");
        ASSERT_NE(openDialog<SecurityDialog>(owner(window), window.context(), item<Security>(60)), nullptr);
        test::settle();
    });
}

}  // namespace
