#pragma once
// The base of the editors of a program's triggers and conditions, and the
// pieces they share.
//
// An editor edits the record it is given: each control writes into the
// record at once, and the frame's close button leaves those writes in
// place. What the editor chooses by itself while opening (a first meter, a
// first thermostat, a time condition made a range) stays in the editor and
// reaches the record only on Done, so opening an existing record and
// closing it changes nothing. Done closes the editor, then hands the same
// record to onSave.
//
// The building is looked up by id each time (a synchronisation may replace
// it); items are held weakly.
#include "model/item_types.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace mahal {

class Building;
class FitLabel;
class Item;
class KSTimeCondition;
class SmartScenarioCondition;
class ToggleSwitch;
struct ShellContext;
struct Tr;

class ConditionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    using OnSave = std::function<void(std::shared_ptr<SmartScenarioCondition>)>;

    const std::shared_ptr<SmartScenarioCondition>& record() const { return record_; }
    bool trigger() const { return trigger_; }
    // The building, or null once it has gone.
    Building* building() const;
    // The shell's parts the editor works with.
    ShellContext& context() const { return ctx_; }
    // Null where the editor has none (or not now).
    QPushButton* doneButton() const { return done_; }

    // The building's items that pass, in the building's order.
    static std::vector<std::shared_ptr<Item>> itemsWhere(const Building* building,
                                                         const std::function<bool(const Item&)>& pass);

protected:
    ConditionDialog(ShellContext& ctx, Options options, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                    Building& building, bool trigger);

    // The check-mark button in the left bar; a press runs confirm().
    QPushButton* addDoneButton();
    // What Done does; the base saves.
    virtual void confirm() { save(); }
    // Closes the editor, then hands the record to onSave.
    void save();

    // A fresh box for the content under the fixed part (the old one goes),
    // with a column on it.
    QVBoxLayout* freshBody(const QMargins& margins);
    QWidget* body() const { return body_; }
    // A text button in the left bar opening a picker of items, labelled by
    // their titles; chosen() runs with the picked one.
    QPushButton* addItemPickerButton(const QString& shown, const Tr& pickerTitle,
                                     std::vector<std::shared_ptr<Item>> items,
                                     std::function<void(const std::shared_ptr<Item>&)> chosen);
    // addItemPickerButton over the building's items of a kind, for the
    // meter *meterId names (the building's first when it is 0; kept in
    // *meterId until Done). A pick sets *meterId, hands the id to write and
    // runs then.
    QPushButton* addMeterPicker(ItemTypes kind, std::int64_t* meterId, const Tr& pickerTitle,
                                std::function<void(std::int64_t)> write, std::function<void()> then);
    // A centred note that nothing can be chosen.
    QLabel* nothingLabel(QWidget* parent);

private:
    ShellContext& ctx_;
    std::shared_ptr<SmartScenarioCondition> record_;
    OnSave onSave_;
    std::int64_t buildingId_;
    Building* given_;
    bool trigger_;
    QPushButton* done_ = nullptr;
    QWidget* body_ = nullptr;
};

// The row that sets a record's "ksTime": a check box, ticked while it is
// set, and its sentence. A press clears a set time, or else asks for one on
// the duration picker (minutes, seconds and milliseconds). Disabled, it
// does not react. changed() runs after each write.
class NotChangeInCertainTimeWidget : public QPushButton {
    Q_OBJECT
public:
    NotChangeInCertainTimeWidget(std::shared_ptr<SmartScenarioCondition> record, bool enabled,
                                 std::function<void()> changed, QWidget* parent);

    QCheckBox* checkBox() const { return box_; }
    QLabel* text() const { return text_; }
    // The row's sentence for a time (0: the generic one), one space at its end.
    static QString sentence(std::int64_t ksTimeMs);

private:
    void pressed();

    std::shared_ptr<SmartScenarioCondition> record_;
    KSTimeCondition* ks_;
    bool enabled_;
    std::function<void()> changed_;
    QCheckBox* box_;
    QLabel* text_;
};

// A tile of an item: a dark button 50 high holding a check box, an
// optional shared dot, the name and an optional switch.
struct ConditionTile {
    QPushButton* button = nullptr;
    QCheckBox* box = nullptr;
    FitLabel* name = nullptr;
    ToggleSwitch* toggle = nullptr;  // null without one
    QWidget* dot = nullptr;          // null without one
};
ConditionTile conditionTile(QWidget* parent, const QString& name, bool ticked, bool withDot, bool withSwitch);

// A row of toggle buttons, the selected ones checked; pressed(i) runs on a
// press of button i.
QList<QPushButton*> toggleButtons(QWidget* parent, const QStringList& texts, const QList<bool>& selected,
                                  int radius, std::function<void(int)> pressed);

}  // namespace mahal
