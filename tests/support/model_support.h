#pragma once
// Helpers for tests of the building model: a command sender that records
// what would go out, the fixture user record, and a login guard.

#include "protocol/command_types.h"
#include "core/json.h"
#include "model/command_sender.h"
#include "model/session.h"
#include "support/world.h"

#include <memory>
#include <optional>
#include <vector>

namespace mahal {
class User;
}

namespace mahal::test {

// The running test's engine's model parts.
Session& session();
ReplyRoutes& routes();
FamilyRegistry& families();
// The test's session's table of type T (ModelRoads::table).
template <typename T>
T& table() {
    return session().roads().table<T>();
}

// Takes the place of the test's session's sender for its life.
class RecordingSender : public CommandSender {
public:
    struct Sent {
        KnxDevice* board;
        CommandTypes type;
        Json json;
        std::optional<ConnectionMode> road;
    };

    RecordingSender();
    ~RecordingSender() override;

    void send(KnxDevice& board, const Command& command, std::optional<ConnectionMode> road) override;

    std::vector<Sent> sent;
    std::vector<Sent> ofType(CommandTypes type) const;

private:
    CommandSender* previous_;
};

// The text of tests/data/<name>.
std::string readTestData(const char* name);
Json fixtureJson();  // tests/data/user_record.json

// Logs the user in for the guard's life (and out afterwards), through the
// test's login state.
class LoggedIn {
public:
    explicit LoggedIn(std::shared_ptr<User> user);
    ~LoggedIn();
    User& user() const { return *user_; }

private:
    std::shared_ptr<User> user_;
};

}  // namespace mahal::test

namespace mahal::test {
// "" when a and b are equal in content and key order; else the path of the
// first difference with both values.
std::string firstDifference(const Json& a, const Json& b, const std::string& path = "$");
}  // namespace mahal::test
