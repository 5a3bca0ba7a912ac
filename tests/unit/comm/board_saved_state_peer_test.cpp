// What the board peer keeps across a restart (the demo's boards write it to
// their folder): a board made anew from its files and its saved state
// answers as the first did, item states, schedules, programs with their run
// states, scenes in their order, the SD card, the alarm panels' remotes,
// the universal remotes' codes and the Wi-Fi network; parts of the wrong
// shape are skipped. And the devices on its network, as the net-devices
// request is answered.
#include "core/json.h"
#include "peers/board_card.h"
#include "peers/board_logic.h"
#include "peers/board_programs.h"
#include "peers/board_remote.h"
#include "peers/board_security.h"
#include "peers/board_wifi.h"

#include <gtest/gtest.h>

using namespace mahal;
using namespace mahal::test;

namespace saved_board_test {

using Json = nlohmann::ordered_json;

QByteArray fileOf(const Json& j) { return QByteArray::fromStdString(dumpCompact(j)) + QByteArray(1, '\0'); }

// The bodies of the frames answering one frame.
std::vector<Json> ask(BoardLogic& board, std::uint8_t group, std::uint8_t command, const Json& body = Json::object()) {
    std::vector<Json> out;
    for (const mahal::test::BoardReply& r : board.answer(group, command, body)) out.push_back(r.body);
    return out;
}

Json telegram(BoardLogic& board, const char* packet) {
    return ask(board, 2, 1, Json{{"packets", {Json::parse(packet)}}}).at(0)["packets"][0];
}

// What the board answers, for comparing two boards.
Json answers(BoardLogic& board) {
    Json out;
    out["states"] = ask(board, 2, 3);
    out["scenes"] = ask(board, 2, 5);
    out["programs"] = ask(board, 2, 7);
    out["schedule"] = telegram(board, R"({"id":5,"com":26,"name":"morning"})");
    out["remotes"] = telegram(board, R"({"id":60,"com":14})");
    out["wifi"] = ask(board, 1, 29);
    out["card"] = ask(board, 3, 6, Json{{"path", "/1:/music"}});
    return out;
}

TEST(BoardPeerSavedState, ABoardMadeAnewFromItsFilesAndStateAnswersAsBefore) {
    std::map<std::string, QByteArray> files;
    BoardLogic first;
    first.setItemState(5, Json{{"st", 0}});
    first.setItemState(60, Json{{"status", 0}, {"enableDelay", 0}});
    auto store = [&](const std::string& path, const Json& j) {
        files[path] = fileOf(j);
        first.storeFile(path, files[path]);
    };
    store("/0:/Scenes/300", {{"id", "300"}, {"name", "Evening"}, {"packets", Json::array()}});
    store("/0:/Scenes/200", {{"id", "200"}, {"name", "Morning"}, {"packets", Json::array()}});
    store("/0:/SmartScenes/1765000300", {{"id", "1765000300"}, {"name", "Night"}});
    store("/0:/SmartScenes/1765000100", {{"id", "1765000100"}, {"name", "Away"}});
    telegram(first, R"({"id":5,"com":2,"st":1,"br":86})");
    telegram(first, R"({"id":5,"com":27,"name":"morning","days":[1,2],"isOn":true})");
    telegram(first, R"({"id":60,"com":13,"code":77,"name":"Car","enableKey":1,"disableKey":2})");
    telegram(first, R"({"id":70,"com":3,"isRaw":true,"duration":0,"type":1,"keyId":5,"v":1,"data":[9000,4500,560]})");
    first.programs().setActive("1765000300", 0);
    first.withCard([](BoardCard& c) { c.addFile("/1:/music/a.mp3", 1200); });
    first.withWifi([](BoardWifi& w) { w.networks = {{"Home", true, -40, "right-password"}}; });
    ask(first, 1, 31, Json{{"ssid", "Home"}, {"pass", "right-password"}});

    // Made anew: the files stored again in the order the board listed them,
    // then the state; through JSON text, as the demo writes it.
    const Json saved = Json::parse(first.savedState().dump());
    BoardLogic again;
    again.setItemState(5, Json{{"st", 0}, {"br", 50}});  // the demo's own, replaced
    again.setItemState(60, Json{{"status", 0}, {"enableDelay", 0}});
    for (const Json& id : saved["scenes"]) again.storeFile("/0:/Scenes/" + id.get<std::string>(), files["/0:/Scenes/" + id.get<std::string>()]);
    for (const Json& p : saved["programs"]) {
        const std::string path = "/0:/SmartScenes/" + p["id"].get<std::string>();
        again.storeFile(path, files[path]);
    }
    again.withWifi([](BoardWifi& w) { w.networks = {{"Home", true, -40, "right-password"}}; });
    again.restoreState(saved);
    EXPECT_EQ(answers(again), answers(first));
    EXPECT_EQ(again.itemState(5)->value("br", 0), 86);
    EXPECT_EQ(again.sceneIds(), (std::vector<std::string>{"300", "200"}));
    bool held = false;
    again.remoteReports([&](BoardRemote& r) {
        held = r.holds("5:1");
        return std::vector<Json>{};
    });
    EXPECT_TRUE(held) << "the remote code the board was sent";
    EXPECT_EQ(again.programs().active("1765000300").value_or(-1), 0);
    EXPECT_EQ(again.programs().active("1765000100").value_or(-1), 1);
}

TEST(BoardPeerSavedState, PartsOfTheWrongShapeAreSkipped) {
    BoardLogic board;
    board.setItemState(5, Json{{"st", 1}});
    board.withWifi([](BoardWifi& w) { w.ssid = "Home"; });
    for (const char* text :
         {R"(null)", R"([])", R"({"items": []})", R"({"items": {"x": {"st": 0}, "5": 3}})",
          R"({"schedules": {"5": [1, {"days": []}]}, "programs": [{"id": 7}], "card": {"folders": "a"}})",
          R"({"panelRemotes": {"60": [null, {"code": "x"}]}, "wifi": {"ssid": 5, "connected": "yes"}})",
          R"({"system": {"latitude": "north"}, "music": {"one": {}, "1": {"volume": 3}}})"}) {
        SCOPED_TRACE(text);
        board.restoreState(Json::parse(text));
        EXPECT_EQ(board.itemState(5)->value("st", 0), 1);
        std::string ssid;
        board.withWifi([&](BoardWifi& w) { ssid = w.ssid; });
        EXPECT_EQ(ssid, "Home");
    }
    // The card keeps its root whatever was saved.
    board.restoreState(Json::parse(R"({"card": {"folders": ["/2:/x"], "files": {"/etc/passwd": 5}}})"));
    std::set<std::string> folders;
    std::size_t files = 9;
    board.withCard([&](BoardCard& c) {
        folders = c.folders;
        files = c.files.size();
    });
    EXPECT_EQ(folders, (std::set<std::string>{"/1:"}));
    EXPECT_EQ(files, 0u);
}

TEST(BoardPeerNetDevices, NamesNoBoardsUntilToldThenTheBuildingsBoards) {
    BoardLogic board;
    auto r = ask(board, 1, 23, Json{{"netItems", nullptr}, {"netDevices", nullptr}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["r"], 0);
    EXPECT_TRUE(r[0]["netDevices"].is_null());
    EXPECT_EQ(r[0]["netItems"], Json::array());
    const Json boards = Json::parse(R"([{"id": 211, "ip": "127.0.0.4", "connected": true},
                                         {"id": 212, "ip": "0.0.0.0", "connected": false}])");
    board.setNetDevices(boards);
    r = ask(board, 1, 23);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["netDevices"], boards);
}

}  // namespace saved_board_test
