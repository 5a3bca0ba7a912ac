#pragma once
// Managing the files and folders on a board's storage: listing a folder,
// making, renaming and deleting folders, deleting and moving files.

#include "protocol/command.h"
#include "protocol/commands/list_readers.h"

#include <QString>
#include <QStringList>

namespace mahal {

// Lists a folder. The request carries only "path"; the board answers page by
// page: append 1 continues the listing being built, done 1 or -1 ends it.
// Entries are kept as their JSON objects for the song-file reader.
class COMM_FTP_SCAN_PATH : public Command {
public:
    explicit COMM_FTP_SCAN_PATH(QString path = {}, std::optional<std::int64_t> r = std::nullopt,
                                std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), path(std::move(path)) {}
    // Missing keys: an empty list, append 0, done -1, the empty path, r -1,
    // tick 0. A present key of another type, or a list entry that is neither
    // null nor an object, fails the read.
    static COMM_FTP_SCAN_PATH fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_SCAN_PATH; }
    Json toJson() const override;

    QString path;
    std::int64_t append = 0;
    std::int64_t done = -1;
    list_read::NullableList<Json> list;
};

// Deletes the named files of a folder (the folder ends in "/"). Also written
// as a file to the board's "/deleteFiles".
class COMM_FTP_DELETE_FILES : public Command {
public:
    COMM_FTP_DELETE_FILES(QString path, QStringList files = {},
                          std::optional<std::int64_t> r = std::nullopt,
                          std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), path(std::move(path)), files(std::move(files)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_DELETE_FILES; }
    Json toJson() const override;

    QString path;
    QStringList files;
};

// Makes a folder; path ends in "/".
class COMM_FTP_NEW_FOLDER : public Command {
public:
    explicit COMM_FTP_NEW_FOLDER(QString path, std::optional<std::int64_t> r = std::nullopt,
                                 std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), path(std::move(path)) {}
    // "path" is required.
    static COMM_FTP_NEW_FOLDER fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_NEW_FOLDER; }
    Json toJson() const override;

    QString path;
};

// Renames an entry of the folder path; oldName and newName are full paths.
class COMM_FTP_RENAME : public Command {
public:
    COMM_FTP_RENAME(QString path, QString oldName, QString newName,
                    std::optional<std::int64_t> r = std::nullopt,
                    std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), path(std::move(path)), oldName(std::move(oldName)),
          newName(std::move(newName)) {}
    // "path", "old_name" and "new_name" are required.
    static COMM_FTP_RENAME fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_RENAME; }
    Json toJson() const override;

    QString path;
    QString oldName;  // "old_name"
    QString newName;  // "new_name"
};

// Deletes a folder (the card browser gives its path in both keys).
class COMM_FTP_DELETE_FOLDER : public Command {
public:
    COMM_FTP_DELETE_FOLDER(QString path, QString dir, std::optional<std::int64_t> r = std::nullopt,
                           std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), path(std::move(path)), dir(std::move(dir)) {}
    // "path" and "dir" are required.
    static COMM_FTP_DELETE_FOLDER fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_DELETE_FOLDER; }
    Json toJson() const override;

    QString path;
    QString dir;
};

// Moves the named files from src to dest (both end in "/"). Never sent as a
// command: its JSON is written as a file to the board's "/moveFiles".
class COMM_FTP_MOVE_FILES : public Command {
public:
    COMM_FTP_MOVE_FILES(QString dest = {}, QString src = {}, QString path = {},
                        QStringList files = {}, std::optional<std::int64_t> r = std::nullopt,
                        std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), dest(std::move(dest)), src(std::move(src)), path(std::move(path)),
          files(std::move(files)) {}
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_MOVE_FILES; }
    Json toJson() const override;

    QString dest;
    QString src;
    QString path;
    QStringList files;
};

// The folder above path: one trailing "/" dropped, then everything from the
// last "/" on cut off. The empty path, and a path with no "/" left, give the
// empty path.
QString ftpParentPath(const QString& path);

// The folder to list again after a board's reply: a rename's "path", the
// parent of a new or deleted folder's "path". None for other types and for a
// reply that cannot be read.
std::optional<QString> ftpRescanPathAfter(CommandTypes type, const Json& reply);

}  // namespace mahal
