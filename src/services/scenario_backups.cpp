/*
 * Lists, stores, fetches and deletes backup files on the account server, gathers a building's
 * entries into such a file, and writes a file's entries back to the main board. BackupCollector
 * and BackupRestorer work alike: start() resets the state and queues next(), which handles one
 * entry and is run again when that entry's answer arrives. Both keep the building's id rather than
 * a pointer and look it up at each step, because it may be replaced between steps. Board callbacks
 * hold a weak reference to alive_ and do nothing once the object is destroyed.
 */
#include "services/scenario_backups.h"

#include "comm/board_lookup.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scene_files.h"
#include "model/scenarios/smart_scenario.h"
#include "model/session.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/api_manager.h"

#include <QCalendar>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace mahal {

namespace {

// In calendar order from index 0, so month 1 is the first entry. The texts are UTF-8 and have to
// be read with fromUtf8().
const char* const kJalaliMonths[] = {"فروردین", "اردیبهشت", "خرداد", "تیر",  "مرداد", "شهریور",
                                     "مهر",     "آبان",     "آذر",   "دی",   "بهمن",  "اسفند"};

// The building of that id in the session's user tree now (a synchronisation
// may have replaced the one a collector or restorer was made with).
Building* buildingOf(const Session* session, std::int64_t id) {
    User* user = session ? session->user() : nullptr;
    return user ? user->findBuilding(id) : nullptr;
}

// The parameters shared by all the storage requests; the callers add their own keys to the
// returned object. The building id goes out as text.
Json storageParameters(std::int64_t buildingId, const QString& folder) {
    return Json{{"building_id", std::to_string(buildingId)}, {"folder_name", folder.toStdString()}};
}

// Qt's date-time parser in the local time zone.
QDateTime localDateTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return t;
    // A text without a zone is already local. One with "Z" or an offset is converted, so 10:00Z
    // shows as 13:30 where local time is 3:30 ahead of UTC.
    if (t.timeSpec() == Qt::LocalTime) return t;
    return t.toLocalTime();
}

QStringList textsOf(const Json& files) {
    QStringList names;
    // Anything but an array gives an empty list, and elements that are not text are skipped.
    if (!files.is_array()) return names;
    for (const Json& f : files)
        if (f.is_string()) names << QString::fromStdString(f.get<std::string>());
    return names;
}

}  // namespace

QString backupModeName(BackupRestoreMode mode) {
    return mode == BackupRestoreMode::Scenario ? QStringLiteral("Scenario") : QStringLiteral("Program");
}

QString backupFolder(BackupRestoreMode mode, BackupRestoreEmployeeMode employee) {
    return backupModeName(mode) + (employee == BackupRestoreEmployeeMode::Employee ? QStringLiteral("Emp") : QString());
}

QString backupHistoryCount(BackupRestoreEmployeeMode employee) {
    return employee == BackupRestoreEmployeeMode::Employee ? QStringLiteral("3") : QStringLiteral("5");
}

QString backupBoardFolder(BackupRestoreMode mode) {
    return mode == BackupRestoreMode::Scenario ? QStringLiteral("/0:/Scenes/") : QStringLiteral("/0:/SmartScenes/");
}

