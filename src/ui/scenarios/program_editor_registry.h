#pragma once
// The editors of a program's triggers, conditions and actions, by the kind's
// stored "type" number. Each kind's dialog registers its opener beside it,
// in a file "<name>_editors.cpp" under src/ui/scenarios/, with
// MAHAL_PROGRAM_EDITORS:
//
//     MAHAL_PROGRAM_EDITORS(time_conditions) {
//         registry.addCondition(3, [](ConditionEditorCall call) { ... });
//     }
//
// The build finds every "*_editors.cpp"; the shell makes its table over its
// context and calls each registration once on it (registerBuiltInProgramEditors).
// The editors open their dialogs with the table's context
// (registry.context()). The program editor and the selectors open a record
// through the table and never name a kind's dialog.
//
// An editor works on the record it is given and hands the same record to
// `done` once confirmed, after it has closed; closed any other way it calls
// nothing. What an editor chooses while opening (a first meter, a first
// module) reaches the record only on confirm.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace mahal {

class Building;
struct ShellContext;
class SmartScenario;
class SmartScenarioCondition;
class Then;

struct ConditionEditorCall {
    Building* building = nullptr;
    QWidget* owner = nullptr;                        // the dialog it opens over
    std::shared_ptr<SmartScenarioCondition> record{};  // the record to edit (a new one from the selector)
    bool trigger = false;                            // a trigger ("If") rather than a condition
    bool isNew = false;                              // made by the selector, not in a program yet
    std::function<void(std::shared_ptr<SmartScenarioCondition>)> done{};
};

struct ActionEditorCall {
    Building* building = nullptr;
    QWidget* owner = nullptr;
    std::shared_ptr<Then> record{};
    bool isNew = false;
    // The program the action belongs to, where there is one (its id names
    // music steps); may be null.
    std::shared_ptr<SmartScenario> program{};
    std::function<void(std::shared_ptr<Then>)> done{};
};

class ProgramEditorRegistry {
public:
    using ConditionEditor = std::function<void(ConditionEditorCall)>;
    using ActionEditor = std::function<void(ActionEditorCall)>;

    // Empty; the editors registered in it open their dialogs with context,
    // which outlives it.
    explicit ProgramEditorRegistry(ShellContext& context) : context_(context) {}
    ProgramEditorRegistry(const ProgramEditorRegistry&) = delete;
    ProgramEditorRegistry& operator=(const ProgramEditorRegistry&) = delete;

    // A later registration of the same type replaces the earlier one (tests
    // put stand-ins in place this way).
    void addCondition(std::int64_t type, ConditionEditor editor);
    void addAction(std::int64_t type, ActionEditor editor);
    void removeCondition(std::int64_t type);
    void removeAction(std::int64_t type);

    // The editor registered for a type (empty: none); tests put it back
    // after a stand-in.
    ConditionEditor conditionEditor(std::int64_t type) const;
    ActionEditor actionEditor(std::int64_t type) const;

    bool hasCondition(std::int64_t type) const { return conditions_.count(type) != 0; }
    bool hasAction(std::int64_t type) const { return actions_.count(type) != 0; }

    // Opens the editor of the record's kind; false (nothing opened, nothing
    // called) when the record is null or its kind has no editor.
    bool openCondition(ConditionEditorCall call) const;
    bool openAction(ActionEditorCall call) const;

    ShellContext& context() const { return context_; }

private:
    ShellContext& context_;
    std::map<std::int64_t, ConditionEditor> conditions_;
    std::map<std::int64_t, ActionEditor> actions_;
};

// Called once for every "*_editors.cpp" in the build (see above).
void registerBuiltInProgramEditors(ProgramEditorRegistry& registry);

}  // namespace mahal

// Written at file scope; the body sees namespace mahal and the table as
// "registry".
#define MAHAL_PROGRAM_EDITORS(name) \
    namespace mahal::program_editors { \
    void name(ProgramEditorRegistry& registry); \
    } \
    void mahal::program_editors::name(ProgramEditorRegistry& registry)
