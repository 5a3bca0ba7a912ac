#pragma once
// The board peer's alarm panels: a panel takes its whole state (com 4)
// unless it is asked to arm while a zone that is on has a faulted sensor
// (set by the test), which it refuses with com 17 and the faulted outputs;
// it keeps its learned remotes, reports them on GET_REMOTES, stores and
// forgets them, enters and leaves learning (SECURITY_ENABLE_LEARN, and the
// main board's COMM_SYS_SET_REMOTE), and while learning a test (or the
// demo) presses a remote's keys: the captured-key frames. Called by
// BoardLogic with its lock held.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mahal::test {

struct BoardReply;

class BoardSecurity {
public:
    using Json = nlohmann::ordered_json;

    struct Remote {
        std::int64_t code = 0, enableKey = 0, disableKey = 0;
        std::optional<std::string> name;
    };

    // The report answering a panel's telegram; none: not a panel telegram.
    // items: the board's item states (the panel's state is kept there).
    std::optional<Json> answer(std::map<std::int64_t, Json>& items, std::int64_t id, std::int64_t com, const Json& p);
    // A system frame of the main board (COMM_SYS_SET_REMOTE ends learning);
    // false: not one of the panels'.
    bool answerFrame(std::uint8_t group, std::uint8_t command, const Json& body);

    void setFault(std::map<std::int64_t, Json>& items, std::int64_t panelId, std::int64_t zoneId, std::int64_t output);
    void setRemotes(std::int64_t panelId, std::vector<Remote> remotes) { remotes_[panelId] = std::move(remotes); }
    std::vector<Remote> remotes(std::int64_t panelId) const;
    const std::map<std::int64_t, std::vector<Remote>>& allRemotes() const { return remotes_; }
    bool learning(std::int64_t panelId) const { return learning_.count(panelId) > 0; }
    bool anyLearning() const { return !learning_.empty(); }

    // One key press of a remote, as the board reports it while learning.
    static BoardReply capturedKey(std::int64_t code, std::int64_t key);
    // The demo's presses while a panel learns: the two keys of one new
    // remote in turn; none while no panel learns.
    std::optional<BoardReply> demoPress();

private:
    Json remotesReport(std::int64_t panelId) const;

    std::map<std::int64_t, std::map<std::int64_t, std::int64_t>> faults_;  // panel -> zone -> output
    std::map<std::int64_t, std::vector<Remote>> remotes_;
    std::set<std::int64_t> learning_;
    int demoPresses_ = 0;
};

}  // namespace mahal::test
