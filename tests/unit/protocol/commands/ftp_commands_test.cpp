/*
 * Pins the JSON that the COMM_FTP_* commands write, what their fromJson readers accept, and which
 * folder is to be scanned again after a reply. Writing is compared as exact compact text, so the
 * order of keys counts as much as their values. Reading is checked field by field, with
 * JsonTypeError expected for a reply that can't be read. The command tests run on a fixture that
 * supplies the user id; the path and rescan tests at the end use plain TEST, as no user shows in
 * their results.
 */
#include "protocol/commands/ftp/file_system_commands.h"
#include "core/json.h"
#include "command_json_case.h"

#include "support/log_capture.h"

using namespace mahal;
using namespace mahal::testing_commands;

namespace {

class FileSystemCommands : public LoggedInUser {};

TEST_F(FileSystemCommands, WriteTheirKeysInOrder) {
    expectRows({
        {"SCAN_PATH carries only the path and the common keys",
         [] {
             // The reply fields are moved off the values an empty reply gives them (append 0, done
             // -1, no entries), so a writer that skips them just while unchanged would fail here
             // too.
             COMM_FTP_SCAN_PATH c("/0:/Music/");
             c.append = 1;  // reply-only fields never go out
             c.done = 1;
             c.list.emplace_back(Json::object());
             return c.toJson();
         },
         R"({"path":"/0:/Music/","r":-1,"tick":0,"user":7})"},
        {"DELETE_FILES of a scenario",
         [] { return COMM_FTP_DELETE_FILES("/0:/Scenes/", {"1700000000"}).toJson(); },
         R"({"path":"/0:/Scenes/","files":["1700000000"],"r":-1,"tick":0,"user":7})"},
        {"DELETE_FILES with no names", [] { return COMM_FTP_DELETE_FILES("/0:/").toJson(); },
         R"({"path":"/0:/","files":[],"r":-1,"tick":0,"user":7})"},
        {"NEW_FOLDER", [] { return COMM_FTP_NEW_FOLDER("/0:/Music/Old/").toJson(); },
         R"({"path":"/0:/Music/Old/","r":-1,"tick":0,"user":7})"},
        {"RENAME",
         [] { return COMM_FTP_RENAME("/0:/Music/", "/0:/Music/a.mp3", "/0:/Music/ب.mp3").toJson(); },
         R"({"path":"/0:/Music/","old_name":"/0:/Music/a.mp3","new_name":"/0:/Music/ب.mp3","r":-1,"tick":0,"user":7})"},
        {"DELETE_FOLDER", [] { return COMM_FTP_DELETE_FOLDER("/0:/Old/", "/0:/Old/").toJson(); },
         R"({"path":"/0:/Old/","dir":"/0:/Old/","r":-1,"tick":0,"user":7})"},
        {"MOVE_FILES leaves path empty",
         [] { return COMM_FTP_MOVE_FILES("/0:/B/", "/0:/A/", {}, {"x.mp3", "y.mp3"}).toJson(); },
         R"({"dest":"/0:/B/","src":"/0:/A/","path":"","files":["x.mp3","y.mp3"],"r":-1,"tick":0,"user":7})"},
        {"MOVE_FILES defaults", [] { return COMM_FTP_MOVE_FILES().toJson(); },
         R"({"dest":"","src":"","path":"","files":[],"r":-1,"tick":0,"user":7})"},
        {"r and tick given to the constructor",
         [] { return COMM_FTP_NEW_FOLDER("/0:/x/", 0, 9).toJson(); },
         R"({"path":"/0:/x/","r":0,"tick":9,"user":7})"},
    });
}

TEST_F(FileSystemCommands, ScanPathReplyWithNothingReadsAsACompleteEmptyListing) {
    const auto c = COMM_FTP_SCAN_PATH::fromJson(Json::object());
    EXPECT_TRUE(c.list.empty());
    EXPECT_EQ(c.append, 0);
    // An absent done reads as -1 and not 0, since 0 is a value a reply can send itself, as the
    // next test does.
    EXPECT_EQ(c.done, -1);
    EXPECT_TRUE(c.path.isEmpty());
    EXPECT_EQ(c.r, -1);
    EXPECT_EQ(c.tick, 0);
    EXPECT_EQ(c.commandType(), CommandTypes::COMM_FTP_SCAN_PATH);
}

TEST_F(FileSystemCommands, ScanPathReplyKeepsEntriesAndNulls) {
    const auto c = COMM_FTP_SCAN_PATH::fromJson(parse(
        R"({"path":"/0:/","append":1,"done":0,"r":0,"tick":4,"list":[{"name":"a.mp3","size":10},null]})"));
    EXPECT_EQ(c.path, QStringLiteral("/0:/"));
    EXPECT_EQ(c.append, 1);
    EXPECT_EQ(c.done, 0);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.tick, 4);
    // An ASSERT, because the lines below index the list and would read past its end if the null
    // entry had been dropped.
    ASSERT_EQ(c.list.size(), 2u);
    ASSERT_TRUE(c.list[0].has_value());
    EXPECT_EQ((*c.list[0])["name"], "a.mp3");
    EXPECT_FALSE(c.list[1].has_value());
    // null keys read as missing ones
    const auto nulls = COMM_FTP_SCAN_PATH::fromJson(parse(R"({"list":null,"done":null,"path":null})"));
    EXPECT_TRUE(nulls.list.empty());
    EXPECT_EQ(nulls.done, -1);
}

