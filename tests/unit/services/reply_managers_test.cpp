// The board reply managers, fed through the process's reply routing table as
// the transports feed them: scene and smart-scene pages, smart-scene states,
// the Wi-Fi module, the SD-card file explorer, remotes and GSM, and that a
// closed screen's callback is never called.
#include "core/json.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/music_player/music_player.h"
#include "model/knx_device.h"
#include "model/reply_routes.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "protocol/command.h"
#include "protocol/commands/ftp/file_system_commands.h"
#include "services/music/music_sd_controller.h"
#include "services/service_manager.h"
#include "support/log_capture.h"
#include "support/model_support.h"
#include "support/temp_store.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

using namespace mahal;
using namespace mahal::test;

namespace {

// Builds the header of a reply: a zero byte, then the group id and the command id that
// groupIDcommandID() gives for the type. The JSON body is not part of it, because route() takes
// the body as a separate argument.
ReceivedCommand replyFrame(CommandTypes t) {
    const auto pair = groupIDcommandID(t);
    QByteArray bytes;
    bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    return ReceivedCommand(bytes);
}

// Logs a user in from the JSON fixture and feeds replies to the engine's routing table. Members
// are built in the order they are declared, so the temporary store stands before the login, and it
// goes only after the login has been destroyed.
class ReplyManagersTest : public ::testing::Test {
protected:
    // fromJson() returns an owning pointer; release() passes that ownership to the shared pointer
    // the login takes.
    ReplyManagersTest() : login(std::shared_ptr<User>(User::fromJson(fixtureJson(), mahal::test::engine().families()).release())) {}
    void SetUp() override {
        // The managers belong to the engine, not to the fixture. A test that needs a callback to
        // be unset therefore clears it itself instead of relying on a fresh manager.
        services = &test::engine().services();
        // The fixture's own scenes would otherwise show up in the ids and counts the tests
        // compare.
        home().scenarios.clear();
        home().smartScenarios.clear();
    }
    Building& home() { return *login.user().buildings[0]; }
    KnxDevice& mainBoard() { return *home().getDevice(); }
    // A reply of a board, routed as the transports route it.
    void receive(CommandTypes type, const std::string& body, KnxDevice* board = nullptr) {
        // A null board stands for the main board, so only tests about another board need to pass
        // one.
        test::engine().replyRoutes().route(board ? *board : mainBoard(), replyFrame(type),
                                           QString::fromStdString(body));
    }
    std::vector<std::string> sceneIds() {
        std::vector<std::string> ids;
        // A null entry is written as "null" instead of being skipped, so a test also sees its
        // place in the list.
        for (const auto& s : home().scenarios) ids.push_back(s ? toStd(s->id) : "null");
        return ids;
    }
    // The user's key is the sign that something was saved: it is absent until a manager writes the
    // user.
    bool stored() const { return test::engine().store().containsKey(store_keys::kUser); }

