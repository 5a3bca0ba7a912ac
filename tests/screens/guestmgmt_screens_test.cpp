// Renders of the guest dialogs in Persian, English and Arabic at the desktop
// and the phone window, against the account-server peer: the guest list, the
// user editor for a new profile, a profile's QR code and its sessions, and
// its settings.
#include "../ui/dialogs/guest_support.h"

#include "support/screen_renders.h"
#include "support/wait.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/dialogs/guest_manager_dialog.h"
#include "ui/dialogs/guest_qr_code_dialog.h"
#include "ui/dialogs/guest_settings_dialog.h"
#include "ui/widgets/expandable_section.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace {

// Draws the guest dialogs with data served by a local account server that lives in the shared
// world member. The dialogs load through the account client, so a test waits for what the answer
// brings, such as tiles, a link or sessions, before it saves a picture. Guest records handed
// straight to a dialog are copies of the server's, which keeps one window's dialog from changing
// what the next one shows.
class GuestMgmtScreens : public ScreenRenders {
protected:
    void SetUp() override {
        // The world is built as a member, before SetUp, and a constructor can't use ASSERT, so its
        // success is checked here.
        ASSERT_TRUE(world.ok);
        addItem(world.home(), ItemTypes::GSM_Module, 290, 11, QStringLiteral("GSM"));
    }
    void TearDown() override { ScreenRenders::TearDown(); }
    QWidget* page() const { return app->router().currentPage(); }
    GuestManagerDialog* openList() {
        auto* list = openDialog<GuestManagerDialog>(page(), app->context(), world.home());
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // If the three tiles don't come, the failure is noted and the list is still returned.
        EXPECT_TRUE(waitFor([&] { return list->tiles().size() == 3; }));
        settle();
        return list;
    }
    // Dumping and parsing gives a record that shares nothing with the server's list.
    std::shared_ptr<Json> record(int index) const {
        return std::make_shared<Json>(Json::parse(world.server->guests[101][std::size_t(index)].dump()));
    }

    GuestWorld world;
};

TEST_F(GuestMgmtScreens, GuestList) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openList();
        save("guestmgmt", "list");
    });
}

TEST_F(GuestMgmtScreens, NewGuestProfile) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        GuestManagerDialog* list = openList();
        auto* editor =
            openDialog<CreateUserDialog>(list, test::engine().accountClient(), *app->context().engine.session, world.home(), nullptr,
                                         std::make_shared<User>(), CreateUserDialog::Options{.addGuest = true});
        // Moves each section's animation straight to its end, so the picture shows the sections
        // open without waiting for them to unfold.
        for (ExpandableSection* s : {editor->accessSection(), editor->regionsSection()})
            s->animation()->setCurrentTime(s->animation()->duration());
        settle();
        save("guestmgmt", "editor_empty");
        editor->nameField()->setText(inLanguage("مهمانی آخر هفته", "Weekend guests", "ضيوف نهاية الأسبوع"));
        editor->regionTicks()[1]->setChecked(false);
        save("guestmgmt", "editor");
    });
}

TEST_F(GuestMgmtScreens, QrCodeAndSessions) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* qr = openDialog<GuestQrCodeDialog>(page(), test::engine().accountClient(), test::engine().guestCodes(), record(0));
        // The link and the sessions are both awaited, as either may be there first and the two
        // pictures need one each.
        ASSERT_TRUE(waitFor([&] { return !qr->link().isEmpty() && qr->sessions().size() == 2; }));
        save("guestmgmt", "qr_code");
        qr->showPage(1);
        save("guestmgmt", "sessions");
    });
}

TEST_F(GuestMgmtScreens, ACodeTooLongToDraw) {
    // Set once before the loop, so it holds for each window. A QR code carries at most 2953 bytes,
    // so a link with a 100000 character id can't be drawn, though the link itself still arrives
    // and ends the wait below.
    world.server->setReply("/api/building/guest/getQrCode", 200,
                           "{\"uuid\":\"" + std::string(100000, 'a') + "\"}");
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        auto* qr = openDialog<GuestQrCodeDialog>(page(), test::engine().accountClient(), test::engine().guestCodes(), record(0));
        ASSERT_TRUE(waitFor([&] { return !qr->link().isEmpty(); }));
        settle();
        save("guestmgmt", "qr_code_too_long");
    });
}

TEST_F(GuestMgmtScreens, Settings) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        openDialog<GuestSettingsDialog>(page(), test::engine().accountClient(), record(1), 101, nullptr);
        save("guestmgmt", "settings");
    });
}

}  // namespace
