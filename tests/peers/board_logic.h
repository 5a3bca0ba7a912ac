#pragma once
// What a gateway board says, whichever road its frames travel: the answers to
// the local login, the extend-connection request, a ping request, the
// broker login and keep-alive, the item-state request and telegrams, and the
// unsolicited frames it sends (ping, broker ping, extend, reconnect, item
// report; a switch output's schedules: list, read, save, delete). The roads (UDP in
// board_peer.h, the broker in broker_board_peer.h) only carry the frames;
// one BoardLogic may serve both at once, as a board reachable both ways
// holds one set of item states. Thread-safe: the broker road answers on the
// library's thread.

#include <QByteArray>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mahal::test {

class BoardMusic;
class BoardSecurity;
class BoardPrograms;
class BoardRemote;
class BoardSystem;
class BoardWifi;
class BoardBluetooth;
class BoardMicrophone;
class BoardCard;

struct BoardIdentity {
    std::string uid;
    std::int64_t sv = 3, dv = 5, uv = 1;
    std::int64_t loginResult = 0;  // "r" of the local login answer
    int isLinked = 1;
    std::int64_t tick = 987654321;  // the board clock in the broker login answer
    std::string deviceName = "board peer";
};

struct BoardReply {
    std::uint8_t group = 0, command = 0;
    nlohmann::ordered_json body;
    bool plain = false;  // sent in clear on the local road (the board search's answer)
};

class BoardLogic {
public:
    using Json = nlohmann::ordered_json;

    explicit BoardLogic(BoardIdentity identity = {});

    BoardIdentity identity() const;
    void setIdentity(BoardIdentity identity);

    // The frames the board sends back for one it received (body: the
    // deciphered JSON, or an empty object when it was unreadable).
    std::vector<BoardReply> answer(std::uint8_t group, std::uint8_t command, const Json& body);

    void setItemState(std::int64_t id, Json state);
    // An alarm panel's zone whose sensor (at output) is faulted: the panel's
    // reports carry the output in "faults", and arming while that zone is on
    // is refused (com 17 with the faulted outputs).
    void setPanelFault(std::int64_t panelId, std::int64_t zoneId, std::int64_t output);
    // The item state logs the board answers a log request with: records of
    // {"id", "temp", "hum", ...} with "t" (seconds since 1970) or "ago"
    // (seconds before the request), sent with "t".
    void setLogs(Json records);
    std::optional<Json> itemState(std::int64_t id) const;
    // The boards of its building on its network, as the net-devices request
    // is answered: entries {"id", "ip" ("0.0.0.0": no address), "connected"}.
    // Until set, the answer names no boards ("netDevices" null), so the
    // program keeps the addresses it has.
    void setNetDevices(Json entries);

    // What the board keeps across a restart of its own, besides the files
    // it took: its item states, switch schedules, programs' run states (in
    // the programs' order), scene order, SD card, alarm panels' remotes,
    // universal remotes' codes, Wi-Fi network, clock and location, and its
    // players' settings. And
    // back: restoreState takes each part it can read and skips the rest; it
    // goes after the files are stored again, and an item state it holds
    // replaces the one the board had.
    Json savedState() const;
    void restoreState(const Json& saved);

    // Unsolicited frames.
    BoardReply ping() const;
    BoardReply brokerPing() const;  // the broker road's ping (5, 2)
    BoardReply extendConnection() const;
    BoardReply reconnect() const;
    BoardReply itemReport(const Json& packets) const;

