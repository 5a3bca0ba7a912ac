#pragma once
// ThermostatConditionDialog: a thermostat's temperature or humidity less
// than, more than or (a condition only) between values, on endless rollers
// of whole numbers and tenths. It opens on the record's thermostat (else
// the building's first), the record's kind where the thermostat measures it
// (else its first kind) and the record's comparison where offered (else
// "less than"); Done writes what it shows.
//
// RemoteConditionDialog: the press of a handheld remote's key. Without a
// code in the record it puts every universal remote of the building into
// learning; the first code a board captures fills the record and ends
// learning there. However the dialog closes, every board still learning is
// told to stop and the capture slots are emptied, so a later capture
// changes nothing.
#include "ui/scenarios/conditions/condition_dialog.h"

#include <set>

class QLabel;

namespace mahal {

class ChoiceRoller;
class Thermostat;
class UniversalRemote;
class URRemote;

class ThermostatConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    ThermostatConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                              Building& building, bool trigger);
    // min(0.9 × window width, 500) × min(0.9 × window height, 300).
    static QSize dialogSize(QSize window);

    // A value as its rollers show it: the whole part (toward zero) and the
    // tenths (0 to 9); and the value a roller move makes of them, keeping
    // the sign of a negative value.
    static std::pair<int, int> split(double value);
    static double compose(int whole, int tenths, bool negative);

    std::shared_ptr<Thermostat> selectedThermostat() const { return selected_.lock(); }
    std::int64_t thermostatId() const { return thermostatId_; }
    std::int64_t kind() const { return kind_; }
    std::int64_t compare() const { return compare_; }
    const QList<QPushButton*>& kindToggles() const { return toggles_; }
    QPushButton* thermostatButton() const { return picker_; }
    ChoiceRoller* comparisonRoller() const { return comparison_; }
    ChoiceRoller* wholeRoller(int value) const { return value == 2 ? whole2_ : whole1_; }
    ChoiceRoller* tenthsRoller(int value) const { return value == 2 ? tenths2_ : tenths1_; }
    QLabel* kindLabel() const { return kindLabel_; }
    QLabel* andLabel() const { return and_; }
    NotChangeInCertainTimeWidget* notChangeRow() const { return notChange_; }

    void chooseThermostat(const std::shared_ptr<Thermostat>& thermostat);

private:
    void confirm() override;
    void alignKind();
    void rebuild();
    double& value(int which) const;
    int wholeFrom() const;

    std::weak_ptr<Thermostat> selected_;
    std::int64_t thermostatId_ = 0;
    std::int64_t kind_ = 10;
    std::int64_t compare_ = 1;
    QList<std::int64_t> kinds_;  // what the thermostat measures
    QList<QPushButton*> toggles_;
    QPushButton* picker_ = nullptr;
    ChoiceRoller* comparison_ = nullptr;
    ChoiceRoller *whole1_ = nullptr, *tenths1_ = nullptr, *whole2_ = nullptr, *tenths2_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QLabel* and_ = nullptr;
    NotChangeInCertainTimeWidget* notChange_ = nullptr;
};

class RemoteConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    RemoteConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                          Building& building, bool trigger = false);
    ~RemoteConditionDialog() override;
    // min(0.5 × window width, 400) × min(0.8 × window height, 300).
    static QSize dialogSize(QSize window);

    bool waiting() const { return waiting_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* removeButton() const { return remove_; }  // null while waiting
    QLabel* statusLabel() const { return status_; }
    // The boards told to learn and not yet to stop, by item id.
    const std::set<std::int64_t>& learning() const { return learning_; }

    void changeSetLearn(bool enable);

private:
    void capture(std::int64_t itemId, const std::vector<std::int64_t>& code);
    // Ends learning on every board still at it and empties the slots.
    void finish();
    void rebuild();
    std::vector<UniversalRemote*> remotes() const;

    std::unique_ptr<URRemote> urRemote_;
    std::vector<std::int64_t> remoteIds_;
    std::set<std::int64_t> learning_;
    bool waiting_ = false;
    bool finished_ = false;
    QPushButton* ok_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace mahal
