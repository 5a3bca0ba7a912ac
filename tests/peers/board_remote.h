#pragma once
// The board peer's universal remote transmitters: a code sent inline is
// "sent" at once (com 12); a code named by key is sent when the board holds
// it, else the board asks for it (com 6) and keeps what the file
// "/0:/rawRemote" then brings; learning is switched by com 4 and answered
// with its state; a state request (com 1) is answered with the last
// air-conditioner code's state ("valid", its "st" and "on" agreeing unless
// a test set a state of its own) and the room temperature. Captures in
// pieces are made when a test asks (captureReports), or, when
// captureAfterLearnMs is set, every that long while learning is on
// (dueReports), each a little different from the one before, raw or, for
// the items in decodedCaptures, decoded.
//
// Used by BoardLogic with its mutex held.

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mahal::test {

class BoardRemote {
public:
    using Json = nlohmann::ordered_json;

    // The reports answering one packet when it is a transmitter's telegram;
    // none when it is not.
    std::optional<std::vector<Json>> answer(std::int64_t id, std::int64_t com, const Json& packet);
    // The code a store answer (com 6) in "/0:/rawRemote" carries is kept.
    void storeFile(const std::string& path, const QByteArray& bytes);

    // A capture of code as report packets: `pieces` pieces, each with its own
    // "capturedId" ("append" 1 after the first, "done" 1 on the last).
    std::vector<Json> captureReports(std::int64_t id, const std::vector<std::int64_t>& code, int pieces = 1,
                                     bool raw = true);
    // The captures whose time has come (the demo's made-up captures).
    std::vector<Json> dueReports();
    // The state the next state request of item id answers with (its "ac"
    // map as given, "valid" true unless it says).
    void setAcState(std::int64_t id, Json ac);

    bool learning(std::int64_t id) const { return learning_.count(id) > 0; }
    // Codes held by key ("keyId:v") or by air-conditioner values.
    bool holds(const std::string& key) const { return held_.count(key) > 0; }
    std::vector<std::string> remotesOf(std::int64_t id) const;
    // The test codes sent with their text alone ("freq", "data", "isRaw":
    // a brand database's test), each "sent" at once (com 12), in order.
    struct TestCode {
        std::int64_t id;
        std::int64_t freq;
        std::vector<std::int64_t> data;
    };
    const std::vector<TestCode>& testCodes() const { return testCodes_; }

    // What the transmitters keep across a restart (the codes held, each
    // transmitter's remotes and last air-conditioner state), and back;
    // entries of the wrong shape are skipped.
    Json saved() const;
    void restore(const Json& saved);

    std::optional<std::chrono::milliseconds> captureAfterLearnMs;
    // Items whose made-up captures are decoded (one 32-bit value in the
    // decoded format's fields), for a remote learned that way; raw
    // otherwise.
    std::set<std::int64_t> decodedCaptures;
    double roomTemperature = 23.4;

private:
    static std::string keyOf(const Json& code);
    std::set<std::int64_t> learning_;
    std::map<std::string, std::vector<std::int64_t>> held_;
    std::map<std::int64_t, Json> lastAc_;  // by item: the last AC code's values
    std::map<std::int64_t, std::vector<std::string>> remotes_;
    std::vector<TestCode> testCodes_;
    std::int64_t nextCaptureId_ = 100;
    std::int64_t madeUp_ = 0;  // made-up captures so far
    struct Due {
        std::chrono::steady_clock::time_point at;
        std::int64_t id;
    };
    std::vector<Due> due_;
};

}  // namespace mahal::test
