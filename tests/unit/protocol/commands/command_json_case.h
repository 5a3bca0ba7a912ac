#pragma once
// Shared by the command catalogue tests: a logged-in user id of 7, and a row
// type for tables of "this value writes exactly this compact JSON".

#include "protocol/command.h"
#include "core/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace mahal::testing_commands {

inline constexpr std::int64_t kUserId = 7;

class LoggedInUser : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Command::setUserIdSource([] { return kUserId; }); }
    void TearDown() override { Command::setUserIdSource(std::move(previous_)); }

private:
    Command::UserIdSource previous_;
};

struct JsonCase {
    const char* name;
    std::function<Json()> make;
    const char* expected;
};

inline std::ostream& operator<<(std::ostream& os, const JsonCase& c) { return os << c.name; }

// Each row is checked in turn; a failing row names itself.
inline void expectRows(const std::vector<JsonCase>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dumpCompact(row.make()), std::string(row.expected));
    }
}

inline Json parse(const char* text) {
    auto j = parseJson(std::string_view(text));
    EXPECT_TRUE(j.has_value()) << text;
    return j.value_or(Json());
}

}  // namespace mahal::testing_commands