    // A pixel strip's program file the board took ("/0:/Pixel_<item>/<id>"):
    // the program joins the strip's "programs" list. Other paths are ignored.
    void storePixelProgramFile(const std::string& path, const QByteArray& bytes);
    // A scene file the board took ("/0:/Scenes/<id>", its bytes as stored):
    // the scene joins the list the board answers a scene request with, in
    // pages of scenePageSize entries ("append" 1 after the first page, "done"
    // 1 on the last). Other paths are ignored.
    void storeSceneFile(const std::string& path, const QByteArray& bytes);
    // Every file the board took, to the store it belongs to.
    void storeFile(const std::string& path, const QByteArray& bytes);
    std::vector<std::string> sceneIds() const;
    int scenePageSize = 2;
    // A scene run (2, 4) puts the scene file's packets into the item states,
    // answers the run and reports the items; a deletion of scene files
    // (3, 8 in "/0:/Scenes/") takes them out of the list and is answered.
    int sceneRuns = 0;

    // The board's music players (board_music.h): their state per output,
    // and a step of play (PROGRESS frames, NEXT at a song's end).
    BoardMusic& music() { return *music_; }
    // The programs the board keeps (board_programs.h).
    BoardPrograms& programs() { return *programs_; }
    std::vector<BoardReply> musicTick(std::int64_t step = 100);
    // Its clock, location block, support cancellation and restart
    // (board_system.h); change it under the board's lock (withSystem).
    void withSystem(const std::function<void(BoardSystem&)>& f);
    // Its Bluetooth receiver (board_bluetooth.h), under the board's lock.
    void withBluetooth(const std::function<void(BoardBluetooth&)>& f);
    // What it heard of live announcements (board_microphone.h), under the lock.
    void withMicrophone(const std::function<void(BoardMicrophone&)>& f);
    // Its Wi-Fi module (board_wifi.h), under the board's lock.
    void withWifi(const std::function<void(BoardWifi&)>& f);
    // Its SD card (board_card.h), under the board's lock.
    void withCard(const std::function<void(BoardCard&)>& f);

    // The universal remote transmitters (board_remote.h); remoteReports runs
    // make with the board's lock held and gives the report packets it made
    // (a capture, the due ones), to send with itemReport.
    Json remoteReports(const std::function<std::vector<Json>(BoardRemote&)>& make);

    // The board's alarm panels (board_security.h): their learned remotes and
    // learning. Hold no reference across calls that answer frames.
    template <class F>
    auto withSecurity(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(*security_);
    }
    // Runs f on the music players under the board's lock (a broker road
    // answers on its own thread).
    template <class F> auto withMusic(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(*music_);
    }

private:
    // The report that answers a schedule telegram (mutex held).
    Json scheduleAnswer(std::int64_t id, std::int64_t com, const Json& packet);
    // A report of its own for an actuator's telegram; none: the telegram's
    // keys are merged into the state.
    std::optional<Json> actuatorAnswer(std::int64_t id, std::int64_t com, const Json& packet);
    // A pixel strip's program telegrams (list, play, delete), for the items
    // whose state holds "programs".
    std::optional<Json> pixelProgramAnswer(std::int64_t id, std::int64_t com, const Json& packet);

    mutable std::mutex mutex_;
    BoardIdentity identity_;
    std::map<std::int64_t, Json> items_;
    std::shared_ptr<BoardMusic> music_;
    std::shared_ptr<BoardSecurity> security_;
    std::shared_ptr<BoardPrograms> programs_;
    std::shared_ptr<BoardRemote> remote_;
    std::shared_ptr<BoardSystem> system_;
    std::shared_ptr<BoardWifi> wifi_;
    std::shared_ptr<BoardBluetooth> bluetooth_;
    std::shared_ptr<BoardMicrophone> microphone_;
    std::shared_ptr<BoardCard> card_;
    Json logs_ = Json::array();
    Json netDevices_;  // null until set
    // The scene list's pages (mutex held).
    std::vector<BoardReply> scenePages() const;
    // The scenes' list entries in the order stored, by id.
    std::vector<std::pair<std::string, Json>> scenes_;
    std::map<std::string, Json> scenePackets_;  // each scene file's packets, by id
    // The schedules each switch output keeps, by name in the order saved.
    std::map<std::int64_t, std::vector<std::pair<std::string, Json>>> schedules_;
};

}  // namespace mahal::test
