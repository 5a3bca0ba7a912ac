#pragma once
// The building settings dialog's world: the fixture user (building 5 "خانه
// تهران", administered and owned by the user, on main board 7; building 6,
// administered by someone else) logged in against the account-server peer,
// the program's window, and the commands the tabs send, recorded. What the
// settings tests and renders open the dialog on.
#include "ui/dialogs/dialog_host.h"

#include <gtest/gtest.h>

#include "model/building.h"
#include "model/knx_device.h"
#include "model/reply_routes.h"
#include "protocol/command_types.h"
#include "protocol/command.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "support/account_settings.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "support/wait.h"
#include "support/world.h"
#include "ui/settings/building_settings_dialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace mahal::test {

class SettingsWorld {
public:
    // withHost false: no window of its own (the renders make theirs).
    explicit SettingsWorld(QSize window = {1024, 700}, Language language = Language::En, bool withHost = true) {
        ok = certDir.isValid();
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ok = ok && server->start();
        test::useAccountServer(settings, *server);
        const Json record = fixtureJson();
        server->syncUser = nlohmann::ordered_json::parse(record.dump());
        user = std::shared_ptr<User>(User::fromJson(record, mahal::test::engine().families()));
        server->account.mobile = user->mobile.toStdString();
        user->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        Auth& auth = *test::parts().auth;
        auth.setUser(user);
        if (!withHost) return;
        const bool syncs = auth.forceSync();
        host = std::make_unique<DialogHost>(window, language);
        ok = ok && host->exposed;
        // The dashboard's first synchronisation puts the server's copy of the
        // user in place: the tests work on that one.
        if (syncs) ok = ok && served("/api/synchronization") && waitFor([&auth] { return !auth.isSyncing(); });
        user = auth.sharedUser();
        ok = ok && user && user->buildings.size() == 2;
    }
    ~SettingsWorld() {
        host.reset();
        server->stop();
        test::parts().auth->setTouchPanel(false);
        test::parts().auth->setUser(nullptr);
    }
    SettingsWorld(const SettingsWorld&) = delete;
    SettingsWorld& operator=(const SettingsWorld&) = delete;

    Building& home() const { return *user->buildings[0]; }
    Building& villa() const { return *user->buildings[1]; }
    KnxDevice& mainBoard() const { return *home().getDevice(); }

    BuildingSettingsDialog* open(Building& b) {
        auto* d = host->open<BuildingSettingsDialog>(host->app->context(), b);
        DialogHost::settle();
        return d;
    }
    // The open dialog on top of the settings, as its type.
    template <class D>
    D* top() const {
        return qobject_cast<D*>(host->stack().top());
    }
    static void press(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        DialogHost::settle();
    }
    static void pressTab(BuildingSettingsDialog* d, SettingPages page) {
        for (QPushButton* b : d->tabButtons())
            if (b->property("page").toInt() == int(page)) return press(b);
        FAIL() << "no button for " << toString(page).toStdString();
    }
    // Waits until the server has had n requests to path.
    bool served(const std::string& path, std::size_t n = 1, int ms = 10000) const {
        return waitFor([&] {
            DialogHost::settle();
            return server->requestsTo(path).size() >= n;
        }, ms);
    }

    // A board's reply of type, through the program's reply routes.
    static void routeReply(KnxDevice& board, CommandTypes type, const Json& body) {
        const auto pair = groupIDcommandID(type);
        QByteArray bytes;
        bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
        test::parts().routes->route(board, ReceivedCommand(bytes), QString::fromStdString(body.dump()));
        DialogHost::settle();
    }

    bool ok = false;
    SettingsGuard settings;
    RecordingSender sender;
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
    std::shared_ptr<User> user;
    std::unique_ptr<DialogHost> host;
};

}  // namespace mahal::test