QString backupDateText(const QString& fileName) {
    QString stem = fileName;
    if (stem.endsWith(QLatin1String(".data"))) stem.chop(5);
    const QStringList parts = stem.split(u'-');
    QDateTime when;
    // "a-b-c-d-e-f.data" loses its last 5 characters, splits into six parts and is parsed as
    // "a-b-cTd:e:f". Parts after the sixth are ignored. If the result is no valid date, the whole
    // stem is tried next.
    if (parts.size() >= 6)
        when = localDateTime(parts.mid(0, 3).join(u'-') + u'T' + parts.mid(3, 3).join(u':'));
    if (!when.isValid()) when = localDateTime(stem);
    if (!when.isValid()) return fileName;  // no date in it: the name says more than today's date would
    const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay ymd = jalali.partsFromDate(when.date());
    const QTime time = when.time();
    // Month 3 takes index 2, and the clamp keeps the index within 0 to 11 whatever the calendar
    // returns. Hours and minutes are padded, so 9:5 shows as 09:05; seconds are read but not
    // shown.
    return QString::number(ymd.day) + u' ' + QString::fromUtf8(kJalaliMonths[std::clamp(ymd.month, 1, 12) - 1]) +
           u' ' + QStringLiteral("%1").arg(ymd.year, 4, 10, QLatin1Char('0')) + QStringLiteral(" ساعت ") +
           QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// The result becomes the last part of a board path, so isSceneId() has the final word on text and
// numbers alike. The number 42 and the text "42" both give "42"; a negative number, a fraction, or
// a text with a slash or a dot gives none.
std::optional<QString> restorableEntryId(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto it = entry.find("id");
    if (it == entry.end()) return std::nullopt;
    QString id;
    if (it->is_string())
        id = QString::fromStdString(it->get<std::string>());
    else if (it->is_number_unsigned())
        id = QString::number(it->get<std::uint64_t>());
    else if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
        id = QString::number(it->get<std::int64_t>());
    else
        return std::nullopt;
    if (!isSceneId(id)) return std::nullopt;
    return id;
}

// All or nothing: a single element that is not an object rejects the whole file. An empty array is
// a valid backup and gives an empty vector, which differs from none.
std::optional<std::vector<Json>> decodeBackup(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    const std::optional<Json> parsed = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<Json> entries;
    entries.reserve(parsed->size());
    for (const Json& e : *parsed) {
        if (!e.is_object()) return std::nullopt;
        entries.push_back(e);
    }
    return entries;
}

namespace backup_requests {

void list(const AccountClient& account, std::int64_t buildingId, const QString& folder,
          std::function<void(std::optional<QStringList>)> done) {
    ApiManager api = account.request(Urls::getApiFileInDirectory);
    api.parameters = storageParameters(buildingId, folder);
    api.connect([done = std::move(done)](const QString& reply) {
        const std::optional<Json> j = parseJson(reply);
        if (!j || !j->is_object() || j->value("ok", Json()) != Json("ok")) {
            if (!reply.isEmpty()) qCInfo(lcServices) << "backup list not taken: the reply is not ok";
            done(std::nullopt);
            return;
        }
        // An "ok" reply without "files" gives an empty list, so none stays reserved for a request
        // that failed or was refused.
        done(textsOf(j->value("files", Json::array())));
    });
}

void store(const AccountClient& account, std::int64_t buildingId, const QString& folder, const QString& historyCount,
           const QByteArray& file, std::function<void(bool)> done) {
    ApiManager api = account.request(Urls::saveToApiStorage);
    Json p = storageParameters(buildingId, folder);
    p["history_file_count"] = historyCount.toStdString();
    api.parameters = std::move(p);
    // The reply is compared as plain text and in full, ignoring case: "OK" counts as stored, while
    // a JSON object that contains "ok" does not.
    api.uploadFile(QStringLiteral("file"), file,
                   [done = std::move(done)](const QString& reply) { done(reply.toLower() == QLatin1String("ok")); });
}

void fetch(const AccountClient& account, std::int64_t buildingId, const QString& folder, const QString& fileName,
           std::function<void(std::optional<QByteArray>)> done) {
    ApiManager api = account.request(Urls::downloadApiFile);
    Json p = storageParameters(buildingId, folder);
    p["file_name"] = fileName.toStdString();
    api.parameters = std::move(p);
    api.download({}, {}, [done = std::move(done)](const std::optional<QByteArray>& bytes) {
        // An empty body counts as nothing arrived, so a caller that gets a value has at least one
        // byte to decode.
        done(bytes && !bytes->isEmpty() ? bytes : std::nullopt);
    });
}

void remove(const AccountClient& account, std::int64_t buildingId, const QString& folder, const QString& fileName,
            std::function<void(Removed)> done) {
    ApiManager api = account.request(Urls::deleteApiFile);
    Json p = storageParameters(buildingId, folder);
    p["file_name"] = fileName.toStdString();
    api.parameters = std::move(p);
    api.connect([done = std::move(done)](const QString& reply) {
        Removed r;
        r.ok = !reply.isEmpty();
        // The lookup below is on a const object, where operator[] needs the key to exist, hence
        // contains() first. Without the key, files stays none, which tells "not said" from "none
        // remain".
        if (const std::optional<Json> j = parseJson(reply); j && j->is_object() && j->contains("files"))
            r.files = textsOf((*j)["files"]);
        done(std::move(r));
    });
}

}  // namespace backup_requests

// ---------------------------------------------------------------- collecting

BackupCollector::BackupCollector(Building& building, BackupRestoreMode mode, QStringList selectedIds, QObject* parent)
    : QObject(parent), session_(building.session), buildingId_(building.id), mode_(mode),
      selected_(std::move(selectedIds)) {}

// Takes the entries as they stand in the building, without checking that they were loaded; start()
// and next() see to that beforehand. The order is the building's, not that of selectedIds.
QByteArray BackupCollector::encode(Building& building, BackupRestoreMode mode, const QStringList& selectedIds) {
    if (mode == BackupRestoreMode::Scenario) {
        // Scenes run to thousands of packets: each is written straight out.
        std::string text = "[";
        for (const auto& s : building.scenarios) {
            if (!s || !isSceneId(s->id) || !selectedIds.contains(s->id)) continue;
            // The text starts as "[", so a length above 1 means an entry is already in it: two
            // entries grow it from "[" to "[A", "[A,B" and "[A,B]", and no match gives "[]".
            if (text.size() > 1) text += ',';
            s->appendCompactText(text);
        }
        text += ']';
        return QByteArray::fromStdString(text);
    }
    Json list = Json::array();
    {
        for (const auto& p : building.smartScenarios)
            if (p && isProgramId(p->id) && selectedIds.contains(p->id)) list.push_back(p->toJson());
    }
    return QByteArray::fromStdString(dumpCompact(list));
}

void BackupCollector::start(std::function<void(int, int)> progress, std::function<void(Result)> done) {
    progress_ = std::move(progress);
    done_ = std::move(done);
    toRead_.clear();
    leftOut_.clear();
    bool usable = false;
    // An entry whose id names no board file can be neither read nor written
    // back: it is left out, and the others are backed up.
    const auto take = [&](const QString& id, const QString& name, bool loaded) {
        if (!selected_.contains(id)) return;
        if (!isSceneId(id)) {
            qCInfo(lcServices) << "backup: entry" << id.left(40) << "left out: its id names no board file";
            leftOut_ << (name.isEmpty() ? id : name);
            return;
        }
        usable = true;
        if (!loaded) toRead_.push_back(id);
    };
    if (Building* b = buildingOf(session_, buildingId_)) {
        if (mode_ == BackupRestoreMode::Scenario) {
            for (const auto& s : b->scenarios)
                if (s) take(s->id, s->name, s->loaded);
        } else {
            for (const auto& p : b->smartScenarios)
                if (p) take(p->id, p->name, p->loaded);
        }
    }
    // toRead_ is empty both when every chosen entry is already loaded and when every one was left
    // out. usable tells the two apart, so that the second does not end as an empty backup file.
    if (!usable && !leftOut_.isEmpty()) {
        // Nothing is left to back up.
        QMetaObject::invokeMethod(this, [this] { finish({}); }, Qt::QueuedConnection);
        return;
    }
    // Fixed for the whole run: it is the total that progress reports and the point at which next()
    // stops reading and encodes.
    count_ = int(toRead_.size());
    read_ = 0;
    // Always answered later, as a read would be.
    QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
}

// One step of the run. With two entries to read, progress gets (1, 2) and (2, 2), and the third
// call encodes. An empty result given to finish() means failure without an entry to name.
void BackupCollector::next() {
    Building* b = buildingOf(session_, buildingId_);
    if (!b) return finish({});
    if (read_ >= count_) {
        try {
            // An exception is turned into a failed result here, because Qt does not support
            // exceptions leaving code that its event loop called.
            return finish({encode(*b, mode_, selected_), {}});
        } catch (const std::exception& e) {
            qCWarning(lcServices) << "backup not encoded:" << e.what();
            return finish({});
        }
    }
    const QString id = toRead_[std::size_t(read_)];
    KnxDevice* board = b->getDevice();
    auto failed = [this](const QString& what) { finish({std::nullopt, what}); };
    if (progress_) progress_(read_ + 1, count_);
    // The answer may come after the collector is destroyed, and the lambda holds a plain this, so
    // the weak reference has to be checked before any member is used.
    const std::weak_ptr<bool> alive = alive_;
    auto after = [this, alive, id](const QString& text) {
        if (alive.expired()) return;
        // Empty text means the read failed. The entry's name is looked up afresh, as the building
        // may have been replaced during the read, and its id stands in when no name is found.
        if (text.isEmpty()) {
            QString name = id;
            if (Building* bb = buildingOf(session_, buildingId_)) {
                if (mode_ == BackupRestoreMode::Scenario) {
                    for (const auto& s : bb->scenarios)
                        if (s && s->id == id && !s->name.isEmpty()) name = s->name;
                } else {
                    for (const auto& p : bb->smartScenarios)
                        if (p && p->id == id && !p->name.isEmpty()) name = p->name;
                }
            }
            qCInfo(lcServices) << "backup stopped: entry" << id << "was not read from the board";
            finish({std::nullopt, name});
            return;
        }
        // The text that was read is only tested for being empty; encode() later takes the entry
        // from the building itself.
        ++read_;
        next();
    };
    if (!board) return failed(id);
    if (mode_ == BackupRestoreMode::Scenario) {
        for (const auto& s : b->scenarios)
            if (s && s->id == id) return s->loadScenarioAsync(*board, after);
    } else {
        for (const auto& p : b->smartScenarios)
            if (p && p->id == id) return p->loadAsync(*board, after);
    }
    // The entry left the building's list meanwhile: nothing to back up of it.
    ++read_;
    next();
}

// Every ending goes through here, so each result carries the left-out entries. done_ is emptied
// before the call, so it runs once per start(), and the callback may call start() again without
// its new done_ being cleared afterwards.
void BackupCollector::finish(Result result) {
    result.leftOut = leftOut_;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(result));
}