    TempStore store;
    LoggedIn login;
    ServiceManager* services = nullptr;
};

TEST_F(ReplyManagersTest, ScenePagesAreMergedAcrossAppendAndStoredWhenDone) {
    auto& m = services->scenarioManagement;
    QObject screen;
    int loaded = 0;
    bool storedWhenCalled = false;
    // Looks at the store from inside the callback. A check after receive() could not tell whether
    // the list was saved before or after the screen was told.
    m.onScenesLoaded.set(&screen, [&] {
        ++loaded;
        storedWhenCalled = stored();
    });
    // A scene from before the reply. The first page has append 0, so 99 must be gone when that
    // page has been read.
    home().scenarios.push_back(Scenario::fromJson(Json{{"id", 99}}));

    // The numeric id 1 is kept as the text "1" and the null entry holds its place. With done 0 the
    // page is listed at once, but the screen is not told yet.
    receive(CommandTypes::COMM_BR_GET_SCENES, R"({"append":0,"done":0,"list":[{"id":1,"name":"a"},null]})");
    EXPECT_EQ(sceneIds(), (std::vector<std::string>{"1", "null"}));
    EXPECT_EQ(loaded, 0);
    receive(CommandTypes::COMM_BR_GET_SCENES, R"({"append":1,"done":0,"list":[{"id":2}]})");
    receive(CommandTypes::COMM_BR_GET_SCENES, R"({"append":1,"done":1,"list":[{"id":"3"}]})");
    EXPECT_EQ(sceneIds(), (std::vector<std::string>{"1", "null", "2", "3"}));
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(storedWhenCalled);
    // The last page again (the second broker client's copy): listed once.
    receive(CommandTypes::COMM_BR_GET_SCENES, R"({"append":1,"done":1,"list":[{"id":"3","name":"c"}]})");
    // Scene 3 is matched by its id and replaced where it stands, so the list keeps four entries
    // although append is 1.
    EXPECT_EQ(sceneIds(), (std::vector<std::string>{"1", "null", "2", "3"}));
    // The later copy wins: the first one had no name, the second brings "c". Index 3 counts the
    // null entry at index 1.
    EXPECT_EQ(home().scenarios[3]->name, QStringLiteral("c"));

    // One page with append 0 and done 1 replaces the list in one step.
    receive(CommandTypes::COMM_BR_GET_SCENES, R"({"append":0,"done":1,"list":[{"id":7}]})");
    EXPECT_EQ(sceneIds(), (std::vector<std::string>{"7"}));
    // Three pages with done 1 have come: the end of the first list, its repeat and the single
    // page. A repeated last page thus calls the screen again.
    EXPECT_EQ(loaded, 3);

    // A page that cannot be read changes nothing and calls nobody.
    for (const char* bad :
         {R"({"append":0,"done":1})", R"({"append":0,"done":1,"list":[5]})", R"({"append":"x","done":1,"list":[]})"}) {
        // The three bodies lack the list, hold a number as an entry, and give append as text. The
        // second has append 0, so the surviving 7 shows that a page is read whole before the old
        // list is dropped.
        receive(CommandTypes::COMM_BR_GET_SCENES, bad);
        EXPECT_EQ(sceneIds(), (std::vector<std::string>{"7"})) << bad;
    }
    EXPECT_EQ(loaded, 3);
}

// An entry whose id names no board file (not 1 to 12 decimal digits, a
// final newline included) is not listed; the page's other entries are.
TEST_F(ReplyManagersTest, EntriesWhoseIdsNameNoBoardFileAreNotListed) {
    receive(CommandTypes::COMM_BR_GET_SCENES,
            R"({"append":0,"done":1,"list":[{"id":"12\n"},{"id":5},{"id":"../x"},{"id":""},{"id":"1234567890123"},)"
            R"({"id":"123456789012"},null]})");
    // "1234567890123" has 13 digits, one too many, while the 12 digits of "123456789012" just fit.
    // The null entry has no id to judge and stays.
    EXPECT_EQ(sceneIds(), (std::vector<std::string>{"5", "123456789012", "null"}));
    receive(CommandTypes::COMM_BR_GET_SMART_SCENES,
            R"({"append":0,"done":1,"list":[{"id":"s1","active":1},{"id":"7\n","active":1},{"id":8,"active":0}]})");
    // "s1" holds a letter and "7\n" ends in a newline, so only the numeric 8 is left, kept as
    // text.
    ASSERT_EQ(home().smartScenarios.size(), 1u);
    EXPECT_EQ(home().smartScenarios[0]->id, QStringLiteral("8"));
    // A stored building's scene list leaves such an entry out as well.
    const auto b = Building::fromJson(Json{{"id", 3}, {"name", "x"},
                                           {"scenarios", Json::array({Json{{"id", "9\n"}}, Json{{"id", "9"}}})}}, mahal::test::engine().families());
    // This list comes through Building::fromJson() and not through a reply, so the id rule has to
    // hold on that road too.
    ASSERT_EQ(b->scenarios.size(), 1u);
    EXPECT_EQ(b->scenarios[0]->id, QStringLiteral("9"));
}

// Two callbacks hang on one reply, the dialog's and the view's. The dialog's is the gate: while it
// is unset, a finished list is taken over but neither stored nor passed to the view.
TEST_F(ReplyManagersTest, SmartScenePagesCallTheViewOnlyWhenTheDialogWaits) {
    auto& m = services->scenarioManagement;
    QObject view;
    int dialogCalls = 0, viewCalls = 0;
    // The manager is shared through the engine, so the dialog's callback is unset explicitly
    // before the first half of the test.
    m.onSmartScenesLoaded.clear();
    m.onSmartScenesLoadedForView.set(&view, [&] { ++viewCalls; });
    receive(CommandTypes::COMM_BR_GET_SMART_SCENES, R"({"append":0,"done":1,"list":[{"id":"41","active":1}]})");
    // The scene is listed although nobody was called, so the data does not depend on a listener.
    ASSERT_EQ(home().smartScenarios.size(), 1u);
    EXPECT_EQ(viewCalls, 0);
    EXPECT_FALSE(stored());

    QObject dialog;
    m.onSmartScenesLoaded.set(&dialog, [&] { ++dialogCalls; });
    // Append 1 adds 42 behind 41. With the dialog's callback set, the same kind of page now saves
    // the user and calls both listeners once.
    receive(CommandTypes::COMM_BR_GET_SMART_SCENES, R"({"append":1,"done":1,"list":[{"id":"42","active":0}]})");
    EXPECT_EQ(home().smartScenarios.size(), 2u);
    EXPECT_EQ(dialogCalls, 1);
    EXPECT_EQ(viewCalls, 1);
    EXPECT_TRUE(stored());
}

TEST_F(ReplyManagersTest, SmartSceneStateChangesTheSceneAndCallsInOrderUntilOneIsMissing) {
    auto& m = services->scenarioManagement;
    receive(CommandTypes::COMM_BR_GET_SMART_SCENES,
            R"({"append":0,"done":1,"list":[{"id":"4","active":1},{"id":"5","active":1}]})");
    // Starts with neither listener set, so the next reply shows the state change on its own.
    m.onSmartSceneState.clear();
    m.onSmartSceneStateForView.clear();
    // No dialog open: the state still changes.
    receive(CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, R"({"r":0,"id":4,"active":0})");
    // The reply gave the id as the number 4, and it still finds the scene whose id is the text
    // "4".
    EXPECT_EQ(home().smartScenarios[0]->active, 0);

    std::vector<std::string> calls;
    QObject view;
    // Both state callbacks receive the id as text and the new active value. Each writes its own
    // prefix, so the list of calls also records their order.
    m.onSmartSceneStateForView.set(&view, [&](const QString& id, std::int64_t a) {
        calls.push_back("view " + id.toStdString() + " " + std::to_string(a));
    });
    // Only the view's callback is set here. The dialog's comes first in the chain and is missing,
    // so the chain stops before the view, while the scene still changes.
    receive(CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, R"({"r":0,"id":"5","active":0})");
    EXPECT_EQ(home().smartScenarios[1]->active, 0);
    EXPECT_TRUE(calls.empty());  // the first is not set

    {
        QObject dialog;
        // The dialog lives only in this inner block. Its destruction at the closing brace unsets
        // the callback, which the last reply of the test relies on.
        m.onSmartSceneState.set(&dialog, [&](const QString& id, std::int64_t a) {
            calls.push_back("dialog " + id.toStdString() + " " + std::to_string(a));
        });
        receive(CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, R"({"r":0,"id":"5","active":1})");
        EXPECT_EQ(calls, (std::vector<std::string>{"dialog 5 1", "view 5 1"}));
        // Unknown id, missing "r", null id: nothing.
        for (const char* body :
             {R"({"r":0,"id":"6","active":0})", R"({"id":"5","active":0})", R"({"r":0,"id":null,"active":0})"})
            receive(CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, body);
        EXPECT_EQ(calls.size(), 2u);
        // The refused bodies all carry active 0, so the 1 left by the last accepted reply shows
        // that none of them was applied.
        EXPECT_EQ(home().smartScenarios[1]->active, 1);
    }
    // The dialog has closed: it is not called again, and so neither is the view.
    receive(CommandTypes::COMM_BR_CHANGE_SMART_SCENE_STATE, R"({"r":0,"id":"4","active":1})");
    // Scene 4 was set to 0 at the start and is 1 now: a closed dialog stops the calls, not the
    // change.
    EXPECT_EQ(home().smartScenarios[0]->active, 1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ReplyManagersTest, AClosedScreensCallbackIsNeverCalled) {
    auto& m = services->scenarioManagement;
    int calls = 0;
    {
        auto screen = std::make_unique<QObject>();
        // The callback is tied to the screen's lifetime. No one clears it: the end of the block
        // destroys the screen, and isSet() must turn false by that alone.
        m.onScenesLoaded.set(screen.get(), [&] { ++calls; });
        EXPECT_TRUE(m.onScenesLoaded.isSet());
    }
    EXPECT_FALSE(m.onScenesLoaded.isSet());
    receive(CommandTypes::COMM_BR_GET_SCENES, R"({"append":0,"done":1,"list":[]})");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(stored());  // nobody waits: the list is not stored either

}

TEST_F(ReplyManagersTest, WifiRepliesAreSignalsWithTheirBoardAndAClosedViewHearsNothing) {
    auto& wifi = services->wifiModuleManager;
    std::vector<KnxDevice*> confirmed;
    int closedCalls = 0;
    {
        QObject closedView;
        // closedView is the context object of this connection. Qt drops a connection when its
        // context is destroyed, which happens here before the first reply arrives.
        QObject::connect(&wifi, &WifiModuleManager::wifiConnected, &closedView, [&](KnxDevice*) { ++closedCalls; });
    }
    QObject view;
    QObject::connect(&wifi, &WifiModuleManager::wifiConnected, &view,
                     [&](KnxDevice* board) { confirmed.push_back(board); });
    // Of the three replies only the one with "r" 0 confirms a connection. An "r" of 1 and a
    // missing "r" raise no signal, so a single board is recorded.
    receive(CommandTypes::COMM_SYS_WIFI_CONNECT, R"({"r":0})");
    receive(CommandTypes::COMM_SYS_WIFI_CONNECT, R"({"r":1})");
    receive(CommandTypes::COMM_SYS_WIFI_CONNECT, R"({})");
    EXPECT_EQ(confirmed, std::vector<KnxDevice*>{&mainBoard()});
    EXPECT_EQ(closedCalls, 0);
}

TEST_F(ReplyManagersTest, WifiInfoGoesToItsScreenAndLeavingANetworkAsksAgain) {
    auto& wifi = services->wifiModuleManager;
    QObject tab;
    std::vector<QString> ssids;
    KnxDevice* from = nullptr;
    // The signal carries the board together with the decoded information, so a screen can tell
    // which board answered.
    QObject::connect(&wifi, &WifiModuleManager::wifiInfoReceived, &tab,
                     [&](KnxDevice* board, const COMM_SYS_WIFI_INFO& info) {
                         ssids.push_back(info.ssid);
                         from = board;
                     });
    const std::string info =
        R"({"mac":"aa","connected":true,"ssid":"Home","pass":"","list":[{"isSecure":true,"ssid":"Home","signal":-40}]})";
    // The plain and the RESPONSE command raise the same signal, hence two names from two replies.
    // The third body has only "mac" and adds none.
    receive(CommandTypes::COMM_SYS_WIFI_INFO, info);
    receive(CommandTypes::COMM_SYS_WIFI_INFO_RESPONSE, info);
    receive(CommandTypes::COMM_SYS_WIFI_INFO, R"({"mac":"aa"})");  // unreadable: logged, not shown
    EXPECT_EQ(ssids, (std::vector<QString>{"Home", "Home"}));
    EXPECT_EQ(from, &mainBoard());

    // Created after the information replies, so it records only what the next two replies cause to
    // be sent.
    RecordingSender sender;
    receive(CommandTypes::COMM_SYS_WIFI_DISCONNECT, R"({"r":0})");
    receive(CommandTypes::COMM_SYS_WIFI_CHANGE_PASS, R"({"r":0})");
    // The successful disconnect and the successful password change each ask the board for its
    // Wi-Fi information again, which makes two requests.
    ASSERT_EQ(sender.ofType(CommandTypes::COMM_SYS_WIFI_INFO).size(), 2u);
    EXPECT_EQ(sender.ofType(CommandTypes::COMM_SYS_WIFI_INFO)[0].board, &mainBoard());
}

TEST_F(ReplyManagersTest, AWifiPasswordInABoardsReplyIsNeverLogged) {
    // Capturing has to begin before the first reply, or its log line would be missed.
    LogCapture log;
    // Nobody waits for it, then it cannot be read: both are logged, the
    // password neither time.
    receive(CommandTypes::COMM_SYS_WIFI_INFO,
            R"({"mac":"aa","connected":true,"ssid":"Home","pass":"Top-Secret-77","list":[]})");
    // Here "mac" is missing at the top level. In the reply after it the top level is complete and
    // a list entry fails, so both depths of failure are logged.
    receive(CommandTypes::COMM_SYS_WIFI_INFO, R"({"connected":true,"ssid":"Home","pass":"Top-Secret-77","list":[]})");
    receive(CommandTypes::COMM_SYS_WIFI_INFO,
            R"({"mac":"aa","connected":true,"ssid":"Home","pass":"Top-Secret-77","list":[{"ssid":1}]})");
    // Without this check the next one would also pass if nothing had been logged at all.
    EXPECT_FALSE(log.lines().isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("Top-Secret-77"))) << log.joined().toStdString();
}

TEST(WifiSecurity, CodesArePositionsAndTextsAsShown) {
    // The order of this table matters: each entry's position is compared with its code, so Auto
    // must come first as 0 and Wpa3Ent192 last as 11.
    const std::vector<std::pair<WifiSecurity, const char*>> cases = {
        {WifiSecurity::Auto, "Auto"},         {WifiSecurity::Open, "None"},
        {WifiSecurity::Wep, "WEP"},           {WifiSecurity::WpaPsk, "WPA/PSK"},
        {WifiSecurity::Wpa2Psk, "WPA2/PSK"},  {WifiSecurity::WpaWpa2Psk, "WPA/WPA2/PSK"},
        {WifiSecurity::Wpa2Enterprise, "WPA2 Enterprise"}, {WifiSecurity::Wpa3Psk, "WPA3/PSK"},
        {WifiSecurity::Wpa2Wpa3Psk, "WPA2/WPA3/PSK"}, {WifiSecurity::WapiPsk, "WAPI/PSK"},
        {WifiSecurity::Owe, "OWE"},           {WifiSecurity::Wpa3Ent192, "WPA3 ENT 192"}};
    // Ties the table to the declared count, so that the loop below covers the whole range of
    // codes.
    ASSERT_EQ(cases.size(), static_cast<size_t>(kWifiSecurityCount));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(wifiSecurityCode(cases[i].first), static_cast<std::int64_t>(i));
        EXPECT_EQ(wifiSecurityText(cases[i].first), QString::fromLatin1(cases[i].second));
    }
}

