/*
 * Gives model tests short ways into the running engine and guards that change its state while they
 * live. A RecordingSender swaps itself in as the session's sender, so commands sent through it end
 * up in a list; LoggedIn sets the user on the engine's login state. Both guards go through
 * engine() when made and again when destroyed, so they must end before the test's world does.
 */
#include "support/model_support.h"

#include "core/json.h"
#include "protocol/command.h"
#include "model/session.h"
#include "model/user.h"
#include "services/auth.h"
#include "support/test_paths.h"
#include "support/world.h"

#include <fstream>
#include <utility>
#include <sstream>
#include <stdexcept>

namespace mahal::test {

Session& session() { return engine().session(); }
ReplyRoutes& routes() { return engine().replyRoutes(); }
FamilyRegistry& families() { return engine().families(); }

RecordingSender::RecordingSender() : previous_(std::exchange(session().roads().sender, this)) {}

RecordingSender::~RecordingSender() { session().roads().sender = previous_; }

void RecordingSender::send(KnxDevice& board, const Command& command, std::optional<ConnectionMode> road) {
    // The command is kept as its Json of this moment, but the board only as a pointer, so look at
    // it while the device still lives.
    sent.push_back(Sent{&board, command.commandType(), command.toJson(), road});
}

std::vector<RecordingSender::Sent> RecordingSender::ofType(CommandTypes type) const {
    std::vector<Sent> out;
    for (const auto& s : sent)
        if (s.type == type) out.push_back(s);
    return out;
}

std::string readTestData(const char* name) {
    std::ifstream in(testDataDir() + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("missing test data ") + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Json fixtureJson() { return Json::parse(readTestData("user_record.json")); }

LoggedIn::LoggedIn(std::shared_ptr<User> user) : user_(std::move(user)) { engine().auth().setUser(user_); }

LoggedIn::~LoggedIn() {
    // No earlier user is put back: the guard leaves the engine logged out and the touch panel
    // setting off, whoever turned it on.
    engine().auth().setUser(nullptr);
    engine().auth().setTouchPanel(false);
}

}  // namespace mahal::test

namespace mahal::test {
std::string firstDifference(const Json& a, const Json& b, const std::string& path) {
    // Two numbers of different Json types get past this check and are compared by their dumped
    // text at the end.
    if (a.type() != b.type() && !(a.is_number() && b.is_number()))
        return path + ": " + a.dump() + " vs " + b.dump();
    if (a.is_object()) {
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return path + ": key " + ia.key() + " vs " + ib.key();
            if (auto d = firstDifference(*ia, *ib, path + "." + ia.key()); !d.empty()) return d;
        }
        if (ia != a.end()) return path + ": extra key " + ia.key();
        if (ib != b.end()) return path + ": missing key " + ib.key();
        return {};
    }
    // Elements are compared before lengths: [1,2] against [1,3,4] gives "$[1]: 2 vs 3", not the
    // element counts.
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (auto d = firstDifference(a[i], b[i], path + "[" + std::to_string(i) + "]"); !d.empty()) return d;
        if (a.size() != b.size())
            return path + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " elements";
        return {};
    }
    if (a.dump() != b.dump()) return path + ": " + a.dump() + " vs " + b.dump();
    return {};
}
}  // namespace mahal::test