// ---------------------------------------------------------------- restoring

BackupRestorer::BackupRestorer(Building& building, BackupRestoreMode mode, std::vector<Entry>* entries, QObject* parent)
    : QObject(parent), session_(building.session), buildingId_(building.id), mode_(mode), entries_(entries) {}

KnxDevice* BackupRestorer::board() const {
    Building* b = buildingOf(session_, buildingId_);
    return b ? b->getDevice() : nullptr;
}

// entries_ points to the caller's vector. It must outlive the run and keep its order and size,
// because rows are remembered by index. The marks are cleared on unticked entries too.
void BackupRestorer::start(std::function<void(int)> rowChanged, std::function<void(int)> done) {
    rowChanged_ = std::move(rowChanged);
    done_ = std::move(done);
    at_ = 0;
    failed_ = 0;
    running_ = true;
    for (Entry& e : *entries_) {
        e.uploaded = false;
        e.failed = false;
    }
    QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
}

void BackupRestorer::next() {
    while (at_ < entries_->size() && !(*entries_)[at_].enabled) ++at_;
    // Reached after the last ticked entry, or at once when none is ticked. The list is asked for
    // even if some writes failed. running_ is cleared before done is called, so the callback sees
    // the run as over and may start another.
    if (at_ >= entries_->size()) {
        running_ = false;
        if (KnxDevice* main = board()) {
            if (mode_ == BackupRestoreMode::Scenario)
                CommandSender::dispatch(*main, COMM_BR_GET_SCENE());
            else
                CommandSender::dispatch(*main, COMM_BR_GET_SMART_SCENE());
        }
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done(failed_);
        return;
    }
    // A copy, because at_ moves on while the callbacks still have to name this entry's row.
    const int row = int(at_);
    Entry& entry = (*entries_)[at_];
    auto fail = [this, row](const char* why) {
        qCInfo(lcServices) << "restore: entry" << row << "not written:" << why;
        (*entries_)[std::size_t(row)].failed = true;
        ++failed_;
        if (rowChanged_) rowChanged_(row);
        ++at_;
        // Queued rather than called directly, so a long row of failing entries does not nest one
        // next() inside another. With this as the context object, the call is dropped if the
        // restorer is destroyed first.
        QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
    };
    const std::optional<QString> id = restorableEntryId(entry.object);
    if (!id) return fail("its id names no board file");
    KnxDevice* main = board();
    if (!main) return fail("the building has no main board");
    Session* session = main->session();
    if (!session) return fail("no file transfer");
    BoardFileTransfer& files = mode_ == BackupRestoreMode::Scenario
                                   ? sceneFileTransfer(*session)
                                   : static_cast<BoardFileTransfer&>(programFileTransfer(*session));
    // In Scenario mode, id 42 gives "/0:/Scenes/42".
    const QString path = backupBoardFolder(mode_) + *id;
    // send is required, while busy may be unset, in which case no check for a running transfer is
    // made.
    if (!files.send) return fail("no file transfer");
    if (files.busy && files.busy(*main, path)) return fail("a transfer of the same file is still going");
    // Changed in a copy, so the caller's entry keeps the "enabled" value it came with.
    Json object = entry.object;
    object["enabled"] = true;
    const QByteArray bytes = QByteArray::fromStdString(dumpCompact(object));
    // The wait started below ends in one of two ways: the transfer reports a code, or
    // kWriteTimeoutMs, 200 * 50 = 10000 ms, runs out and the outcome is empty.
    const std::weak_ptr<bool> alive = alive_;
    // One outcome per entry: the board's word, or the time limit.
    const file_loads::Waiting wait = file_loads::start(*session, kWriteTimeoutMs, [this, alive, row](const QString& outcome) {
        if (alive.expired()) return;
        // Fetched again by row instead of keeping the reference from above, which would dangle if
        // the vector had moved its elements in the meantime.
        Entry& e = (*entries_)[std::size_t(row)];
        if (outcome == QLatin1String("ok")) {
            e.uploaded = true;
        } else {
            e.failed = true;
            ++failed_;
            qCInfo(lcServices) << "restore: entry" << row << "not written:"
                               << (outcome.isEmpty() ? "no answer in time" : "the board refused it");
        }
        if (rowChanged_) rowChanged_(row);
        ++at_;
        next();
    });
    // Code 0 is the board's success. When send() returns false, the wait is ended at once as
    // refused, so the run goes on to the next entry without sitting out the time limit.
    if (!files.send(*main, path, bytes, [wait](int code) {
            file_loads::finish(wait, code == 0 ? QStringLiteral("ok") : QStringLiteral("refused"));
        }))
        file_loads::finish(wait, QStringLiteral("refused"));
}

}  // namespace mahal