// Adds a music player that belongs to the main board. The file replies are answered on that
// player, so the tests read the results from its sdFiles, sdPath and sdListPath.
class FileExplorerTest : public ReplyManagersTest {
protected:
    void SetUp() override {
        ReplyManagersTest::SetUp();
        Item base;
        base.id = 900;
        // This id links the player to the main board. Replies from another board do not reach it.
        base.device_id = mainBoard().id;
        base.building_id = home().id;
        base.session = home().session;
        auto p = std::make_shared<MusicPlayer>(base);
        // Only a borrowed pointer; the shared pointer in home().items owns the player. It is valid
        // until TearDown() erases that item.
        player = p.get();
        home().items.push_back(p);
    }
    void TearDown() override {
        auto& items = home().items;
        // Removes the player by identity and not by id, so the items that came with the fixture
        // stay.
        items.erase(std::remove_if(items.begin(), items.end(), [this](const auto& i) { return i.get() == player; }),
                    items.end());
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        // Keeps the player's own order, so comparing the result checks the sorting as well as the
        // content.
        for (const Song& s : player->sdFiles) out.push_back(s.name.toStdString());
        return out;
    }
    MusicPlayer* player = nullptr;
};

// The folder flag, given as true or 1, wins over the name, so "x.mp3" can be a folder. For files,
// upper and lower case are alike and the ending need not stand last: "song.mp3.bak" counts as MP3,
// but "mp3" without a dot does not.
TEST_F(FileExplorerTest, EntryTypesFromTheirNames) {
    struct Case {
        Json entry;
        FileType type;
    } cases[] = {
        {{{"name", "old"}, {"folder", true}}, FileType::folder_sd},
        {{{"name", "x.mp3"}, {"folder", 1}}, FileType::folder_sd},
        {{{"name", "a.MP3"}}, FileType::mp3_sd},
        {{{"name", "song.mp3.bak"}}, FileType::mp3_sd},
        {{{"name", "voice.WaV"}}, FileType::wav_pcm_sd},
        {{{"name", "b.txt"}}, FileType::OtherFile},
        {{{"name", "mp3"}}, FileType::OtherFile},
        {Json::object(), FileType::OtherFile},
    };
    for (const Case& c : cases) {
        Song s = Song::fromJson(c.entry);
        // The type is checked after prepareSong(), since reading an entry takes both steps.
        s.prepareSong();
        EXPECT_EQ(int(s.fileType), int(c.type)) << c.entry.dump();
    }
    // A closing slash does not count as a level: "/1:/music/old/" gives "/1:/music", the same as
    // without it. The card's root has no parent and gives an empty text.
    for (const auto& [path, parent] :
         {std::pair{"/1:/music/old", "/1:/music"}, std::pair{"/1:/music/old/", "/1:/music"},
          std::pair{"/1:/music", "/1:"}, std::pair{"/1:", ""}, std::pair{"", ""}})
        EXPECT_EQ(Song::parentPath(QString::fromUtf8(path)), QString::fromUtf8(parent)) << path;
}

