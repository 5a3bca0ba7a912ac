#include "services/scenario_saving.h"

#include "core/l10n/texts_building.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "protocol/commands/br/bridge_commands.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/snackbar.h"

#include <QPointer>

namespace mahal {

namespace {
BoardFileWriter& writer() {
    static BoardFileWriter w;
    return w;
}

QString newId(const KnxDevice& board) {
    std::int64_t top = 0;
    if (board.building)
        for (const auto& s : board.building->scenarios)
            if (s && isSceneId(s->id)) top = std::max<std::int64_t>(top, s->id.toLongLong());
    return QString::number(top + 1);
}
KnxDevice* boardOf(const QString& uid) {
    const User* u = Auth::instance().user();
    if (!u) return nullptr;
    for (const auto& b : u->buildings)
        if (b)
            for (const auto& d : b->devices)
                if (d && d->uid == uid) return d.get();
    return nullptr;
}
}  // namespace

void setScenarioFileWriter(BoardFileWriter w) { writer() = std::move(w); }

QByteArray scenarioFileBytes(const Scenario& s) { return QByteArray::fromStdString(dumpCompact(s.toJson())); }

void saveScenario(const std::shared_ptr<Scenario>& scenario, KnxDevice& board, const QString& name,
                  std::function<void()> onDone) {
    if (!scenario) return;
    const auto& loc = AppLocalizations::current();
    if (scenario->id.isEmpty()) scenario->id = newId(board);
    const QString idText = scenario->id;
    const QString path = scenario->filePath();
    if (path.isEmpty()) {
        qCWarning(lcServices) << "scene" << idText << "not saved: its id is no scene id";
        displaySnackbar(QString(), loc.text(texts::scenarioNotSaved));
        return;
    }
    scenario->name = name;
    if (!writer()) {
        qCWarning(lcServices) << "scene" << idText << "not saved: no file transfer installed";
        displaySnackbar(QString(), loc.text(texts::scenarioNotSaved));
        return;
    }
    const QString uid = board.uid;
    writer()(board, scenarioFileBytes(*scenario), path, [uid, idText, onDone = std::move(onDone)](int status) {
        const auto& l = AppLocalizations::current();
        if (status != 0) {
            qCWarning(lcServices) << "scene" << idText << "not saved on board" << uid << "status" << status;
            displaySnackbar(QString(), l.text(texts::scenarioNotSaved));
            return;
        }
        // The board may have gone with a synchronisation meanwhile: look it up again.
        if (KnxDevice* b = boardOf(uid)) {
            try {
                CommandSender::dispatch(*b, COMM_BR_GET_SCENE());
            } catch (const std::exception& e) {
                qCInfo(lcServices) << "scenes not asked for after saving:" << e.what();
            }
        }
        displaySnackbar(QString(), l.text(texts::scenarioSaved));
        if (onDone) onDone();
    });
}

}  // namespace mahal
