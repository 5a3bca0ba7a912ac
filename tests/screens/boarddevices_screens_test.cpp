// Renders of the building's devices dialog, the package manager (looking a
// board up, and a package with its sub-devices) and the package database
// uploader, in Persian, English and Arabic at the desktop and the phone
// window.
#include "core/json.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "support/account_settings.h"
#include "support/loopback.h"
#include "support/model_support.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "ui/settings/devices_dialog.h"
#include "ui/settings/package_database_uploader_dialog.h"
#include "ui/settings/package_manager_dialog.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/network_image.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace {

// An admin user is built from the fixture JSON and the app is pointed at a local account server
// with canned replies, so lookups run through real requests. Each test walks the languages and
// windows, opens its dialog, waits until it is steady and saves one or more pictures. The finish
// helper is what makes the pictures repeatable: it waits for product images and jumps running
// animations to their end. User and server live for the whole test, so replies set once serve all
// its windows.
class BoardScreens : public ScreenRenders {
protected:
    // Loopback addresses and a clean login come first, and the user is set only once the server
    // runs and its account can be used to seal the token.
    void SetUp() override {
        useLoopbackAddresses(settings);
        test::engine().auth().resetForTest();
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        useAccountServer(settings, *server);
        user = std::shared_ptr<User>(User::fromJson(fixtureJson(), mahal::test::engine().families()));
        user->role = QStringLiteral("admin");
        user->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        Building& b = *user->buildings[0];
        b.showAddresses = true;
        // Gives device 8 the same value in both fields, while the other devices keep what the
        // fixture says.
        b.findDevice(8)->boardDv = b.findDevice(8)->dv;
        test::engine().auth().setUser(user);
        test::engine().auth().mobile = user->mobile;
    }
    // The windows go first, then the server, and the login is reset last, so no dialog is left
    // working with a user that is gone.
    void TearDown() override {
        ScreenRenders::TearDown();
        server->stop();
        test::engine().auth().resetForTest();
    }
    // Call it after each change that may load pictures or start an animation, and before saving.
    static void finish(QWidget* d) {
        settle();
        // The product pictures fall back to the default one (no such host).
        EXPECT_TRUE(waitFor([d] {
            // Only the loading state counts as unfinished. A picture that failed has settled too,
            // so a missing host does not hold up the wait.
            for (auto* n : d->findChildren<NetworkImage*>())
                if (n->state() == NetworkImage::State::Loading) return false;
            return true;
        }));
        // Running animations are moved to their end instead of being waited for; the settle that
        // follows lets the layout take its final shape.
        for (auto* a : d->findChildren<QVariantAnimation*>())
            if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
        settle();
    }

    // Declared ahead of the server, so the guard and the certificate directory are both destroyed
    // after it.
    SettingsGuard settings;
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
    std::shared_ptr<User> user;
};

TEST_F(BoardScreens, DevicesDialog) {
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        auto* d = openDialog<DevicesDialog>(app->router().currentPage(), app->context(), *user->buildings[0]);
        ASSERT_NE(d, nullptr);
        finish(d);
        save("boards", "devices");
        // The main board's panel opened.
        QWidget* header = nullptr;
        // Panels are told apart by their boardId property, as they all share one object name. The
        // click needs the header inside the panel, not the panel itself.
        for (QWidget* p : d->findChildren<QWidget*>(QStringLiteral("boardPanel")))
            if (p->property("boardId").toLongLong() == 7) header = p->findChild<QWidget*>(QStringLiteral("boardHeader"));
        ASSERT_NE(header, nullptr);
        QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        // The first panel's opening moves what lies below it, so it is finished before the next
        // header is clicked.
        finish(d);
        QWidget* other = nullptr;
        for (QWidget* p : d->findChildren<QWidget*>(QStringLiteral("boardPanel")))
            if (p->property("boardId").toLongLong() == 9) other = p->findChild<QWidget*>(QStringLiteral("boardHeader"));
        ASSERT_NE(other, nullptr);
        QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
        finish(d);
        // Saved after both clicks, on boards 7 and 9.
        save("boards", "devices_open");
    });
}

TEST_F(BoardScreens, PackageManager) {
    // Set once before the loop, so the inquiry gets the same package in each window: one device
    // with one reserved device.
    server->setReply(
        "/api/device/deviceReservationDetails", 200,
        R"({"device": {"id": 60, "uid": "Orvanta_Relay_8-0001", "version_id": 2, "version_default_id": 4},
            "subVersions": [],
            "reservedDevices": [{"uid": "Orvanta_Gateway_2-0002", "id": 61}]})");
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        auto* d = openDialog<PackageManagerDialog>(app->router().currentPage(), app->context());
        ASSERT_NE(d, nullptr);
        settle();
        // Each character is sent as a key event that carries its own text, so capitals, digits,
        // the underscore and the hyphen all enter the same way without a matching key code.
        for (QChar c : QStringLiteral("Orvanta_Relay_8-0001"))
            QTest::sendKeyEvent(QTest::Click, d->uidField(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Taken before the inquiry is sent, so it shows the typed uid with no result yet.
        save("boards", "package_lookup");
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("packageInquiry")), Qt::LeftButton);
        // Both conditions are needed: the device has to be found and the check has to be over, or
        // the picture could catch the dialog still busy.
        ASSERT_TRUE(waitFor([&] { return d->deviceFound() && !d->checking(); }));
        // Adds a second sub-device by hand beside the one reserved in the reply.
        d->addSubDevice(QStringLiteral("Orvanta_Audio_1-0009"));
        finish(d);
        save("boards", "package");
    });
}

TEST_F(BoardScreens, PackageUploader) {
    // The version_default_id of 4 is the same as in the device below, so the reply's item type,
    // with a count of 2, belongs to this device.
    server->setReply("/api/device/getVersionDefaultItemTypes", 200,
                     R"({"versionDefaultItemType": [{"version_default_id": 4, "item_type_id": 101, "default_add_count": 2}]})");
    const Json device{{"id", 60}, {"uid", "Orvanta_Relay_8-0001"}, {"pk", "0123456789abcdef"}, {"version_default_id", 4}};
    forEachWindow(QStringLiteral("/dashboard"), [&] {
        auto* d = openDialog<PackageDatabaseUploaderDialog>(app->router().currentPage(), app->context(), device,
                                                            std::vector<Json>{});
        ASSERT_NE(d, nullptr);
        // The result has three states. An empty value means not decided yet, and it differs from
        // true just as false does, so the wait ends early only on success.
        ASSERT_TRUE(waitFor([&] { return d->prepared() == std::optional<bool>(true); }));
        finish(d);
        save("boards", "uploader");
    });
}

}  // namespace
