/*
 * Checks that a scene can be written, hands its JSON to the installed writer and finishes the work
 * in the writer's callback. Checks that fail end in a message to the user and false. After them
 * the result arrives only through the callback's status, so true means handed over, not stored.
 * Nothing in the callback relies on the board reference that was passed in.
 */
#include "services/scenario_saving.h"

#include "core/l10n/texts_scenario_list.h"
#include "core/shown_name.h"
#include "model/scenarios/scene_files.h"
#include "model/session.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "protocol/commands/br/bridge_commands.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/user_messages.h"

#include <QPointer>

namespace mahal {

namespace {
// Walks the user's buildings and devices, skipping null entries, and gives the first device with
// this uid. The pointer is borrowed from the device list, so use it at once and don't keep it.
KnxDevice* boardOf(const Auth& auth, const QString& uid) {
    const User* u = auth.user();
    if (!u) return nullptr;
    for (const auto& b : u->buildings)
        if (b)
            for (const auto& d : b->devices)
                if (d && d->uid == uid) return d.get();
    return nullptr;
}

QString around(const Tr& before, const QString& name, const Tr& after) {
    const auto& loc = AppLocalizations::current();
    return loc.text(before) + shownName(name) + loc.text(after);
}
}  // namespace

ScenarioSaving::ScenarioSaving(Auth& auth, UserMessages& messages) : auth_(auth), messages_(messages) {}

ScenarioSaving::~ScenarioSaving() = default;

void ScenarioSaving::notSaved(const QString& name) {
    messages_.display(QString(), around(texts::scene_list::notSavedBefore, name, texts::scene_list::notSavedAfter));
}

QByteArray scenarioFileBytes(const Scenario& s) { return QByteArray::fromStdString(dumpCompact(s.toJson())); }

bool ScenarioSaving::save(const std::shared_ptr<Scenario>& scenario, KnxDevice& board, const QString& name,
                          std::function<void()> onDone) {
    if (!scenario) return false;
    // The id must exist before filePath() is asked, since an empty path is taken below as a bad
    // id.
    if (scenario->id.isEmpty()) scenario->id = Scenario::createNewUniqueID(board.building);
    const QString idText = scenario->id;
    const QString path = scenario->filePath();
    if (path.isEmpty()) {
        qCWarning(lcServices) << "scene" << idText << "not saved: its id is no scene id";
        notSaved(name);
        return false;
    }
    // The same file still on its way: nothing changes, and the user is told.
    const BoardFileTransfer* files = tableOf<SceneFileTransfer>(board.session());
    // A table without a busy function counts as not busy, and the save goes on.
    if (files && files->busy && files->busy(board, path)) {
        qCInfo(lcServices) << "scene" << idText << "not saved again while its upload runs";
        messages_.display(QString(), AppLocalizations::current().text(texts::scene_list::savePending));
        return false;
    }
    if (!writer_) {
        qCWarning(lcServices) << "scene" << idText << "not saved: no file transfer installed";
        notSaved(name);
        return false;
    }
    // Set only after every check has passed, and before the bytes are made, so the JSON is built
    // from the renamed scene.
    scenario->name = name;
    const QString uid = board.uid;
    // The callback holds copies of the uid, id and name, as it may run long after save() has
    // returned.
    writer_(board, scenarioFileBytes(*scenario), path, [this, uid, idText, name, onDone = std::move(onDone)](int status) {
        if (status != 0) {
            qCWarning(lcServices) << "scene" << idText << "not saved on board" << uid << "status" << status;
            notSaved(name);
            return;
        }
        // The board may have gone with a synchronisation meanwhile: look it up again.
        if (KnxDevice* b = boardOf(auth_, uid)) {
            // The file is already on the board here, so a failed request for the scenes is only
            // logged; the saved message and onDone still follow.
            try {
                sendThrough(&auth_.session(), *b, COMM_BR_GET_SCENE());
            } catch (const std::exception& e) {
                qCInfo(lcServices) << "scenes not asked for after saving:" << e.what();
            }
        }
        messages_.display(QString(), around(texts::scene_list::savedBefore, name, texts::scene_list::savedAfter));
        if (onDone) onDone();
    });
    return true;
}

}  // namespace mahal
