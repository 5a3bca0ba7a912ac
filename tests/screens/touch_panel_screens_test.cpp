// Renders the touch-panel pages in Persian, English and Arabic at the
// desktop and the phone window: the registration page with an identity and
// while it waits for one, and a panel's configuration page on each tab for
// an Android and a combined panel.
#include "../ui/touch_panel_support.h"
#include "support/screen_renders.h"

#include "services/auth.h"
#include "ui/items/touch_panel/touch_panel_page.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class TouchPanelScreens : public test::ScreenRenders {
protected:
    void SetUp() override { Auth::instance().resetForTest(); }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        Auth::instance().resetForTest();
    }

    // The configuration page of a panel, at a tab, in every window.
    void renderPanel(const char* what, std::int64_t id, int tab, const std::function<void(TouchPanel&)>& state = {}) {
        forEachWindow(QStringLiteral("/guestWaiting"), [&] {
            Auth::instance().setUser(test::touchPanelUser());
            auto item = test::panelItem(*Auth::instance().user(), id);
            ASSERT_TRUE(item);
            item->initItem();
            if (state) state(*item);
            auto* page = new TouchPanelPage(app->context(), item);
            app->router().push(TouchPanelPage::kName, page);
            page->tabs()->setCurrentIndex(tab);
            page->rebuild();
            save("touchpanel", what);
            Auth::instance().setUser(nullptr);
        });
    }
};

TEST_F(TouchPanelScreens, Registration) {
    TouchPanelRegistration& id = Auth::instance().tpRegistration();
    id.uid = QStringLiteral("QZ-TPA010123456789abcdef0123456789abcdef");
    id.qrCode = QStringLiteral("0123456789abcdef0123456789abcdef");
    renderAll("touchpanel", "registration", QStringLiteral("/tpRegistration"), [](MyApp&) {});
}

TEST_F(TouchPanelScreens, RegistrationWaiting) {
    renderAll("touchpanel", "registration_waiting", QStringLiteral("/tpRegistration"), [](MyApp&) {});
}

TEST_F(TouchPanelScreens, AndroidAccess) {
    renderPanel("android_access", 42, 0, [](TouchPanel& p) {
        p.online = true;
        p.config.security = true;
    });
}

TEST_F(TouchPanelScreens, AndroidRegions) { renderPanel("android_regions", 42, 1); }

TEST_F(TouchPanelScreens, ComboFavorites) {
    renderPanel("combo_favorites", 43, 1, [](TouchPanel& p) {
        p.reported = true;
        p.favorites = {60};
    });
}

TEST_F(TouchPanelScreens, ComboScenarios) {
    renderPanel("combo_scenarios", 43, 2, [](TouchPanel& p) { p.scenes = {{"12", "شب"}}; });
}

}  // namespace