TEST_F(FileExplorerTest, AListingIsSortedFoldersFirstThenByIndexThenByName) {
    int refreshed = 0;
    QObject view;
    player->addViewCallback(&view, [&] { ++refreshed; });
    receive(CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":"/1:/music","append":0,"done":0,"list":[
        {"name":"b.mp3","index":2},{"name":"z","folder":true,"index":5},{"name":"notes.txt","index":0},
        {"name":"a.MP3","index":2},null]})");
    // The folder being listed is known from the first page on, before the listing is complete.
    EXPECT_EQ(player->sdListPath, QStringLiteral("/1:/music"));
    EXPECT_EQ(refreshed, 0);  // not done yet
    receive(CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":"/1:/music","append":1,"done":1,"list":[
        {"name":"c.wav","index":1},{"name":"y","folder":true,"index":1},{"name":"x","folder":true,"index":5}]})");
    // Folders come first: y has index 1, then x and z share 5 and go by name. The files follow:
    // c.wav with 1, then a.MP3 before b.mp3, both with 2. notes.txt is left out in spite of its
    // index 0, and so is the null entry.
    EXPECT_EQ(listed(), (std::vector<std::string>{"y", "x", "z", "c.wav", "a.MP3", "b.mp3"}));
    // The board sends bare names; an entry's path is the listed folder, a slash and the name.
    EXPECT_EQ(player->sdFiles[0].path, QStringLiteral("/1:/music/y"));
    EXPECT_EQ(player->sdPath, QStringLiteral("/1:/music"));
    EXPECT_EQ(refreshed, 1);

    // Without "done" the listing completes at once; a new folder starts a new list.
    receive(CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":"/1:/music/y","list":[{"name":"d.mp3"}]})");
    // The body has no "append" and names another folder, so none of the six earlier entries
    // remain.
    EXPECT_EQ(listed(), std::vector<std::string>{"d.mp3"});
    EXPECT_EQ(player->sdPath, QStringLiteral("/1:/music/y"));
    EXPECT_EQ(refreshed, 2);

    // A reply that cannot be read changes nothing.
    receive(CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":7,"list":[]})");
    // The path is valid here, but one entry's name is a number. That refuses the whole page, so
    // the old list stays.
    receive(CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":"/1:","list":[{"name":5}]})");
    EXPECT_EQ(listed(), std::vector<std::string>{"d.mp3"});
    EXPECT_EQ(refreshed, 2);
}

