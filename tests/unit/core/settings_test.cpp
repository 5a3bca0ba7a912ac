// The settings file: where the program looks for it, and what it says about
// one it cannot use.
#include "core/json.h"
#include "core/settings.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mahal;

TEST(SettingsFile, LivesInTheMahalFolderOfTheConfigurationFolder) {
    const QString path = QDir::fromNativeSeparators(Settings::defaultFilePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/mahal/settings.json"))) << path.toStdString();
    // Catches the folder being added to a location that already ends in it.
    EXPECT_FALSE(path.contains(QStringLiteral("/mahal/mahal/"))) << path.toStdString();
}

TEST(SettingsFile, OneThatCannotBeUsedIsReportedWithItsPathAndIgnored) {
    QTemporaryDir dir;
    Settings settings;
    test::LogCapture log;
    EXPECT_TRUE(settings.loadFile(dir.filePath(QStringLiteral("absent.json"))));  // none: the defaults

    const QString broken = dir.filePath(QStringLiteral("settings.json"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The closing brace is missing. The pair before the break is complete, yet it must not take
    // effect: a broken file is dropped as a whole.
    f.write(R"({"udp.localPort": 4)");
    f.close();
    EXPECT_FALSE(settings.loadFile(broken));
    EXPECT_TRUE(log.contains(broken)) << log.joined().toStdString();
    EXPECT_FALSE(settings.override("udp.localPort"));
}

TEST(SettingsFile, OneAboveTheLimitIsNotReadAtAll) {
    QTemporaryDir dir;
    Settings settings;
    test::LogCapture log;
    const QString big = dir.filePath(QStringLiteral("settings.json"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Valid JSON with a usable port at the front, so size is the one reason to refuse it, and a
    // partial read could show up as an override.
    f.write(R"({"udp.localPort": 4000, "pad": ")");
    // The padding alone is as long as the limit; the text around it takes the file over.
    f.write(QByteArray(int(Settings::kFileLimitBytes), 'x'));
    f.write(R"("})");
    f.close();
    EXPECT_FALSE(settings.loadFile(big));
    EXPECT_TRUE(log.contains(QStringLiteral("above the"))) << log.joined().toStdString();
    EXPECT_FALSE(settings.override("udp.localPort"));
}

// A number outside its key's range is not taken: a negative deadline would
// give up every request, a port above 65535 would bind nothing.
struct RangeCase {
    const char* text;  // the JSON value in the file
    int expected;
};

TEST(SettingsValues, AnIntegerOutsideItsRangeFallsBackToItsDefaultNamingTheKey) {
    const Setting<int> port{"test.port", 50123, kPortLowest, kPortHighest};
    const Setting<int> delay{"test.delayMs", 1000, 0, kDayMs};
    // Both bounds are included. The largest unsigned 64-bit number would narrow to -1 and
    // 99999999999 does not fit a 32-bit int, so large input must not wrap into range; "80" in
    // quotes is no number.
    const RangeCase portCases[] = {{"4000", 4000},  {"65535", 65535},    {"1", 1},
                                   {"70000", 50123}, {"0", 50123},       {"-5", 50123},
                                   {"18446744073709551615", 50123}, {"99999999999", 50123}, {"\"80\"", 50123}};
    const RangeCase delayCases[] = {{"0", 0}, {"-1", 1000}, {"86400001", 1000}, {"2000", 2000}};
    Settings settings;
    auto run = [&settings](const Setting<int>& s, const RangeCase& c) {
        const auto before = settings.snapshot();
        // A new capture for each case, so a line about an earlier value of the same key cannot
        // satisfy the check.
        test::LogCapture log;
        settings.set(s.key, nlohmann::json::parse(c.text));
        EXPECT_EQ(s.get(settings), c.expected) << s.key << " = " << c.text;
        // A fallback must be logged, except where the text is the default itself, such as "1000"
        // for the delay, which is a valid value.
        if (c.expected == s.fallback && std::string(c.text) != std::to_string(s.fallback)) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(s.key))) << c.text;
        }
        settings.restore(before);
    };
    for (const auto& c : portCases) run(port, c);
    for (const auto& c : delayCases) run(delay, c);
}
