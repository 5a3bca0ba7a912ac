#pragma once
// The alarm panel in a program: SecurityConditionDialog (the panel armed,
// disarmed or sounding) and SecurityThenDialog (arm, disarm or sound it).
// One screen with two sets of texts: the panel line (only with several
// panels), three radio rows and Done, which asks for the chosen panel's
// security password first. The choices stay in the dialog: only a right
// password writes "mode" and "id" and hands the record on; any other way
// out leaves the record as it was.
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/conditions/security_condition.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>
#include <functional>
#include <memory>

class QRadioButton;

namespace mahal {

class Building;
class Security;
class SmartScenarioCondition;
class Then;
struct ShellContext;
struct Tr;

class SecurityChoiceDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // min(0.9 × window width, 400) × min(0.9 × window height, 300).
    static QSize dialogSize(QSize window);

    std::shared_ptr<Security> selectedSecurity() const { return selected_.lock(); }
    int chosenMode() const { return mode_; }  // 1 to 3
    QPushButton* panelButton() const { return panelButton_; }  // null with one panel
    const QList<QRadioButton*>& radios() const { return radios_; }
    QPushButton* doneButton() const { return done_; }

    void choosePanel(const std::shared_ptr<Security>& panel);

protected:
    struct Texts {
        const Tr* title;
        const Tr* modes[3];
    };
    // storedId and storedMode: the record's; apply writes the choice and
    // saves.
    SecurityChoiceDialog(ShellContext& ctx, const Texts& texts, std::int64_t storedId, std::int64_t storedMode,
                         Building& building, std::function<void(std::int64_t id, std::int64_t mode)> apply);

private:
    Building* building() const;
    void askPassword();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::weak_ptr<Security> selected_;
    int mode_ = 1;
    std::function<void(std::int64_t, std::int64_t)> apply_;
    QPushButton* panelButton_ = nullptr;
    QList<QRadioButton*> radios_;
    QPushButton* done_ = nullptr;
};

class SecurityConditionDialog : public SecurityChoiceDialog {
    Q_OBJECT
public:
    SecurityConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                            std::function<void(std::shared_ptr<SmartScenarioCondition>)> onSave, Building& building,
                            bool trigger = false);
    SecurityConditionMode selectedMode() const { return SecurityConditionMode(chosenMode() - 1); }
};

class SecurityThenDialog : public SecurityChoiceDialog {
    Q_OBJECT
public:
    SecurityThenDialog(ShellContext& ctx, std::shared_ptr<Then> record,
                       std::function<void(std::shared_ptr<Then>)> onSave, Building& building);
    SecurityThenMode selectedMode() const { return SecurityThenMode(chosenMode() - 1); }
};

}  // namespace mahal
