/*
 * Keeps two separate tables from a kind's number to the function that opens its editor, so one
 * number can stand for a condition kind and for an unrelated action kind. Registrations fill the
 * tables first; an open call then looks up the record's own type and moves the whole call into the
 * function found.
 */
#include "ui/scenarios/program_editor_registry.h"

#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"

namespace mahal {

void ProgramEditorRegistry::addCondition(std::int64_t type, ConditionEditor editor) {
    conditions_[type] = std::move(editor);
}

void ProgramEditorRegistry::addAction(std::int64_t type, ActionEditor editor) { actions_[type] = std::move(editor); }

void ProgramEditorRegistry::removeCondition(std::int64_t type) { conditions_.erase(type); }

void ProgramEditorRegistry::removeAction(std::int64_t type) { actions_.erase(type); }

ProgramEditorRegistry::ConditionEditor ProgramEditorRegistry::conditionEditor(std::int64_t type) const {
    const auto it = conditions_.find(type);
    return it == conditions_.end() ? ConditionEditor() : it->second;
}

ProgramEditorRegistry::ActionEditor ProgramEditorRegistry::actionEditor(std::int64_t type) const {
    const auto it = actions_.find(type);
    return it == actions_.end() ? ActionEditor() : it->second;
}

bool ProgramEditorRegistry::openCondition(ConditionEditorCall call) const {
    if (!call.record) return false;
    auto it = conditions_.find(call.record->type);
    // A registered entry may still hold an empty function, and calling that would throw
    // std::bad_function_call, so it counts as no editor.
    if (it == conditions_.end() || !it->second) return false;
    it->second(std::move(call));
    return true;
}

bool ProgramEditorRegistry::openAction(ActionEditorCall call) const {
    if (!call.record) return false;
    auto it = actions_.find(call.record->type);
    if (it == actions_.end() || !it->second) return false;
    it->second(std::move(call));
    return true;
}

}  // namespace mahal
