#pragma once
// A building with three music players for the music page's tests and
// renders: "Living" (output 1, its outputs in the regions 5, 5, 7 and none,
// capped at 80, 60, 100 and 100) and "Kitchen" (output 2) on the main board
// 7, and "Yard" (output 3); the page opened in a window of the program.
//
//     class MyTest : public ::testing::Test, public test::MusicPageWorld {};
//     logInPlayers();
//     MusicPlayerPage* page = openPage(window);  // the page's openers installed
//     frame(CommandTypes::COMM_AUDIO_GET_INFO, R"({"name": "Song", ...})");
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "peers/account_server.h"
#include "support/fake_login.h"
#include "support/family_world.h"
#include "ui/music/music_player_page.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "support/world.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {

// A window of the program at size with the music page of building open in
// it; standIns (when given) changes the window's openers before the page
// opens. Null when the page did not open.
inline MusicPlayerPage* openMusicWindow(std::unique_ptr<MyApp>& app, FakeLogin& login, Building& building,
                                        QSize size = {1024, 700}, const std::function<void(Openers&)>& standIns = {}) {
    MyApp::Options o;
    o.engine = test::parts();
    o.login = &login;
    app = std::make_unique<MyApp>(o);
    app->resize(size);
    app->show();
    if (!QTest::qWaitForWindowExposed(app.get())) return nullptr;
    if (standIns) standIns(app->context().openers);
    openMusicPage(app->context(), building);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return qobject_cast<MusicPlayerPage*>(app->router().currentPage());
}

class MusicPageWorld : public FamilyWorld {
public:
    void logInPlayers() {
        logIn(familyUser(
            Json::parse(R"([{"id": 12, "name": "MusicPlayer", "persian_name": "m", "dt": 1, "ot": 12, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 12, "on": 1, "name": "Living",
                             "options": {"spk1_volume": 80, "spk1_region_id": 5, "spk2_volume": 60, "spk2_region_id": 5,
                                         "spk3_volume": 100, "spk3_region_id": 7, "spk4_volume": 100}},
                            {"id": 62, "item_type_id": 12, "on": 2, "name": "Kitchen"},
                            {"id": 63, "item_type_id": 12, "on": 3, "name": "Yard"}])")));
        for (auto [id, name] : {std::pair{5, "Hall"}, std::pair{7, "Terrace"}}) {
            auto r = std::make_shared<Region>();
            r->id = id;
            r->name = QString::fromLatin1(name);
            building->regions.push_back(r);
        }
        building->isAdmin = true;
        // A token that reads: the library's requests go out (and fail on no
        // server) instead of an unreadable token logging the user out.
        if (user().mobile.isEmpty()) user().mobile = QStringLiteral("09120000000");
        user().token = QString::fromStdString(AccountServer::sealToken("music-page-token", user().mobile.toStdString()));
        living = item<MusicPlayer>(61);
        kitchen = item<MusicPlayer>(62);
        yard = item<MusicPlayer>(63);
    }

    // The user's token as server seals it, so that the library's requests
    // go out as the logged-in user's.
    void takeTokenOf(AccountServer& server) {
        server.account.mobile = user().mobile.toStdString();
        user().token = QString::fromStdString(AccountServer::sealToken(server.account.token, server.account.mobile));
    }

    MusicPlayerPage* openPage(MyApp& window) {
        openMusicPage(window.context(), *building);
        settleWindow();
        return qobject_cast<MusicPlayerPage*>(window.router().currentPage());
    }

    static void settleWindow() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    void closeWorld() {
        living.reset();
        kitchen.reset();
        yard.reset();
        logOut();
    }

    std::shared_ptr<MusicPlayer> living, kitchen, yard;
};

}  // namespace mahal::test
