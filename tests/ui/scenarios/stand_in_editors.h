#pragma once
// Stand-ins for the kinds' editors of a program's triggers, conditions and
// actions while a test runs: each opens a question over its owner (the
// editor's place in the dialog stack) and, confirmed, changes the record a
// little (an action's delay set to 1 s) and reports it `reports` times; the
// editor registered before comes back when the stand-ins go.
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/scenarios/program_editor_registry.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mahal::test {

class StandInEditors {
public:
    StandInEditors(std::vector<std::int64_t> conditions, std::vector<std::int64_t> actions, int reports = 1)
        : conditionTypes_(std::move(conditions)), actionTypes_(std::move(actions)) {
        ProgramEditorRegistry& r = *test::shell().programEditors;
        for (std::int64_t type : conditionTypes_) {
            keptConditions_.push_back(r.conditionEditor(type));
            r.addCondition(type, [this, reports](ConditionEditorCall call) {
                conditionCalls.push_back(call);
                openDialog<ConfirmationDialog>(call.owner, QStringLiteral("stand-in"), [call, reports](bool ok) {
                    if (!ok) return;
                    for (int i = 0; i < reports; ++i) call.done(call.record);
                });
            });
        }
        for (std::int64_t type : actionTypes_) {
            keptActions_.push_back(r.actionEditor(type));
            r.addAction(type, [this, reports](ActionEditorCall call) {
                actionCalls.push_back(call);
                openDialog<ConfirmationDialog>(call.owner, QStringLiteral("stand-in"), [call, reports](bool ok) {
                    if (!ok) return;
                    call.record->delay = 1000;
                    for (int i = 0; i < reports; ++i) call.done(call.record);
                });
            });
        }
    }
    ~StandInEditors() {
        ProgramEditorRegistry& r = *test::shell().programEditors;
        for (std::size_t i = 0; i < conditionTypes_.size(); ++i) {
            if (keptConditions_[i]) r.addCondition(conditionTypes_[i], keptConditions_[i]);
            else r.removeCondition(conditionTypes_[i]);
        }
        for (std::size_t i = 0; i < actionTypes_.size(); ++i) {
            if (keptActions_[i]) r.addAction(actionTypes_[i], keptActions_[i]);
            else r.removeAction(actionTypes_[i]);
        }
    }
    StandInEditors(const StandInEditors&) = delete;
    StandInEditors& operator=(const StandInEditors&) = delete;

    std::vector<ConditionEditorCall> conditionCalls;
    std::vector<ActionEditorCall> actionCalls;

private:
    std::vector<std::int64_t> conditionTypes_, actionTypes_;
    std::vector<ProgramEditorRegistry::ConditionEditor> keptConditions_;
    std::vector<ProgramEditorRegistry::ActionEditor> keptActions_;
};

}  // namespace mahal::test
