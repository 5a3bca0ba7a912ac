// Renders of the item sharing dialogs in Persian, English and Arabic at a
// desktop and a phone window, for people to look at.
#include "peers/account_server.h"
#include "services/auth.h"
#include "support/account_settings.h"
#include "support/loopback.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "services/item_share_controller.h"
#include "support/screen_renders.h"
#include "support/sharing_world.h"
#include "model/building.h"
#include "model/item.h"
#include "ui/settings/share_item_add_dialog.h"
#include "ui/settings/share_item_dialog.h"
#include "ui/settings/shared_items_dialog.h"
#include "ui/widgets/expandable_section.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVariantAnimation>

using namespace mahal;

namespace {

// Drives the item sharing dialogs through the states of an offer and of a receive flow, and hands
// each state to renderAll. One controller belongs to the fixture, so what offerAll or receiving
// leaves in it carries over to the later renders of the same test, and the order of the calls
// decides what each picture shows. Building 11 plays the giver and building 12 the receiver. The
// section animations are set to their end between two settles, so that no picture catches a
// section half open.
void finishSections(QWidget* root) {
    test::settle();
    for (ExpandableSection* s : root->findChildren<ExpandableSection*>())
        s->animation()->setCurrentTime(s->animation()->duration());
    test::settle();
}

class SharingScreens : public test::ScreenRenders {
protected:
    // The account server answers the verification request of step 2.
    void SetUp() override {
        // The server is built on the path of this directory, so a directory that could not be made
        // ends SetUp here, before any server exists.
        ASSERT_TRUE(certs.isValid());
        server = std::make_unique<test::AccountServer>(certs.path().toStdString());
        server->syncUser = test::sharingUserJson();
        ASSERT_TRUE(server->start());
        test::useLoopbackAddresses(settings);
        test::useAccountServer(settings, *server);
        test::logInSharingUser();
        User* u = test::engine().auth().user();
        // The user's mobile, the mobile sealed into the token and the one held by auth all come
        // from the server's account, so the three agree when the verification request is sent.
        // Change them together.
        u->mobile = QString::fromStdString(server->account.mobile);
        u->token = QString::fromStdString(test::AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().mobile = u->mobile;
    }
    void TearDown() override {
        // The base class is torn down first, while the user and the server still exist; the user
        // goes next and the server last.
        test::ScreenRenders::TearDown();
        test::engine().auth().setUser(nullptr);
        // GoogleTest runs TearDown even after a fatal failure in SetUp, and the first assertion
        // there comes before the server is made, so the pointer can be null here.
        if (server) server->stop();
    }
    QWidget* page() { return app->router().currentPage(); }
    // The building's offer of its three items.
    void offerAll() {
        // The user of sharingUserJson must have a building 11, since the result is used directly.
        Building* b = test::engine().auth().user()->findBuilding(11);
        controller.insertItems({QStringLiteral("1765880000"), 11, b->items});
    }
    // A receive flow at step 2 (or 3) with two entries, one with a region.
    void receiving(bool verify) {
        // Starts the flow over, so that a second call in the same test does not build on the step
        // and entries left by the first.
        controller.reset();
        controller.shareCode = QStringLiteral("1765880000");
        Building* b = test::engine().auth().user()->findBuilding(12);
        controller.submit(*b);
        // The topic ends in the share code set above. The payload is written by hand in place of a
        // message from the giver: items 51 and 53, both of building 11.
        controller.listenToMqtt(QStringLiteral("ShareItem/1765880000"),
                                QStringLiteral(R"([{"id":51,"building_id":11,"name":"تاچ پنل"},)"
                                               R"({"id":53,"building_id":11,"name":"چراغ کابینت"}])"));
        // Only the id is filled in, to pick the entry out; the name and the region go to editItem
        // as arguments of their own. Item 53 is not edited and so stays the entry without a
        // region.
        Item first;
        first.id = 51;
        controller.editItem(first, QStringLiteral("تاچ پنل"), b->regions.back().get(), verify);
        if (!verify) return;
        // The first submit sent the code, this one sends the entries on to verification. The
        // account server's answer comes back through the event loop, so the step is waited for and
        // not read at once.
        controller.submit(*b);
        ASSERT_TRUE(mahal::test::waitFor([&] { return controller.step() == AddSharedItemStep::step3; }));
    }

    // Members are destroyed in reverse order: the controller goes first, then the server, then the
    // directory whose path it was given, and this guard last. Keep the order when adding members.
    test::SettingsGuard settings;
    test::TempStore store;
    QTemporaryDir certs;
    std::unique_ptr<test::AccountServer> server;
    ItemShareController controller{test::engine().auth(), test::engine().messages()};
};

// The first two renders need a controller without an offer, so offerAll comes only after
// "shared_none"; the same dialog for building 11 is then rendered again with the offer in place.
TEST_F(SharingScreens, SharedItemsDialog) {
    renderAll("sharing", "received", QStringLiteral("/dashboard"), [this](MyApp&) {
        openDialog<SharedItemsDialog>(page(), app->context(), controller, 12);
    });
    renderAll("sharing", "shared_none", QStringLiteral("/dashboard"), [this](MyApp&) {
        auto* d = openDialog<SharedItemsDialog>(page(), app->context(), controller, 11);
        d->tabs()->setCurrentIndex(1);
    });
    offerAll();
    renderAll("sharing", "shared_offer", QStringLiteral("/dashboard"), [this](MyApp&) {
        auto* d = openDialog<SharedItemsDialog>(page(), app->context(), controller, 11);
        d->tabs()->setCurrentIndex(1);
    });
}

TEST_F(SharingScreens, Offering) {
    offerAll();
    renderAll("sharing", "selector", QStringLiteral("/dashboard"), [this](MyApp&) {
        auto* d = openDialog<ShareItemItemSelectorDialog>(page(), *app->context().engine.session, controller, 11);
        // Opens the first region, so that the picture shows items and not just closed headers. The
        // click starts an animation, which finishSections then takes to its end.
        d->regionHeaders().front()->click();
        finishSections(d);
    });
    renderAll("sharing", "qrcode", QStringLiteral("/dashboard"), [this](MyApp&) {
        openDialog<ShareItemDialog>(page(), test::engine().messages(), controller, 11);
    });
}

TEST_F(SharingScreens, Receiving) {
    controller.reset();
    renderAll("sharing", "receive_step1", QStringLiteral("/dashboard"), [this](MyApp&) {
        finishSections(openDialog<ShareItemAddDialog>(page(), *app->context().engine.session, controller, 12));
    });
    // Leaves the controller at step 2 for the next two renders, the list of entries and the
    // editing of one. The later call with true resets it and goes through the same steps again up
    // to step 3.
    receiving(false);
    renderAll("sharing", "receive_step2", QStringLiteral("/dashboard"), [this](MyApp&) {
        finishSections(openDialog<ShareItemAddDialog>(page(), *app->context().engine.session, controller, 12));
    });
    renderAll("sharing", "edit_entry", QStringLiteral("/dashboard"), [this](MyApp&) {
        auto* d = openDialog<ShareItemAddDialog>(page(), *app->context().engine.session, controller, 12);
        finishSections(d);
        d->editButtons().back()->click();
    });
    receiving(true);
    renderAll("sharing", "receive_step3", QStringLiteral("/dashboard"), [this](MyApp&) {
        finishSections(openDialog<ShareItemAddDialog>(page(), *app->context().engine.session, controller, 12));
    });
}

}  // namespace