// Names a board gives that would leave the listed folder are left out, so
// nothing the card view sends back (open, delete, rename) names a path
// outside it.
TEST_F(FileExplorerTest, EntriesWhoseNamesLeaveTheFolderAreLeftOut) {
    receive(CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":"/1:/music","done":1,"list":[
        {"name":"../../x","folder":true},{"name":"..","folder":true},{"name":".","folder":true},
        {"name":"","folder":true},{"name":"a\\..\\b","folder":true},{"name":"c/d.mp3"},{"name":"..\\e.mp3"},
        {"name":"sub","folder":true},{"name":"..ok..","folder":true},{"name":"song.mp3"}]})");
    // A name falls out when it is empty, is "." or "..", or holds a slash or backslash, even if it
    // would only lead deeper, as "c/d.mp3" does. Dots inside a longer name are harmless, so
    // "..ok.." stays.
    EXPECT_EQ(listed(), (std::vector<std::string>{"..ok..", "sub", "song.mp3"}));

    // Must exist before the controller acts, since it records the commands that the actions below
    // send.
    RecordingSender sender;
    std::shared_ptr<MusicPlayer> shared;
    // The controller takes a shared pointer and the fixture has only a borrowed one, so the owner
    // is looked up in the item list.
    for (const auto& i : home().items)
        if (i.get() == player) shared = std::dynamic_pointer_cast<MusicPlayer>(i);
    ASSERT_TRUE(shared);
    MusicSdController sd(shared);
    // A copy, so the loop walks the first listing whatever press() does to the player's list.
    const std::vector<Song> entries = player->sdFiles;
    for (int i = 0; i < int(entries.size()); ++i) {
        sd.press(i);
        // Files are only pressed; deleting and renaming here are folder actions.
        if (entries[std::size_t(i)].fileType != FileType::folder_sd) continue;
        sd.deleteFolder(entries[std::size_t(i)]);
        sd.renameFolder(entries[std::size_t(i)], QStringLiteral("renamed"));
    }
    int paths = 0;
    for (const auto& sent : sender.sent)
        for (const char* key : {"path", "old_name", "new_name", "dir"}) {
            // The commands differ in their fields, so a key that is missing or not text is passed
            // over.
            if (!sent.json.contains(key) || !sent.json[key].is_string()) continue;
            const QString path = QString::fromStdString(sent.json[key].get<std::string>());
            ++paths;
            EXPECT_TRUE(path == QLatin1String("/1:") || path.startsWith(QLatin1String("/1:/music")))
                << path.toStdString();
            // The prefix check alone would accept "/1:/music/../x", so each part of the path is
            // checked as well.
            for (const QString& segment : path.split(u'/'))
                EXPECT_TRUE(segment != QLatin1String("..") && segment != QLatin1String(".")) << path.toStdString();
        }
    // Makes sure the loop above really had paths to judge.
    EXPECT_GE(paths, 5);
}

