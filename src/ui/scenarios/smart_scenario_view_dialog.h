#pragma once
// One program, its file read from the main board: its run state's line,
// then four sections of entries: when it repeats, what starts it ("If"),
// what must also hold ("Conditions") and what it does ("Then", each action
// after its delay). It opens to be read, with the program's switch (which
// changes with the board's answer) and the edit sign. Editing works on the
// listed record itself: rename, the repeat rule, each entry opened in its
// kind's editor or deleted (after a question), an action's delay set (at
// most 2 hours) or cleared, and the three add buttons (a kind's picker,
// then its editor; the record joins its section on the editor's confirm).
// Done saves the program on the main board and closes once the board has
// the file; the close sign reads the board's file again over the record
// and stays open. Closed any other way while editing, the edits stay in
// the record only, which is then marked as no longer the board's file, so
// whatever uses it next reads the file again.
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace mahal {

class Building;
class ItemLookup;
class KnxDevice;
class SmartScenario;
class SmartScenarioCondition;
class Then;
class ToggleSwitch;
class WeekView;
struct ShellContext;

class SmartScenarioViewDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    SmartScenarioViewDialog(ShellContext& ctx, std::shared_ptr<SmartScenario> program, Building& building);

    // min(window width, 450) × min(window height, 800).
    static QSize dialogSize(QSize window);

    // Builds the header and the sections again from the record.
    void rebuild();
    // The same from the event loop, once however often it is asked before.
    void rebuildSoon();
    bool isEditing() const { return editing_; }
    const std::shared_ptr<SmartScenario>& program() const { return program_; }

    // The header.
    ToggleSwitch* activeSwitch() const { return switch_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* discardButton() const { return discard_; }
    QPushButton* saveButton() const { return save_; }
    // The content.
    QLabel* statusLine() const { return status_; }
    QLabel* dayRuleText() const { return dayRule_; }  // null while the rule is week days
    WeekView* dayRuleWeek() const { return dayRuleWeek_; }  // null unless it is
    QLabel* inDayText() const { return inDay_; }
    QPushButton* repeatEditButton() const { return repeatEdit_; }

    enum class Section { Triggers, Conditions, Actions };
    // An entry of a section (in list order), its text, and its buttons
    // (null when not shown).
    struct Entry {
        QPushButton* body = nullptr;
        QLabel* text = nullptr;
        QPushButton* timerOff = nullptr;
        QPushButton* timer = nullptr;
        QPushButton* remove = nullptr;
    };
    const std::vector<Entry>& entries(Section section) const;
    QPushButton* addButton(Section section) const;

private:
    Building* building() const;
    KnxDevice* board() const;
    void setEditing(bool editing);
    void fill();
    QWidget* sectionCard(const QString& caption, const QColor& colour, QVBoxLayout*& entries, const QString& name);
    Entry conditionEntry(const std::shared_ptr<SmartScenarioCondition>& condition, bool trigger,
                         const ItemLookup* lookup, QWidget* parent);
    Entry actionEntry(const std::shared_ptr<Then>& action, QWidget* parent);
    // An entry's button with its picture and sentence, laid out in the row
    // given back for the entry's own buttons.
    QHBoxLayout* entryRow(Entry& e, const QString& name, const QString& style, const char* icon,
                          const QString& sentence, QWidget* parent);
    QPushButton* addButtonFor(Section section, const QString& caption, QWidget* parent);
    void openCondition(const std::shared_ptr<SmartScenarioCondition>& condition, bool trigger);
    void openAction(const std::shared_ptr<Then>& action);
    void addCondition(bool trigger);
    void addAction();
    void pickDelay(const std::shared_ptr<Then>& action);
    template <class T>
    void askRemove(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& entry);
    void toggle();
    void renameProgram();
    void saveProgram();
    void discard();
    void stateChanged(const QString& id, std::int64_t active);
    void listChanged();

    ShellContext& ctx_;
    std::shared_ptr<SmartScenario> program_;
    std::int64_t buildingId_;
    bool editing_ = false;
    bool rebuildQueued_ = false;
    ToggleSwitch* switch_;
    QPushButton* edit_;
    QPushButton* rename_;
    QPushButton* discard_;
    QPushButton* save_;
    QWidget* body_;
    QVBoxLayout* column_;
    QLabel* status_ = nullptr;
    QLabel* dayRule_ = nullptr;
    WeekView* dayRuleWeek_ = nullptr;
    QLabel* inDay_ = nullptr;
    QPushButton* repeatEdit_ = nullptr;
    std::vector<Entry> triggers_, conditions_, actions_;
    QPushButton* addTrigger_ = nullptr;
    QPushButton* addCondition_ = nullptr;
    QPushButton* addAction_ = nullptr;
};

// Puts the program screens in ctx's table for the programs list: the editor
// as what opens a program, and the add chain's trigger, action and repeat
// steps (each only where none is there).
void installProgramScreens(ShellContext& ctx);

}  // namespace mahal
