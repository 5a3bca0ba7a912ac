// The editors of the actions by their stored kind number: call, SMS,
// items, scene, music and volume (one editor), remote code and signal.
#include "ui/scenarios/program_editor_registry.h"

#include "ui/scenarios/actions/items_then_dialog.h"
#include "ui/scenarios/actions/message_then_dialogs.h"
#include "ui/scenarios/actions/remote_then_dialog.h"
#include "ui/scenarios/actions/scene_then_dialogs.h"
#include "ui/scenarios/actions/signal_then_dialog.h"

namespace mahal {
namespace {

// Opens D on the record when it is of the kind T and there is a building;
// nothing otherwise.
template <class D, class T>
ProgramEditorRegistry::ActionEditor actionEditor(ShellContext& ctx) {
    return [&ctx](ActionEditorCall call) {
        auto record = std::dynamic_pointer_cast<T>(call.record);
        if (!record || !call.building) return;
        openDialog<D>(call.owner, ctx, std::move(record), *call.building, std::move(call.done));
    };
}

}  // namespace
}  // namespace mahal

MAHAL_PROGRAM_EDITORS(action) {
    registry.addAction(ThenScenario().type, actionEditor<ScenarioThenDialog, ThenScenario>(registry.context()));
    registry.addAction(ThenSms().type, actionEditor<SmsThenDialog, ThenSms>(registry.context()));
    registry.addAction(ThenItems().type, actionEditor<ItemsThenDialog, ThenItems>(registry.context()));
    registry.addAction(ThenCall().type, actionEditor<CallThenDialog, ThenCall>(registry.context()));
    registry.addAction(ThenMusic().type, actionEditor<MusicThenDialog, MusicStepThen>(registry.context()));
    registry.addAction(ThenRemote().type, actionEditor<RemoteThenDialog, ThenRemote>(registry.context()));
    registry.addAction(ThenVolume().type, actionEditor<MusicThenDialog, MusicStepThen>(registry.context()));
    registry.addAction(ThenSignal().type, actionEditor<ThenSignalDialog, ThenSignal>(registry.context()));
}
