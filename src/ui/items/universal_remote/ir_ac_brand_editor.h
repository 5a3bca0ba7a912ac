#pragma once
// The air-conditioner codes of a brand frame, taught from the real remote.
//
// IRACBrandEditor works on the frame's button list itself (the tester's):
// the off code ("Power", captured after a press on the wide button, its
// delete sign asks first), and per swing tab the four modes' cards with
// their four fan speeds, each green while the combination has codes and
// grey without; a tap opens the learner for it, a long press deletes its
// codes after a question. "Save" sends the changes against the list as it
// was on opening (inserted, updated and deleted buttons, matched by name)
// and, once taken, closes and tells the tester, which reloads; a save not
// taken leaves the editor open.
//
// The board learns (infrared, deep learning) while the editor is open, and
// stops however it closes; after that a capture reaches nothing.
//
// IRACBrandLearner learns one combination: after "Start" every capture is
// one degree's code, from 16 up to 32 (16 alone in fan mode); a code whose
// text is longer than kIRACLearnTextLimit pauses on an error dialog and is
// learned again at the same degree. "Start again" forgets what it learned;
// "Save" hands the codes to the editor, which replaces the combination's
// codes with them. The learner takes the item's captures while it is open
// and gives them back to the editor however it closes.
#include "core/json.h"
#include "model/items/universal_remote/ac_remote.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace mahal {

class ACLCDView;
class UniversalRemote;

inline constexpr int kIRACLearnTextLimit = 512;
// The modes and fan speeds the editor offers, in order.
inline constexpr ACMode kIRACModes[] = {ACMode::cool, ACMode::dry, ACMode::fan, ACMode::heat};
inline constexpr ACFan kIRACFans[] = {ACFan::auto_, ACFan::one, ACFan::two, ACFan::three};

class IRACBrandEditor : public BaseDialogStructure {
    Q_OBJECT
public:
    // The buttons are saved with account.
    IRACBrandEditor(const AccountClient& account, std::int64_t frameId, std::shared_ptr<Json> buttons,
                    UniversalRemote& item, std::function<void()> saved);
    ~IRACBrandEditor() override;

    // min(0.9 × width, 500) × min(0.9 × height, 800).
    static QSize dialogSize(QSize window);

    const Json& loaded() const { return loaded_; }
    const std::shared_ptr<Json>& working() const { return working_; }
    int tab() const { return tab_; }
    bool waitingForPower() const { return waitingPower_; }
    bool saving() const { return saving_; }
    bool hasPower() const;
    bool codeExists(bool swing, ACMode mode, ACFan fan) const;
    // The body a save sends now.
    Json saveBody() const;

    QPushButton* saveButton() const { return save_; }
    QPushButton* powerButton() const { return power_; }
    QPushButton* powerDeleteButton() const { return powerDelete_; }  // with a "Power" code only
    QWidget* powerSpinner() const { return powerSpinner_; }
    QLabel* powerCheck() const { return powerCheck_; }
    QPushButton* tabButton(int tab) const { return tabs_[tab]; }
    // The shown tab's fan-speed button of a mode.
    QPushButton* fanButton(ACMode mode, ACFan fan) const;

    void selectTab(int tab);
    void save();
    // Makes the editor's handler the item's captured-code callback.
    void remoteCapturer();

private:
    void rebuild();
    void capture(const std::vector<std::int64_t>& code);
    void openLearner(ACMode mode, ACFan fan);
    void askDelete(ACMode mode, ACFan fan);
    void removeCombination(bool swing, ACMode mode, ACFan fan);
    void finish();

    AccountClient account_;
    std::int64_t frameId_;
    std::shared_ptr<Json> working_;
    Json loaded_;
    QPointer<UniversalRemote> item_;
    std::function<void()> saved_;
    int tab_ = 0;
    bool waitingPower_ = false;
    bool saving_ = false;
    bool finished_ = false;
    QWidget* body_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* power_ = nullptr;
    QPushButton* powerDelete_ = nullptr;
    QWidget* powerSpinner_ = nullptr;
    QLabel* powerCheck_ = nullptr;
    QPushButton* tabs_[2] = {nullptr, nullptr};
    std::map<std::pair<int, int>, QPushButton*> fans_;
};

class IRACBrandLearner : public BaseDialogStructure {
    Q_OBJECT
public:
    IRACBrandLearner(bool swing, ACFan fan, ACMode mode, UniversalRemote& item,
                     std::function<void(const Json& learned)> done);

    // min(width, 300) × min(height, 800).
    static QSize dialogSize(QSize window);

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    bool paused() const { return paused_; }
    std::int64_t temperature() const { return temp_; }
    const Json& learned() const { return learned_; }
    // The highest degree the mode learns: 32, or 16 without a set temperature.
    std::int64_t lastTemperature() const;

    QLabel* modeLine() const { return modeLine_; }
    QLabel* fanLine() const { return fanLine_; }
    QLabel* instruction() const { return instruction_; }
    ACLCDView* display() const { return display_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* restartButton() const { return restart_; }
    QLabel* finishedLabel() const { return finishedLabel_; }
    QWidget* spinner() const { return spinner_; }
    QPushButton* saveButton() const { return save_; }

    void capture(const std::vector<std::int64_t>& code);

private:
    void rebuild();

    bool swing_;
    ACFan fan_;
    ACMode mode_;
    QPointer<UniversalRemote> item_;
    std::function<void(const Json&)> done_;
    bool started_ = false;
    bool finished_ = false;
    bool paused_ = false;
    std::int64_t temp_ = kACMinTemp;
    Json learned_ = Json::array();
    QWidget* body_ = nullptr;
    QLabel* modeLine_ = nullptr;
    QLabel* fanLine_ = nullptr;
    QLabel* instruction_ = nullptr;
    ACLCDView* display_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* restart_ = nullptr;
    QLabel* finishedLabel_ = nullptr;
    QWidget* spinner_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace mahal