TEST_F(FileExplorerTest, FolderChangesListTheRightFolderAgain) {
    RecordingSender sender;
    // Reads the recorder anew at each call and returns only the folders of scan requests, in
    // sending order.
    auto scans = [&] {
        std::vector<std::string> paths;
        for (const auto& s : sender.ofType(CommandTypes::COMM_FTP_SCAN_PATH)) paths.push_back(s.json.value("path", ""));
        return paths;
    };
    // A deleted or new folder leads to its parent being listed: "/1:/music/old" and
    // "/1:/music/new/" both give "/1:/music". A rename reply already names the folder to list, so
    // that path is used itself.
    receive(CommandTypes::COMM_FTP_DELETE_FOLDER, R"({"path":"/1:/music/old"})");
    receive(CommandTypes::COMM_FTP_NEW_FOLDER, R"({"path":"/1:/music/new/"})");
    receive(CommandTypes::COMM_FTP_RENAME, R"({"path":"/1:/music"})");
    // A rename's folder is listed without its closing slash, so the paths
    // made from that listing hold no "//".
    receive(CommandTypes::COMM_FTP_RENAME, R"({"path":"/1:/music/"})");
    EXPECT_EQ(scans(), (std::vector<std::string>{"/1:/music", "/1:/music", "/1:/music", "/1:/music"}));
    ASSERT_FALSE(sender.sent.empty());
    EXPECT_EQ(sender.sent[0].board, &mainBoard());
    // A board without a music player lists nothing.
    sender.sent.clear();
    for (const auto& d : home().devices)
        if (d.get() != &mainBoard()) {
            // The player's device id is the main board's, so this board has no player to refresh.
            receive(CommandTypes::COMM_FTP_DELETE_FOLDER, R"({"path":"/1:/music/old"})", d.get());
            break;
        }
    EXPECT_TRUE(sender.sent.empty());
}

