// The update rules on the version-check reply, the ping's host checks and
// the Internet test through the system's ping program.
#include "support/state_guards.h"
#include "support/world.h"
#include "core/statics.h"
#include "services/update_check.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

using namespace mahal;

namespace {

// Covers the path from a version-check reply to the decision to open the update page, and the
// Internet test that comes before the request. A table of replies drives decideUpdate, and further
// tests pin the version comparison it depends on. UpdateCheck is then run with its three steps
// replaced by lambdas, so no network is needed. The last tests cover host names, ping arguments
// and InternetCheck itself, which reads its host, program and timeout from settings.
struct UpdateCase {
    const char* name;
    const char* body;
    std::optional<const char*> serverVersion;
    bool open;
};

// Every case runs against version 10.0.9. The page opens when lastForceVersion is bigger than that
// and serverTime has reached the deadline, with equality counting as reached. A forced 10.5.0 with
// a deadline of 1 May and a server time of 2 May opens it; a deadline of 3 May does not, nor does
// a reply without serverTime. A newer version alone never forces the page.
const UpdateCase kUpdateCases[] = {
    {"same_version", R"({"version":"10.0.9"})", "10.0.9", false},
    {"newer_without_info", R"({"version":"10.1.0"})", "10.1.0", false},
    {"forced_deadline_passed",
     R"({"version":"11.0.0","serverTime":"2024-05-02 10:00:00","updateInfo":{"lastForceVersion":"10.5.0","deadline":"2024-05-01 10:00:00"}})",
     "11.0.0", true},
    {"forced_deadline_equal",
     R"({"version":"11.0.0","serverTime":"2024-05-02T10:00:00","updateInfo":{"lastForceVersion":"10.5.0","deadline":"2024-05-02T10:00:00"}})",
     "11.0.0", true},
    {"forced_deadline_ahead",
     R"({"version":"11.0.0","serverTime":"2024-05-02 10:00:00","updateInfo":{"lastForceVersion":"10.5.0","deadline":"2024-05-03 10:00:00"}})",
     "11.0.0", false},
    {"no_server_time",
     R"({"version":"11.0.0","updateInfo":{"lastForceVersion":"10.5.0","deadline":"2024-05-01 10:00:00"}})", "11.0.0",
     false},
    {"forced_equals_running",
     R"({"version":"11.0.0","serverTime":"2024-05-02 10:00:00","updateInfo":{"lastForceVersion":"10.0.9","deadline":"2024-05-01 10:00:00"}})",
     "11.0.0", false},
    {"forced_absent_is_000",
     R"({"version":"11.0.0","serverTime":"2024-05-02 10:00:00","updateInfo":{"deadline":"2024-05-01 10:00:00"}})",
     "11.0.0", false},
    {"parts_compare_as_numbers", R"({"version":"10.0.10","serverTime":"2024-05-02 10:00:00","updateInfo":{"lastForceVersion":"10.0.10","deadline":"2024-05-01 10:00:00"}})",
     "10.0.10", true},
    {"empty_body", "", std::nullopt, false},
    {"not_json", "<html>busy</html>", std::nullopt, false},
    {"no_version", R"({"updateInfo":{}})", std::nullopt, false},
    {"version_wrong_type", R"({"version":11})", std::nullopt, false},
    // The version is kept though a later part of the reply is wrong.
    {"bad_version_part_keeps_version", R"({"version":"11.x.0"})", "11.x.0", false},
    {"update_info_not_object", R"({"version":"11.0.0","updateInfo":"soon"})", "11.0.0", false},
    {"deadline_wrong_type",
     R"({"version":"11.0.0","serverTime":"2024-05-02 10:00:00","updateInfo":{"lastForceVersion":"10.5.0","deadline":5}})",
     "11.0.0", false},
};

class UpdateRules : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateRules, Decide) {
    const UpdateCase& c = GetParam();
    const UpdateDecision d = decideUpdate(QByteArray(c.body), QStringLiteral("10.0.9"));
    EXPECT_EQ(d.openUpdatePage, c.open);
    // Stops here on a mismatch, so that the dereference below cannot touch an empty optional.
    ASSERT_EQ(d.serverVersion.has_value(), c.serverVersion.has_value());
    if (c.serverVersion) {
        EXPECT_EQ(*d.serverVersion, QString::fromLatin1(*c.serverVersion));
    }
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, UpdateRules, ::testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VersionCompare, Rules) {
    EXPECT_TRUE(versionBiggerThan(QStringLiteral("10.0.10"), QStringLiteral("10.0.9")));
    EXPECT_TRUE(versionBiggerThan(QStringLiteral("10.1"), QStringLiteral("10.0.9")));
    EXPECT_FALSE(versionBiggerThan(QStringLiteral("10.0"), QStringLiteral("10.0.9")));
    EXPECT_FALSE(versionBiggerThan(QStringLiteral("10.0.9"), QStringLiteral("10.0.9")));
    EXPECT_FALSE(versionBiggerThan(QStringLiteral("10.0.9.0"), QStringLiteral("10.0.9")));
    EXPECT_TRUE(versionBiggerThan(QStringLiteral("10.0.9.1"), QStringLiteral("10.0.9")));
    // A part that is not a number throws instead of comparing as zero.
    EXPECT_THROW(versionBiggerThan(QStringLiteral("10.a.9"), QStringLiteral("10.0.9")), VersionFormatError);
    EXPECT_FALSE(versionBiggerThan(QStringLiteral("10.0"), QStringLiteral("10.0.0")));
}

