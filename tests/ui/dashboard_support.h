/*
 * Turns short building descriptions into a full User tree and runs a MyApp window over it. A test
 * makes a DashboardWindow, gives the user to auth and then calls open(), which creates the window
 * and goes to the route. The window's store, login and browser are members here, so a test can
 * read what was written or opened. Auth, the hidden messages, the message dialog's state and the
 * language outlive a window, which is why both constructor and destructor reset them.
 */
#pragma once
// A logged-in user with buildings, made in the test, and the program's
// window over it with a store and a browser the test can read.
#include "core/storage_manager.h"
#include "support/world.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/server_message.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/main_service.h"
#include "support/fake_login.h"
#include "support/loopback.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "support/world.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "support/world.h"

#include <QApplication>
#include <QMap>
#include <QTest>
#include <QUrl>

#include <memory>

namespace mahal::test {

// An id and a name are enough: the rest defaults to an active building the user belongs to,
// without board, admin or ticket. Tests fill it by position, so the order of the fields matters.
struct BuildingSpec {
    std::int64_t id;
    QString name;
    bool member = true;     // the user is one of the building's users
    bool employee = false;  // the user is an active employee of it
    QString status = QStringLiteral("active");
    QString serial = {};    // the main board's uid; empty: no main board
    QString admin = {};     // the name of the building's admin user
    bool ticket = false;
};

inline std::shared_ptr<ServerMessage> serverMessage(std::int64_t id, const QString& text, bool onceShow = false,
                                                    bool hidden = false,
                                                    ServerMessageType type = ServerMessageType::info) {
    auto msg = std::make_shared<ServerMessage>();
    msg->id = id;
    msg->text = text;
    msg->onceShow = onceShow;
    msg->hide = hidden;
    msg->messageType = type;
    return msg;
}

// Membership and employment are set independently; with neither, the building is still in the
// user's list but gives no right to open it.
inline std::shared_ptr<User> userWith(const std::vector<BuildingSpec>& specs, const QString& role = QStringLiteral("user")) {
    auto user = std::make_shared<User>();
    user->id = 7;
    user->name = QStringLiteral("سارا احمدی");
    user->mobile = QStringLiteral("09121234567");
    user->email = QStringLiteral("sara@example.com");
    user->email_verified = 1;
    user->role = role;
    for (const BuildingSpec& s : specs) {
        auto b = std::make_unique<Building>(s.name, s.id);
        b->status = s.status;
        b->hasNewTicket = s.ticket;
        if (s.member) {
            auto bu = std::make_unique<User>();
            // The entry repeats the logged-in user's id, which ties the two objects to one person.
            // The admin below has another id, 99, so is somebody else.
            bu->id = user->id;
            bu->name = user->name;
            b->users.push_back(std::move(bu));
        }
        if (!s.admin.isEmpty()) {
            auto admin = std::make_unique<User>();
            admin->id = 99;
            admin->name = s.admin;
            admin->isAdmin = true;
            b->users.push_back(std::move(admin));
        }
        if (s.employee) {
            auto e = std::make_shared<Employee>();
            e->building_id = s.id;
            e->employee_id = user->id;
            e->active = true;
            user->employees.push_back(e);
        }
        if (!s.serial.isEmpty()) {
            // Building and board must carry the same device id; ten times the building's id keeps
            // it distinct, as 1010 for building 101.
            b->device_id = s.id * 10;
            b->devices.push_back(std::make_unique<KnxDevice>(0, s.id * 10, s.serial));
        }
        user->buildings.push_back(std::move(b));
    }
    return user;
}

class DashboardWindow {
public:
    DashboardWindow() {
        useLoopbackAddresses(settings);
        test::parts().auth->resetForTest();
        // No forced synchronisation on arrival: it is not what these tests look at.
        StorageManager(test::engine().store()).writeString(store_keys::kForceSync, QStringLiteral("true"));
        MessageDialog::resetForTest();
        test::parts().mainService->hiddenMessages.clear();
    }
    ~DashboardWindow() {
        // The window goes first, so no page is left to react while the state under it is reset.
        app.reset();
        test::parts().auth->resetForTest();
        test::parts().mainService->hiddenMessages.clear();
        MessageDialog::resetForTest();
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void open(QSize size = {1024, 700}, Language language = Language::Fa, const QString& route = QStringLiteral("/dashboard")) {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [this](const QUrl& u) { opened << u; };
        o.readStored = [this](const QString& k) -> std::optional<QString> {
            // A key never written must read as absent, not as an empty text.
            if (!stored.contains(k)) return std::nullopt;
            return stored.value(k);
        };
        o.writeStored = [this](const QString& k, const QString& v) { stored[k] = v; };
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(language);
        app->resize(size);
        app->show();
        exposed = QTest::qWaitForWindowExposed(app.get());
        // The router is the connection's context: auth outlives the window, and the connection
        // ends with the router instead of calling a dead one.
        QObject::connect(test::parts().auth, &Auth::navigateTo, &app->router(),
                         [r = &app->router()](const QString& to) { r->offAllNamed(to); });
        app->router().offAllNamed(route);
        settle();
    }
    static void settle() {
        // Handling one event may post another, such as a layout after a resize, so a single round
        // may not be enough.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    SettingsGuard settings;
    TempStore store;
    FakeLogin login;
    QMap<QString, QString> stored;
    QList<QUrl> opened;
    std::unique_ptr<MyApp> app;
    bool exposed = false;
};

}  // namespace mahal::test
