#pragma once
// The time trigger's and condition's editors. TimeConditionDialog shows
// the two sections ("from", "to") as buttons and the range switch, which
// only a trigger may turn (a condition is always a range: it opens on and
// is made one on Done). TimeConditionPickerDialog edits one section: a
// clock time on minute and hour rollers, or a special time (needing the
// building's location) with its offset before or after it. The picker
// writes the section's kind, clock minutes and special time at once; the
// offset on its Done.
#include "ui/scenarios/conditions/condition_dialog.h"

namespace mahal {

class ChoiceRoller;
class NumberWheel;
class TimeCondition;
class ToggleSwitch;

class TimeConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    TimeConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                        Building& building, bool trigger);
    // min(0.9 × window width, 500) × min(0.9 × window height, 200).
    static QSize dialogSize(QSize window);

    bool range() const { return range_; }
    QPushButton* section1Button() const { return section1_; }
    QPushButton* section2Button() const { return section2_; }
    ToggleSwitch* rangeSwitch() const { return switch_; }

private:
    void confirm() override;
    void rebuild();

    bool range_;
    QPushButton* section1_ = nullptr;
    QPushButton* section2_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
};

class TimeConditionPickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    TimeConditionPickerDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, Building& building,
                              int section, std::function<void()> onChanged, bool trigger = false);
    // min(0.9 × window width, 500) × min(0.9 × window height, 400).
    static QSize dialogSize(QSize window);

    int offsetKind() const { return offsetKind_; }
    int offsetMinutes() const { return offsetMinutes_; }
    const QList<QPushButton*>& kindToggles() const { return toggles_; }
    NumberWheel* minuteWheel() const { return minute_; }
    NumberWheel* hourWheel() const { return hour_; }
    NumberWheel* offsetWheel() const { return offset_; }  // null at the special time itself
    ChoiceRoller* wordRoller() const { return words_; }
    ChoiceRoller* nameRoller() const { return names_; }
    QPushButton* doneButton() const { return done_; }

    void pressKind(int button);

private:
    TimeCondition& record() const;
    std::int64_t& minutes() const;
    std::int64_t& kind() const;
    std::int64_t& special() const;
    void done();
    void rebuild();

    std::shared_ptr<SmartScenarioCondition> holder_;
    ShellContext& ctx_;
    std::int64_t buildingId_;
    Building* given_;
    int section_;
    std::function<void()> onChanged_;
    int offsetKind_ = 0;
    int offsetMinutes_ = 0;
    QWidget* body_ = nullptr;
    QList<QPushButton*> toggles_;
    NumberWheel* minute_ = nullptr;
    NumberWheel* hour_ = nullptr;
    NumberWheel* offset_ = nullptr;
    ChoiceRoller* words_ = nullptr;
    ChoiceRoller* names_ = nullptr;
    QPushButton* done_ = nullptr;
};

}  // namespace mahal
