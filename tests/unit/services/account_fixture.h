#pragma once
// A running account-server peer on loopback, trusted through the extra CA
// setting, a fresh store and a fresh login state for each test.

#include "core/json.h"
#include "core/storage_manager.h"
#include "model/user.h"
#include "peers/account_server.h"
#include "services/account_client.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"
#include "support/state_guards.h"
#include "support/temp_store.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace mahal::test {

inline Json loadFixture(const char* name) {
    QFile f(testDataPath(QStringLiteral("account/") + QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly)) return Json();
    return Json::parse(f.readAll().toStdString());
}

// The test's engine's account client, and a request made with it.
inline AccountClient accountClient() { return AccountClient(test::engine().auth(), test::engine().messages()); }
inline ApiManager accountRequest(Urls url, bool withToken = true) { return accountClient().request(url, withToken); }

struct ShownMessage {
    QString title;
    QString text;
};

class AccountFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        server->syncUser = loadFixture("user.json");
        ASSERT_TRUE(server->syncUser.is_object());
        ASSERT_TRUE(server->start());
        settings.reset();
        test::useAccountServer(settings, *server);
        test::engine().auth().resetForTest();
        QObject::connect(&test::engine().messages(), &UserMessages::showMessage, &context,
                         [this](const QString& t, const QString& m) { messages.push_back({t, m}); });
        QObject::connect(&test::engine().auth(), &Auth::navigateTo, &context,
                         [this](const QString& r) { routes << r; });
    }
    void TearDown() override {
        server->stop();
        test::engine().auth().resetForTest();
    }

    template <typename Pred>
    static bool waitFor(Pred pred, int ms = kWaitMs) {
        return mahal::test::waitFor(pred, ms);
    }

    // Every address on loopback, the broker's authority trusted, and quick
    // reconnections (the account server's hosts stay this peer's).
    void useBroker(const MosquittoBroker& broker) {
        useLoopbackAddresses(settings);
        settings.set("account.mainHost", server->hostSetting().toStdString());
        settings.set("account.crmHost", server->hostSetting().toStdString());
        settings.set("mqtt.caFile", toStd(broker.caFile()));
        settings.set("mqtt.reconnectMinMs", 50);
        settings.set("mqtt.reconnectMaxMs", 400);
    }

    // Runs connect and waits for its completion.
    std::optional<QString> connect(ApiManager& api, ApiManager::ConnectOptions options = {}) {
        std::optional<QString> result;
        api.connect(options, [&result](const QString& text) { result = text; });
        if (!waitFor([&] { return result.has_value(); })) return std::nullopt;
        return result;
    }

    // A logged-in user with the server's token, without going through login.
    void logInDirectly() {
        auto user = std::make_shared<User>();
        user->mobile = QString::fromStdString(server->account.mobile);
        user->token = QString::fromStdString(
            AccountServer::sealToken(server->account.token, server->account.mobile));
        test::engine().auth().setUser(user);
        test::engine().auth().mobile = user->mobile;
    }

    bool sync() {
        std::optional<bool> ok;
        test::engine().auth().synchronize({}, [&ok](bool r) { ok = r; });
        if (!waitFor([&] { return ok.has_value(); })) return false;
        return *ok;
    }

    // Lets posted work (navigation) run.
    static void settle() { QTest::qWait(20); }

    bool shown(const QString& title, const QString& text) const {
        for (const auto& m : messages)
            if (m.title == title && m.text == text) return true;
        return false;
    }

    SettingsGuard settings;  // first, so that it goes last
    TempStore store;
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
    QObject context;
    std::vector<ShownMessage> messages;
    QStringList routes;
};

}  // namespace mahal::test
