/*
 * Two small builders make guest rows and feature entries, and one world object puts them into a
 * running peer server and the logged-in user. The constructor starts the server before pointing
 * the settings at it, then seals the server account's own token into the user. That user is
 * installed in the shared test engine, so two worlds alive at once would overwrite each other's
 * login, and the destructor takes the user out again. Construction carries on after a failed
 * start, so a test has to check ok first.
 */
#pragma once
// A manager of the building "خانه" (101) logged in against the account-server
// peer, with regions, offered features and, on the server, guest profiles:
// what the guest dialogs' tests and renders open their dialogs on.
#include "../building_page_support.h"
#include "support/world.h"

#include "model/feature.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "support/account_settings.h"
#include "support/state_guards.h"

#include <QTemporaryDir>

#include <memory>

namespace mahal::test {

// The building_user_id is derived, not passed: guest 801 gets 901, the number its sessions are
// stored under.
inline nlohmann::ordered_json guestRecord(std::int64_t id, const char* name, int dynamic, const char* mode,
                                          int minutes) {
    return {{"id", id},
            {"name", name},
            {"building_user_id", id + 100},
            {"mobile", "09000000000"},
            {"dynamic_qr", dynamic},
            {"active_mode", mode},
            {"token_timeout", minutes},
            {"regions", {11, 12}},
            {"remote", 0},
            {"music", 1},
            {"security", 0},
            {"internet", 1},
            {"scene", 1},
            {"log", 0},
            {"sms", 0}};
}

inline std::shared_ptr<Feature> offeredFeature(std::int64_t id, const char* en, const char* fa, int role = 1) {
    auto f = std::make_shared<Feature>();
    f->id = id;
    f->en_name = QString::fromUtf8(en);
    f->fa_name = QString::fromUtf8(fa);
    f->building_user_role = role;
    return f;
}

class GuestWorld {
public:
    GuestWorld() {
        ok = certDir.isValid();
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ok = ok && server->start();
        test::useAccountServer(settings, *server);
        settings.set("guest.webAppAddress", "https://guests.test");
        user = fixtureHome();
        user->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        // The third feature has role 0 and the others the default 1, so both values of
        // building_user_role occur.
        user->features = {offeredFeature(1, "camera", "دوربین"), offeredFeature(2, "remote", "ریموت"),
                          offeredFeature(3, "internal", "داخلی", 0)};
        test::engine().auth().setUser(user);
        server->guests[101] = {guestRecord(801, "مهمانی شام", 1, "active", 15),
                               guestRecord(802, "Cleaner", 0, "with_confirm", 120),
                               guestRecord(803, "خانواده", 0, "deactive", 1440)};
        // Only guest 801 (building_user_id 901) has sessions; the other two guests have none.
        server->guestSessions[901] = {{{"id", "s-1"}, {"name", "Firefox on Linux"}},
                                      {{"id", "s-2"}, {"name", "گوشی مریم"}}};
    }
    ~GuestWorld() {
        server->stop();
        test::engine().auth().setUser(nullptr);
    }
    GuestWorld(const GuestWorld&) = delete;
    GuestWorld& operator=(const GuestWorld&) = delete;

    Building& home() const { return *user->buildings[0]; }

    bool ok = false;
    // Members are destroyed in reverse order: the server goes before the directory it was given,
    // and the settings guard goes last.
    SettingsGuard settings;
    QTemporaryDir certDir;
    std::unique_ptr<AccountServer> server;
    std::shared_ptr<User> user;
};

}  // namespace mahal::test