TEST_F(FileSystemCommands, UnreadableRepliesAreTypeErrors) {
    // Missing or null keys are tolerated in a scan reply, a wrong type is not: an object for the
    // list, a bare string as an entry, text for done, a bool for append, a number for path, and a
    // root that is no object.
    const char* scan[] = {
        R"({"list":{"name":"a"}})", R"({"list":["a.mp3"]})", R"({"done":"1"})",
        R"({"append":true})",       R"({"path":3})",         R"("text")",
    };
    for (const char* text : scan)
        EXPECT_THROW(COMM_FTP_SCAN_PATH::fromJson(parse(text)), JsonTypeError) << text;
    // These three readers are stricter than the scan one: a missing path, a missing new_name and a
    // null dir each throw instead of falling back to a default.
    EXPECT_THROW(COMM_FTP_NEW_FOLDER::fromJson(parse(R"({"r":0})")), JsonTypeError);
    EXPECT_THROW(COMM_FTP_RENAME::fromJson(parse(R"({"path":"/0:/","old_name":"/0:/a"})")), JsonTypeError);
    EXPECT_THROW(COMM_FTP_DELETE_FOLDER::fromJson(parse(R"({"path":"/0:/a/","dir":null})")), JsonTypeError);
}

TEST_F(FileSystemCommands, RepliesReadTheirKeys) {
    const auto rename = COMM_FTP_RENAME::fromJson(
        parse(R"({"path":"/0:/M/","old_name":"/0:/M/a","new_name":"/0:/M/b","r":0})"));
    EXPECT_EQ(rename.oldName, QStringLiteral("/0:/M/a"));
    EXPECT_EQ(rename.newName, QStringLiteral("/0:/M/b"));
    EXPECT_EQ(rename.r, 0);
    const auto del = COMM_FTP_DELETE_FOLDER::fromJson(parse(R"({"path":"/0:/a/","dir":"/0:/a/"})"));
    EXPECT_EQ(del.dir, QStringLiteral("/0:/a/"));
    EXPECT_EQ(del.r, -1);
}

// Two steps: "/0:/Music/Old/" first becomes "/0:/Music/Old" and then "/0:/Music", while "/0:/a//"
// loses one slash, then the empty part after the other, giving "/0:/a". With no slash left, or
// just a leading one, the result is empty.
TEST(FtpParentPath, DropsOneTrailingSlashThenTheLastPart) {
    const struct {
        const char* path;
        const char* parent;
    } rows[] = {
        {"/1:/Liriva/", "/1:"},   {"/0:/Music/Old/", "/0:/Music"}, {"/0:/Music/Old", "/0:/Music"},
        {"", ""},                 {"/", ""},                       {"/0:", ""},
        {"name", ""},             {"name/", ""},                   {"/0:/a//", "/0:/a"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ftpParentPath(QString::fromUtf8(row.path)), QString::fromUtf8(row.parent)) << row.path;
}

TEST(FtpRescan, FollowsTheReplyType) {
    struct Row {
        CommandTypes type;
        const char* reply;
        // No value means no rescan, which differs from an empty path, a result ftpParentPath can
        // give.
        std::optional<QString> rescan;
    };
    // A new or deleted folder asks for its parent, "/1:" or "/0:/A" with no closing slash, while a
    // rename asks for the reply's own path, slash kept.
    const Row rows[] = {
        {CommandTypes::COMM_FTP_NEW_FOLDER, R"({"path":"/1:/Liriva/","r":0})", QStringLiteral("/1:")},
        {CommandTypes::COMM_FTP_DELETE_FOLDER, R"({"path":"/0:/A/B/","dir":"/0:/A/B/"})", QStringLiteral("/0:/A")},
        {CommandTypes::COMM_FTP_RENAME, R"({"path":"/0:/A/","old_name":"x","new_name":"y"})", QStringLiteral("/0:/A/")},
        // unreadable replies: no rescan
        {CommandTypes::COMM_FTP_NEW_FOLDER, R"({"r":0})", std::nullopt},
        {CommandTypes::COMM_FTP_RENAME, R"({"path":"/0:/A/","old_name":"x"})", std::nullopt},
        {CommandTypes::COMM_FTP_DELETE_FOLDER, R"({"dir":"/0:/A/"})", std::nullopt},
        {CommandTypes::COMM_FTP_DELETE_FOLDER, R"([1])", std::nullopt},
        // other replies of the family change nothing
        {CommandTypes::COMM_FTP_DELETE_FILES, R"({"path":"/0:/A/"})", std::nullopt},
        {CommandTypes::COMM_FTP_SCAN_PATH, R"({"path":"/0:/A/"})", std::nullopt},
    };
    // Has to exist before the loop, as the message checked at the end is logged while the rename
    // reply without new_name is handled.
    test::LogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        EXPECT_EQ(ftpRescanPathAfter(row.type, parse(row.reply)), row.rescan);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("unreadable COMM_FTP_RENAME reply")));
}

}  // namespace
