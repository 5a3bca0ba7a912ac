// The editors of the triggers and conditions, and of the alarm-panel
// action, by stored kind. The time, item, thermostat, multimeter, fire
// detector and level meter editors are told whether the record is a
// trigger; the others always edit it as a condition would.
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "ui/scenarios/conditions/item_condition_dialogs.h"
#include "ui/scenarios/conditions/meter_condition_dialogs.h"
#include "ui/scenarios/conditions/security_condition_dialogs.h"
#include "ui/scenarios/conditions/thermostat_remote_condition_dialogs.h"
#include "ui/scenarios/conditions/time_condition_dialogs.h"
#include "ui/scenarios/program_editor_registry.h"

namespace mahal {
namespace {

// Makes the function the registry is given for the dialog class D; a call opens a D on the record
// it brings. The function holds ctx by reference, so the context must outlive it, while
// passesTrigger is copied.
template <class D>
ProgramEditorRegistry::ConditionEditor conditionEditor(ShellContext& ctx, bool passesTrigger) {
    return [&ctx, passesTrigger](ConditionEditorCall call) {
        // The building is dereferenced below and the record is what D edits, so without either of
        // them nothing opens and call.done is not run.
        if (!call.building || !call.record) return;
        // D is told true only when both flags are set; with passesTrigger false even a trigger's
        // record opens with trigger false.
        openDialog<D>(call.owner, ctx, call.record, call.done, *call.building, passesTrigger && call.trigger);
    };
}

}  // namespace
}  // namespace mahal

// A kind must be paired with the editor that knows its record's class: LuxConditionDialog, for
// one, builds no content when the record is not a LuxCondition.
MAHAL_PROGRAM_EDITORS(condition) {
    registry.addCondition(1, conditionEditor<TimeConditionDialog>(registry.context(), true));
    registry.addCondition(2, conditionEditor<TimeConditionDialog>(registry.context(), true));
    registry.addCondition(3, conditionEditor<SensorConditionDialog>(registry.context(), false));
    registry.addCondition(4, conditionEditor<SensorConditionDialog>(registry.context(), false));
    registry.addCondition(5, conditionEditor<KeyConditionDialog>(registry.context(), false));
    registry.addCondition(6, conditionEditor<SecurityConditionDialog>(registry.context(), false));
    registry.addCondition(7, conditionEditor<ItemConditionDialog>(registry.context(), true));
    registry.addCondition(8, conditionEditor<RemoteConditionDialog>(registry.context(), false));
    registry.addCondition(9, conditionEditor<InputConditionDialog>(registry.context(), false));
    registry.addCondition(10, conditionEditor<ThermostatConditionDialog>(registry.context(), true));
    registry.addCondition(11, conditionEditor<ThermostatConditionDialog>(registry.context(), true));
    registry.addCondition(12, conditionEditor<LuxConditionDialog>(registry.context(), false));
    registry.addCondition(13, conditionEditor<MultiMeterConditionDialog>(registry.context(), true));
    registry.addCondition(14, conditionEditor<FireDetectorConditionDialog>(registry.context(), true));
    registry.addCondition(15, conditionEditor<LevelMeterConditionDialog>(registry.context(), true));
    // Actions are registered apart from conditions, so action 3 and condition 3 are different
    // kinds. The capture binds ctx to the context itself, so the function does not depend on
    // registry afterwards.
    registry.addAction(3, [&ctx = registry.context()](ActionEditorCall call) {
        if (!call.building || !call.record) return;
        openDialog<SecurityThenDialog>(call.owner, ctx, call.record, call.done, *call.building);
    });
}
