// The 60 s employee-access pass over a user's buildings.
#include "services/employee_access.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace mahal;

namespace {

// Drives the employee-access pass with an in-memory subject whose buildings are plain rows of id,
// minutes and two flags. The pass reads and writes the rows by index through the subject's
// interface, while removals and saves are logged in an event list, so tests can check their order
// as well as the outcome. A table covers one building over several passes; the flow tests cover
// several buildings, a missing user and an error midway.
struct FakeBuilding {
    int id;
    int minutes;
    bool employee;
    bool amongUsers;
};

class FakeSubject : public EmployeeAccessSubject {
public:
    bool hasUser() const override { return loggedIn; }
    int buildingCount() const override { return int(buildings.size()); }
    int employeeMinutes(int i) const override {
        // failAt is an index, not a building id; the default of -1 matches no building.
        if (failAt == i) throw std::runtime_error("broken building");
        return buildings.at(size_t(i)).minutes;
    }
    void setEmployeeMinutes(int i, int m) override { buildings.at(size_t(i)).minutes = m; }
    bool isActiveEmployee(int i) const override { return buildings.at(size_t(i)).employee; }
    bool isAmongUsers(int i) const override { return buildings.at(size_t(i)).amongUsers; }
    void removeBuilding(int i) override {
        // The id is logged before the erase, because afterwards the index refers to the next
        // building or to none.
        events.push_back("remove:" + std::to_string(buildings.at(size_t(i)).id));
        buildings.erase(buildings.begin() + i);
    }
    void saveUser() override { events.push_back("save"); }

    bool loggedIn = true;
    int failAt = -1;
    std::vector<FakeBuilding> buildings;
    std::vector<std::string> events;
};

std::vector<int> ids(const FakeSubject& s) {
    std::vector<int> out;
    for (const auto& b : s.buildings) out.push_back(b.id);
    return out;
}

struct PassCase {
    const char* name;
    FakeBuilding building;
    int passes;
    bool keptAfter;
    int minutesAfter;  // when kept
};

// Three minutes go 3, 2, 1, and the third pass drops an employee who isn't among the users. The
// others stop at 1 however many passes follow, and a building that starts at 0 stays at 0.
const PassCase kCases[] = {
    {"employee_dropped_at_third_pass", {1, 3, true, false}, 3, false, 0},
    {"employee_kept_after_two_passes", {1, 3, true, false}, 2, true, 1},
    {"employee_among_users_keeps_it", {1, 3, true, true}, 5, true, 1},
    {"not_an_employee_keeps_it", {1, 3, false, false}, 5, true, 1},
    {"zero_minutes_employee_dropped_at_once", {1, 0, true, false}, 1, false, 0},
    {"zero_minutes_non_employee_stays_zero", {1, 0, false, false}, 3, true, 0},
};

class EmployeePass : public ::testing::TestWithParam<PassCase> {};

TEST_P(EmployeePass, CountsDownAndDrops) {
    const PassCase& c = GetParam();
    FakeSubject s;
    s.buildings = {c.building};
    int dashboards = 0;
    for (int i = 0; i < c.passes; ++i) runEmployeeAccessPass(s, [&] {
        ++dashboards;
        s.events.push_back("dashboard");
    });
    if (c.keptAfter) {
        ASSERT_EQ(s.buildings.size(), 1u);
        EXPECT_EQ(s.buildings[0].minutes, c.minutesAfter);
        EXPECT_EQ(dashboards, 0);
    } else {
        EXPECT_TRUE(s.buildings.empty());
        EXPECT_EQ(dashboards, 1);
        // The dashboard callback runs while the building is still there, then the building is
        // removed, and the save comes last so that it stores the shortened list.
        EXPECT_EQ(s.events, (std::vector<std::string>{"dashboard", "remove:1", "save"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EmployeePass, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmployeePassFlow, NobodyLoggedInDoesNothing) {
    FakeSubject s;
    s.loggedIn = false;
    s.buildings = {{1, 1, true, false}};
    EXPECT_FALSE(runEmployeeAccessPass(s, [] { FAIL(); }));
    EXPECT_EQ(s.buildings.size(), 1u);
}

TEST(EmployeePassFlow, TwoEndingTogetherLeaveOnePerPass) {
    FakeSubject s;
    s.buildings = {{1, 2, true, false}, {2, 5, false, false}, {3, 2, true, false}};
    // The result tells whether a building was dropped, not whether the pass ran; an empty callback
    // is accepted.
    EXPECT_FALSE(runEmployeeAccessPass(s, {}));  // 1, 4, 1
    EXPECT_TRUE(runEmployeeAccessPass(s, {}));   // drops 1; the rest untouched this pass
    // Building 3 stays at 1 although it was due too, because the pass ended at the first drop; the
    // next pass takes it.
    EXPECT_EQ(ids(s), (std::vector<int>{2, 3}));
    EXPECT_EQ(s.buildings[0].minutes, 4);
    EXPECT_TRUE(runEmployeeAccessPass(s, {}));  // 2 counts down to 3, 3 dropped
    EXPECT_EQ(ids(s), (std::vector<int>{2}));
    EXPECT_EQ(s.buildings[0].minutes, 3);
}

TEST(EmployeePassFlow, AnErrorEndsThePassKeepingWhatWasDone) {
    FakeSubject s;
    s.buildings = {{1, 5, false, false}, {2, 5, false, false}, {3, 5, false, false}};
    // Index 1 throws when its minutes are read: index 0 has already gone from 5 to 4, index 2 is
    // never reached, and the exception stays inside the pass, which returns false.
    s.failAt = 1;
    EXPECT_FALSE(runEmployeeAccessPass(s, {}));
    EXPECT_EQ(s.buildings[0].minutes, 4);
    EXPECT_EQ(s.buildings[2].minutes, 5);
}

}  // namespace
