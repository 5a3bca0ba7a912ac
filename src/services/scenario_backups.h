#pragma once
// Backups of a building's scenes and programs in its file storage on the
// account server, and their way back to the main board.
//
// A backup is one file: the JSON array of the chosen entries' whole objects
// (a scene's or a program's file as the board keeps it), in the order of the
// building's list. The server keeps the backups of each kind in a folder of
// its own ("Scenario", "Program"), and an installer's employees theirs apart
// ("ScenarioEmp", "ProgramEmp"), each with a history of 5 (3 for employees).
//
// Making a backup reads every chosen entry that has not been read yet from
// the main board, one at a time; an entry whose file does not come stops
// the backup (nothing is uploaded), so a backup never holds an entry that
// would later overwrite the board's file with a bare list entry. An entry
// whose id names no board file is left out (and named), the rest backed up. Restoring
// writes the ticked entries of a backup back one at a time, each as
// "<board folder><id>" with replace, CRC and encryption, then asks the
// board for its list. Only entries whose id is 1 to 12 decimal digits are
// ever written: the file comes from outside the building.

#include "core/json.h"

#include <QByteArray>
#include <QObject>
#include "services/account_client.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Building;
class KnxDevice;
class Session;

enum class BackupRestoreMode { Scenario = 0, Program = 1 };
enum class BackupRestoreEmployeeMode { User = 0, Employee = 1 };

// "Scenario" or "Program": the mode's name, also its server folder's.
QString backupModeName(BackupRestoreMode mode);
// The server folder: the mode's name, with "Emp" after it for employees.
QString backupFolder(BackupRestoreMode mode, BackupRestoreEmployeeMode employee);
// The history the server keeps of a folder: "5" for the user's, "3" for
// the employees'.
QString backupHistoryCount(BackupRestoreEmployeeMode employee);
// "/0:/Scenes/" or "/0:/SmartScenes/".
QString backupBoardFolder(BackupRestoreMode mode);
// At most this many backups may be kept in a folder.
inline constexpr int kBackupLimit = 5;

// A stored backup's name as a date in the Persian calendar: "<day> <month>
// <year> ساعت <hh>:<mm>". The name is read as six dash-separated numbers
// before ".data" (year, month, day, hour, minute, second), else whole as a
// date and time; a name that reads as neither is shown as it is.
QString backupDateText(const QString& fileName);

// The id of a backup's entry when it may name a board file: a text or an
// integer of 1 to 12 decimal digits; none otherwise.
std::optional<QString> restorableEntryId(const Json& entry);
// A fetched backup: a JSON array whose every element is an object; none
// for anything else (no bytes, not JSON, another shape).
std::optional<std::vector<Json>> decodeBackup(const QByteArray& bytes);

// The four requests to the building's file storage, sent with account, each
// answered once on the event loop.
namespace backup_requests {
// The folder's file names, in the server's order; none when the request
// failed or the reply is no JSON object whose "ok" is "ok".
void list(const AccountClient& account, std::int64_t buildingId, const QString& folder,
          std::function<void(std::optional<QStringList>)> done);
// Uploads file as the form part "file"; true when the server took it.
void store(const AccountClient& account, std::int64_t buildingId, const QString& folder, const QString& historyCount,
           const QByteArray& file, std::function<void(bool)> done);
// The stored file's bytes; none when nothing arrived.
void fetch(const AccountClient& account, std::int64_t buildingId, const QString& folder, const QString& fileName,
           std::function<void(std::optional<QByteArray>)> done);
struct Removed {
    bool ok = false;                   // the server answered (a reply that is not empty)
    std::optional<QStringList> files;  // the names that remain, when the reply says
};
void remove(const AccountClient& account, std::int64_t buildingId, const QString& folder, const QString& fileName,
            std::function<void(Removed)> done);
}  // namespace backup_requests

// Collecting a backup's entries from the building: the chosen ids (in the
// building's list order), each read from the main board first unless it
// was read already. Runs one entry at a time; progress gets (entries
// read so far + 1, entries to read) before each read. Gone (and calling
// nothing) once the collector is destroyed.
class BackupCollector : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::optional<QByteArray> file{};  // the backup file; none: it failed
        QString failedEntry{};             // the name (or id) of the entry that was not read
        // The chosen entries (names, or ids) left out, their ids naming no
        // board file; with none left to back up, file is none.
        QStringList leftOut{};
    };

    BackupCollector(Building& building, BackupRestoreMode mode, QStringList selectedIds, QObject* parent = nullptr);

    // Starts; done runs once, later. progress may be empty.
    void start(std::function<void(int index, int count)> progress, std::function<void(Result)> done);

    // The backup file of entries already read: the JSON array of their
    // objects (UTF-8, compact).
    static QByteArray encode(Building& building, BackupRestoreMode mode, const QStringList& selectedIds);

private:
    struct Pending;
    void next();
    void finish(Result result);

    const Session* session_;  // the building's, where it is found again
    std::int64_t buildingId_;
    BackupRestoreMode mode_;
    QStringList selected_;
    QStringList leftOut_;
    std::vector<QString> toRead_;  // ids still to read, in list order
    int read_ = 0;
    int count_ = 0;
    std::function<void(int, int)> progress_;
    std::function<void(Result)> done_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Writing a backup's ticked entries to the main board, one at a time. An
// entry goes out as its object with "enabled" true; it counts as written
// when the board reports the transfer done, and as failed when the
// transfer is refused (the same file still going), fails, or does not end
// within kWriteTimeoutMs on the program's clock. After the last entry the
// board is asked for its list.
class BackupRestorer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWriteTimeoutMs = 200 * 50;

    struct Entry {
        Json object = Json::object();
        bool enabled = true;
        bool uploaded = false;
        bool failed = false;
        bool restorable() const { return restorableEntryId(object).has_value(); }
    };

    BackupRestorer(Building& building, BackupRestoreMode mode, std::vector<Entry>* entries, QObject* parent = nullptr);

    // rowChanged(index) after each entry's state changed; done(failed count)
    // once, after the list was asked for.
    void start(std::function<void(int row)> rowChanged, std::function<void(int failed)> done);
    bool running() const { return running_; }

private:
    void next();
    KnxDevice* board() const;

    const Session* session_;  // the building's, where it is found again
    std::int64_t buildingId_;
    BackupRestoreMode mode_;
    std::vector<Entry>* entries_;
    std::size_t at_ = 0;
    int failed_ = 0;
    bool running_ = false;
    std::function<void(int)> rowChanged_;
    std::function<void(int)> done_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mahal