TEST(UpdateCheckFlow, OfflineAsksNothingAndOnlineSetsServerVersion) {
    ServerVersion& serverVersion = test::engine().serverVersion();
    // This object belongs to the shared test engine, so the test sets a known value first and puts
    // 0.0.0 back at the end.
    serverVersion.set(QStringLiteral("0.0.0"));
    int requests = 0, opened = 0;
    UpdateCheck check;
    check.internetTest = [](std::function<void(bool)> done) { done(false); };
    check.request = [&](std::function<void(QByteArray)> done) {
        ++requests;
        done(R"({"version":"11.0.0","serverTime":"2024-05-02 10:00:00","updateInfo":{"lastForceVersion":"10.5.0","deadline":"2024-05-01 10:00:00"}})");
    };
    check.openUpdatePage = [&] { ++opened; };
    check.run();
    // Offline, the run ends before the request, and the stored server version stays as it was.
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(serverVersion.value(), QStringLiteral("0.0.0"));
    check.internetTest = [](std::function<void(bool)> done) { done(true); };
    check.run();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(serverVersion.value(), QStringLiteral("11.0.0"));
    serverVersion.set(QStringLiteral("0.0.0"));
}

// The host becomes an argument of the ping program, where a leading dash could be read as an
// option. Labels may not be empty or end in a dash, and the IPv6 form "::1" is refused too.
TEST(PingHost, OnlyHostNamesAndIPv4Pass) {
    struct {
        const char* host;
        bool ok;
    } cases[] = {
        {"iot.example.com", true}, {"127.0.0.1", true},       {"localhost", true},
        {"-c1000", false},         {"a b", false},            {"host;rm -rf /", false},
        {"$(id)", false},          {"", false},               {"-", false},
        {"bad-.example", false},   {"a..b", false},           {"::1", false},
        {"host\nname", false},     {"ex_ample.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidHostName(QString::fromLatin1(c.host)), c.ok) << c.host;
}

TEST(PingHost, ArgumentsEndWithTheHostAndBoundTheWait) {
    const QStringList a = pingArguments(QStringLiteral("127.0.0.1"), 500);
    EXPECT_EQ(a.last(), QStringLiteral("127.0.0.1"));
    // The wait asked for is 500, yet 60 is expected among the arguments, so long waits are capped.
    EXPECT_TRUE(a.contains(QStringLiteral("60")));
}

// Turns the callback-style check into a plain bool. No answer within 15 seconds counts as false.
bool runInternetCheck() {
    std::optional<bool> result;
    QEventLoop loop;
    InternetCheck check;
    check.run([&](bool ok) {
        result = ok;
        loop.quit();
    });
    // The callback may already have run inside run. Its quit would then have come before exec and
    // had no effect, so entering the loop would wait for the full timer.
    if (!result) {
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result.value_or(false);
}

class InternetCheckTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so each one gets its own guard.
    test::SettingsGuard settings;
};

TEST_F(InternetCheckTest, RefusedHostNameNeverStartsThePing) {
    // The leading dash and the space are both forms that isValidHostName refuses.
    settings.set("update.internetCheckHost", "-f 127.0.0.1");
    settings.set("update.pingProgram", "/bin/false-does-not-exist");
    EXPECT_FALSE(runInternetCheck());
}

TEST_F(InternetCheckTest, MissingProgramIsOffline) {
    settings.set("update.internetCheckHost", "127.0.0.1");
    // The host is valid here, so the false result comes from a program that cannot be started.
    settings.set("update.pingProgram", "/nonexistent/ping");
    EXPECT_FALSE(runInternetCheck());
}

TEST_F(InternetCheckTest, LoopbackAnswers) {
    // Without a ping program the check would report offline whatever the loopback does, so the
    // test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty()) GTEST_SKIP() << "no ping program";
    settings.set("update.internetCheckHost", "127.0.0.1");
    // Two seconds keeps the ping's own limit well inside the helper's 15.
    settings.set("update.pingTimeoutSeconds", 2);
    EXPECT_TRUE(runInternetCheck());
}

}  // namespace
