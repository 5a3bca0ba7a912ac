// A program's file on the main board: reading it into the listed record,
// writing it, deleting it and switching the program on or off.
#include "model/scenarios/smart_scenario.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_lights.h"
#include "core/l10n/texts_model.h"
#include "core/log/categories.h"
#include "model/session.h"
#include "model/knx_device.h"
#include "model/scenarios/scene_files.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <QTimer>

namespace mahal {

namespace {

// A return of true means refused, so the callers answer it by returning false themselves. The
// check comes before any path or command is built from the id.
bool refusedId(const SmartScenario& s, const char* what) {
    if (isProgramId(s.id)) return false;
    qCWarning(lcModelScenarios) << "program" << s.id << what << ": its id is no program id";
    return true;
}

// A failed send ends here as a log line, so the caller goes on. For remove and changeState a
// return of true therefore means the id was accepted, not that the board received anything.
void sendToBoard(KnxDevice& board, const Command& command, const char* what) {
    try {
        sendThrough(board.session(), board, command);
    } catch (const std::exception& e) {
        qCWarning(lcModelScenarios) << what << "not sent:" << e.what();
    }
}

}  // namespace

bool SmartScenario::load(KnxDevice& board, std::function<void()> loaded) {
    if (refusedId(*this, "not read")) return false;
    const ProgramFileTransfer* files = tableOf<ProgramFileTransfer>(board.session());
    // The table pointer is null without a session. With one, the table exists from its first use
    // but its functions stay empty until the wiring fills them, hence both checks.
    if (!files || !files->receive) {
        qCWarning(lcModelScenarios) << "program" << id << "not read: no file transfer installed";
        return false;
    }
    // The transfer may finish after the record is dropped, so the callback holds it weakly and
    // does not keep it alive. For a record no shared_ptr owns, the weak pointer is empty from the
    // start and the bytes could never be applied.
    const std::weak_ptr<SmartScenario> self = weak_from_this();
    if (self.expired()) {
        qCWarning(lcModelScenarios) << "program" << id << "not read: the record has no owner";
        return false;
    }
    // Copied because the callbacks still log the id when the record itself may be gone.
    const QString programId = id;
    // The engine's settings outlive every transfer.
    const Settings* settings = board.session() ? board.session()->roads().settings : nullptr;
    return files->receive(
        board, filePath(),
        [self, programId, settings, loaded = std::move(loaded)](const QByteArray& bytes) {
            // Locking keeps the record alive while it is filled and while loaded runs.
            const auto program = self.lock();
            if (!program) return;
            const auto json = parseJson(cleanSceneFileText(bytes));
            // An unreadable file, or valid JSON such as an array, stops here without calling
            // loaded, so a loadAsync waiting on it ends by its timeout.
            if (!json || !json->is_object()) {
                qCWarning(lcModelScenarios) << "program" << programId << "file is no JSON object; nothing applied";
                return;
            }
            try {
                program->fillFromJson(*json, false, settings);
            } catch (const std::exception& e) {
                qCWarning(lcModelScenarios) << "program" << programId << "file not applied:" << e.what();
                return;
            }
            if (loaded) loaded();
        },
        [programId](int code) { qCInfo(lcModelScenarios) << "program" << programId << "not read, transfer code" << code; });
}

void SmartScenario::loadAsync(KnxDevice& board, std::function<void(const QString&)> done) {
    const std::optional<file_loads::Waiting> started =
        file_loads::startFor(board, QStringLiteral("program %1").arg(id), kLoadTimeoutMs, std::move(done));
    if (!started) return;
    const file_loads::Waiting wait = *started;
    // The result of load is not looked at: a refused id or a failed transfer never reaches finish
    // here, and the wait that startFor began then ends with the empty text.
    load(board, [wait] { file_loads::finish(wait, QStringLiteral("Ok")); });
}

bool SmartScenario::save(KnxDevice& board, std::function<void()> done) {
    return saveReporting(board, [done = std::move(done)](bool) {
        if (done) done();
    });
}

bool SmartScenario::saveReporting(KnxDevice& board, std::function<void(bool)> done) {
    // The id and the active state are set before the checks below, so a save that is then refused
    // still leaves them in the record, and a later attempt reuses the same id.
    if (id.isEmpty()) id = createNewUniqueID(board.building);
    active = kReady;
    if (refusedId(*this, "not saved")) return false;
    Session* session = board.session();
    const ProgramFileTransfer* files = tableOf<ProgramFileTransfer>(session);
    // toJson would write only the entries that were read, and the replaced file on the board would
    // lose the rest.
    if (cut) {
        qCWarning(lcModelScenarios) << "program" << id.left(40) << "not saved: it was read only in part";
        if (files && files->message) {
            const auto& loc = AppLocalizations::current();
            files->message(loc.text(texts::programsTitle), loc.text(texts::programTooLongToSave));
        }
        return false;
    }
    if (!files || !files->send) {
        qCWarning(lcModelScenarios) << "program" << id << "not saved: no file transfer installed";
        return false;
    }
    const QString path = filePath();
    if (files->busy && files->busy(board, path)) return false;
    // The content is fixed at this point; edits made to the record during the transfer are not in
    // the file.
    const QByteArray bytes = QByteArray::fromStdString(dumpCompact(toJson()));
    const QString uid = board.uid;
    const QString programName = name;
    // The callback captures neither the record nor the board, only copies of the uid and name. The
    // session is not null here, since without one there is no table and the method has already
    // returned.
    return files->send(board, path, bytes, [session, uid, programName, done = std::move(done)](int result) {
        const ProgramFileTransfer& f = session->roads().table<ProgramFileTransfer>();
        // The board may have gone with a synchronisation meanwhile.
        if (KnxDevice* b = f.boardOf ? f.boardOf(uid) : nullptr)
            sendToBoard(*b, COMM_BR_GET_SMART_SCENE(), "the program list");
        // Result 0 is success. The list request above goes out for a failed write too.
        if (result == 0 && f.message) {
            const auto& loc = AppLocalizations::current();
            f.message(loc.text(texts::programsTitle),
                      loc.text(texts::programSavedBefore) + programName + loc.text(texts::programSavedAfter));
        } else if (result != 0) {
            qCWarning(lcModelScenarios) << "program" << programName << "not saved on board" << uid << "code" << result;
        }
        // Called last, after the list request and the message, whatever the result.
        if (done) done(result == 0);
    });
}

bool SmartScenario::remove(KnxDevice& board) {
    if (refusedId(*this, "not deleted")) return false;
    sendToBoard(board, COMM_FTP_DELETE_FILES(QStringLiteral("/0:/SmartScenes/"), {id}), "the program's deletion");
    return true;
}

bool SmartScenario::changeState(KnxDevice& board) {
    if (refusedId(*this, "not switched")) return false;
    sendToBoard(board, COMM_BR_CHANGE_SMART_SCENE_STATE::toggle(id, active), "the program's switch");
    return true;
}

// Takes a reference, so unlike tableOf it never gives null; before the wiring has run, the
// functions in the table are empty.
ProgramFileTransfer& programFileTransfer(Session& session) { return session.roads().table<ProgramFileTransfer>(); }

}  // namespace mahal
