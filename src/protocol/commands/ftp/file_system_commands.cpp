/*
 * Turns folder and file requests into JSON and reads the board's replies back into the same
 * classes. Each fromJson checks for an object first, then the body keys, then the common ones; a
 * value of the wrong type ends the read with an exception. ftpRescanPathAfter builds on these
 * readers to tell which folder listing a reply has made stale, and turns their type errors into
 * "none".
 */
#include "protocol/commands/ftp/file_system_commands.h"

#include "core/json.h"
#include "core/log/categories.h"

namespace mahal {

namespace {
Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}
}  // namespace

COMM_FTP_SCAN_PATH COMM_FTP_SCAN_PATH::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_FTP_SCAN_PATH");
    COMM_FTP_SCAN_PATH c;
    c.list = list_read::entriesOrEmpty<Json>(
        j, "list", [](const Json& e) { return list_read::objectEntry(e, "list"); });
    c.append = json_read::integer(j, "append", 0);
    // The default differs from that of "append": a reply without "done" reads as -1, which ends
    // the listing, so a board that sends no paging keys gives one complete page.
    c.done = json_read::integer(j, "done", -1);
    c.path = json_read::text(j, "path", {});
    c.readCommon(j);
    return c;
}

Json COMM_FTP_SCAN_PATH::toJson() const {
    Json j = Json::object();
    j["path"] = toStd(path);
    appendCommon(j);
    return j;
}

Json COMM_FTP_DELETE_FILES::toJson() const {
    Json j = Json::object();
    j["path"] = toStd(path);
    j["files"] = texts(files);
    appendCommon(j);
    return j;
}

COMM_FTP_NEW_FOLDER COMM_FTP_NEW_FOLDER::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_FTP_NEW_FOLDER");
    COMM_FTP_NEW_FOLDER c(json_read::requiredText(j, "path"));
    c.readCommon(j);
    return c;
}

Json COMM_FTP_NEW_FOLDER::toJson() const {
    Json j = Json::object();
    j["path"] = toStd(path);
    appendCommon(j);
    return j;
}

COMM_FTP_RENAME COMM_FTP_RENAME::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_FTP_RENAME");
    // Reading into locals fixes the order of the checks, so when several keys are missing the
    // error names the first of path, old_name and new_name.
    QString path = json_read::requiredText(j, "path");
    QString oldName = json_read::requiredText(j, "old_name");
    QString newName = json_read::requiredText(j, "new_name");
    COMM_FTP_RENAME c(std::move(path), std::move(oldName), std::move(newName));
    c.readCommon(j);
    return c;
}

Json COMM_FTP_RENAME::toJson() const {
    Json j = Json::object();
    j["path"] = toStd(path);
    j["old_name"] = toStd(oldName);
    j["new_name"] = toStd(newName);
    appendCommon(j);
    return j;
}

COMM_FTP_DELETE_FOLDER COMM_FTP_DELETE_FOLDER::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_FTP_DELETE_FOLDER");
    QString path = json_read::requiredText(j, "path");
    QString dir = json_read::requiredText(j, "dir");
    COMM_FTP_DELETE_FOLDER c(std::move(path), std::move(dir));
    c.readCommon(j);
    return c;
}

Json COMM_FTP_DELETE_FOLDER::toJson() const {
    Json j = Json::object();
    j["path"] = toStd(path);
    j["dir"] = toStd(dir);
    appendCommon(j);
    return j;
}

Json COMM_FTP_MOVE_FILES::toJson() const {
    Json j = Json::object();
    j["dest"] = toStd(dest);
    j["src"] = toStd(src);
    j["path"] = toStd(path);
    j["files"] = texts(files);
    appendCommon(j);
    return j;
}

QString ftpParentPath(const QString& path) {
    QString p = path;
    // Only one trailing slash goes, so that the search below finds the one before the last name:
    // "/music/rock/" becomes "/music/rock", is cut at index 6 and gives "/music". Both "/music/"
    // and "/" give the empty path.
    if (p.endsWith(QLatin1Char('/'))) p.chop(1);
    const qsizetype cut = p.lastIndexOf(QLatin1Char('/'));
    if (cut < 0) return {};
    return p.left(cut);
}

std::optional<QString> ftpRescanPathAfter(CommandTypes type, const Json& reply) {
    try {
        switch (type) {
        case CommandTypes::COMM_FTP_RENAME:
            // A rename's path is already the folder that holds the entry, so it is returned uncut;
            // the two cases below carry the folder itself and need its parent.
            return COMM_FTP_RENAME::fromJson(reply).path;
        case CommandTypes::COMM_FTP_NEW_FOLDER:
            return ftpParentPath(COMM_FTP_NEW_FOLDER::fromJson(reply).path);
        case CommandTypes::COMM_FTP_DELETE_FOLDER:
            return ftpParentPath(COMM_FTP_DELETE_FOLDER::fromJson(reply).path);
        default:
            return std::nullopt;
        }
    } catch (const JsonTypeError& e) {
        // An unreadable reply costs only the rescan: it is logged and gives none. That differs
        // from an empty path, which is a real result for a top-level folder.
        qCWarning(lcProtocolCommandsFtp) << "unreadable" << commandTypeName(type) << "reply:" << e.what();
        return std::nullopt;
    }
}

}  // namespace mahal