TEST_F(ReplyManagersTest, RemoteCaptureAndGsmInformationReachTheirListeners) {
    auto& remotes = services->remoteManagement;
    auto& gsm = services->gsmManagement;
    std::vector<std::string> got;
    {
        QObject dialog;
        // All three callbacks share the dialog as their owner, so its end unsets them together.
        remotes.onRemoteCaptured.set(&dialog, [&](const KnxDevice&, const Json& j) { got.push_back("remote " + j.dump()); });
        remotes.onLearn.set(&dialog, [&] { got.push_back("learn"); });
        gsm.onGsmInfo.set(&dialog, [&](const Json& j, KnxDevice&) { got.push_back("gsm " + j.dump()); });
        receive(CommandTypes::COMM_SYS_REMOTE_CAPTURED, R"({"code":12})");
        receive(CommandTypes::COMM_SYS_GET_REMOTES, R"({"learn":1})");
        // Only "learn" 1 calls the listener; this reply with 0 must add nothing to the list.
        receive(CommandTypes::COMM_SYS_GET_REMOTES, R"({"learn":0})");
        receive(CommandTypes::COMM_SYS_GET_GSM_INFO, R"({"r":0,"signal":20,"isOk":1})");
        // The bodies come through unchanged, with their keys in the order the board sent them, so
        // the dumped text can be compared literally.
        EXPECT_EQ(got,
                  (std::vector<std::string>{R"(remote {"code":12})", "learn", R"(gsm {"r":0,"signal":20,"isOk":1})"}));
    }
    // The dialog has closed.
    receive(CommandTypes::COMM_SYS_REMOTE_CAPTURED, R"({"code":13})");
    EXPECT_EQ(got.size(), 3u);
}

}  // namespace
