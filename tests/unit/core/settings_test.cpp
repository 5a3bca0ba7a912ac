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
    f.write(R"({"udp.localPort": 4)");
    f.close();
    EXPECT_FALSE(settings.loadFile(broken));
    EXPECT_TRUE(log.contains(broken)) << log.joined().toStdString();
    EXPECT_FALSE(settings.override("udp.localPort"));
}
