// The backups' rules that need no server: the folders and history counts
// by mode, the date a stored name is shown by, which entries of a fetched
// backup may be written to the board, and which backups read at all.
#include "services/scenario_backups.h"

#include <gtest/gtest.h>

using namespace mahal;

TEST(ScenarioBackupRules, FoldersAndHistoryCountsByMode) {
    struct Case {
        BackupRestoreMode mode;
        BackupRestoreEmployeeMode employee;
        const char *folder, *history, *board;
    };
    const Case cases[] = {
        {BackupRestoreMode::Scenario, BackupRestoreEmployeeMode::User, "Scenario", "5", "/0:/Scenes/"},
        {BackupRestoreMode::Scenario, BackupRestoreEmployeeMode::Employee, "ScenarioEmp", "3", "/0:/Scenes/"},
        {BackupRestoreMode::Program, BackupRestoreEmployeeMode::User, "Program", "5", "/0:/SmartScenes/"},
        {BackupRestoreMode::Program, BackupRestoreEmployeeMode::Employee, "ProgramEmp", "3", "/0:/SmartScenes/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(backupFolder(c.mode, c.employee), QString::fromLatin1(c.folder));
        EXPECT_EQ(backupHistoryCount(c.employee), QString::fromLatin1(c.history));
        EXPECT_EQ(backupBoardFolder(c.mode), QString::fromLatin1(c.board));
    }
}

TEST(ScenarioBackupRules, AStoredNameShowsAsItsPersianDate) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        // 1 March 2024 is 11 Esfand 1402.
        {"2024-03-01-10-20-30.data", "11 اسفند 1402 ساعت 10:20"},
        {"2025-03-21-07-05-00.data", "1 فروردین 1404 ساعت 07:05"},
        // Another form that still reads as a date and time.
        {"2024-03-01T23:59:00", "11 اسفند 1402 ساعت 23:59"},
        // Names that read as no date are shown as they are, not as today.
        {"2024-13-01-10-20-30.data", "2024-13-01-10-20-30.data"},
        {"backup.data", "backup.data"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backupDateText(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
}

TEST(ScenarioBackupRules, OnlyIdsOfOneToTwelveDigitsAreRestored) {
    struct Case {
        const char* entry;
        const char* id;  // null: not restored
    };
    const Case cases[] = {
        {R"({"id":"120"})", "120"},
        {R"({"id":120})", "120"},
        {R"({"id":"000000000001"})", "000000000001"},
        {R"({"id":"1234567890123"})", nullptr},
        {R"({"id":"../Scenes/1"})", nullptr},
        {R"({"id":"12 "})", nullptr},
        {R"({"id":""})", nullptr},
        {R"({"id":-5})", nullptr},
        {R"({"id":1.5})", nullptr},
        {R"({"id":true})", nullptr},
        {R"({"id":null})", nullptr},
        {R"({"name":"x"})", nullptr},
    };
    for (const Case& c : cases) {
        const auto id = restorableEntryId(Json::parse(c.entry));
        if (c.id)
            EXPECT_EQ(id, std::optional<QString>(QString::fromLatin1(c.id))) << c.entry;
        else
            EXPECT_FALSE(id.has_value()) << c.entry;
    }
}

TEST(ScenarioBackupRules, ABackupReadsOnlyAsAnArrayOfObjects) {
    struct Case {
        const char* bytes;
        int entries;  // -1: does not read
    };
    const Case cases[] = {
        {R"([{"id":"1"},{"id":"2","name":"b"}])", 2},
        {"[]", 0},
        {R"({"id":"1"})", -1},
        {R"([{"id":"1"},2])", -1},
        {"not json", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeBackup(QByteArray(c.bytes));
        if (c.entries < 0)
            EXPECT_FALSE(decoded.has_value()) << c.bytes;
        else
            EXPECT_EQ(decoded ? int(decoded->size()) : -1, c.entries) << c.bytes;
    }
}
