#pragma once
// The dialogs that teach and change an air-conditioner remote.
//
// AddACRemoteDialog, the learning wizard: the user picks the mode and fan
// speed every code will carry, then presses on the real remote the off
// key, the on key (also the code for 16 degrees) and one key per degree up
// to 32. The done icon (from the temperature step on) stops learning and
// stores the remote; saved early it keeps the degrees taught so far.
//
// AddACRemoteButtonDialog, one preset (1 to 8) of a taught remote: mode,
// fan speed and temperature, then the off key and the on key, whose code
// becomes the preset (replacing one of the same number); the done icon
// stores the remote.
//
// Both keep the board learning while open. However they close (the close
// button, a tap outside, Escape, their owner going) learning is switched
// off and the item's capture slot is freed; what was written into the
// remote stays in memory, stored only by the done icon.
//
// ACEditDialog renames the remote and moves it to another region of the
// building; only its done icon stores the change.
#include "core/json_fwd.h"
#include "model/items/universal_remote/ur_remote.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace mahal {

class ACLCDView;
class BusyIndicator;
class Building;
struct ShellContext;
class UniversalRemote;
class UserMessages;

using RemoteSaved = std::function<void(std::shared_ptr<URRemote>)>;

// What the two learning dialogs share: the board learning while open, the
// capture slot, and switching both off once, however the dialog closes.
class ACLearningDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ~ACLearningDialog() override;

    // min(width, 300) × min(height, 800).
    static QSize dialogSize(QSize window);

    QLabel* prompt() const { return prompt_; }
    ACLCDView* display() const { return display_; }
    // The step's mode or fan-speed buttons, in their order.
    const std::vector<QPushButton*>& choices() const { return choices_; }
    QPushButton* doneButton() const { return done_; }

protected:
    ACLearningDialog(UserMessages& messages, const QString& title, UniversalRemote& item,
                     std::shared_ptr<URRemote> remote, Building& building);
    // Installs handler as the item's capture callback, held with the dialog.
    void listen();
    virtual void capture(const Json& map, const std::vector<std::int64_t>& code) = 0;
    // Learning off (once) and the capture slot freed.
    void finish();
    // Learning off, the remote stored, then the dialog closed.
    void saveAndClose(RemoteSaved saved);

    // Pieces of the steps' screens, on a new body.
    QWidget* newBody();
    void addPrompt(const QString& text);
    void addModeChoices(std::function<void(std::int64_t mode)> chosen);
    void addFanChoices(std::function<void(std::int64_t fan)> chosen);
    void addDisplay(std::int64_t fan, std::int64_t mode, std::int64_t temp, bool off);
    QPushButton* addButton(const QString& text, const char* name);
    void addDoneText();
    void setDone(bool shown, std::function<void()> onDone);

    UserMessages& messages_;
    QPointer<UniversalRemote> item_;
    std::shared_ptr<URRemote> remote_;
    Building* building_;
    QWidget* body_ = nullptr;
    QLabel* prompt_ = nullptr;
    ACLCDView* display_ = nullptr;
    std::vector<QPushButton*> choices_;
    QPushButton* done_ = nullptr;

private:
    bool finished_ = false;
};

class AddACRemoteDialog : public ACLearningDialog {
    Q_OBJECT
public:
    AddACRemoteDialog(UserMessages& messages, UniversalRemote& item, std::shared_ptr<URRemote> remote,
                      Building& building, RemoteSaved saved = nullptr);

    LearnSteps step() const { return step_; }
    std::int64_t temp() const { return temp_; }
    bool waiting() const { return waiting_; }
    BusyIndicator* spinner() const { return spinner_; }

protected:
    void capture(const Json& map, const std::vector<std::int64_t>& code) override;

private:
    void rebuild();

    RemoteSaved saved_;
    LearnSteps step_ = LearnSteps::ModeSelect;
    std::int64_t temp_ = 17;
    bool waiting_ = false;
    BusyIndicator* spinner_ = nullptr;
};

class AddACRemoteButtonDialog : public ACLearningDialog {
    Q_OBJECT
public:
    AddACRemoteButtonDialog(UserMessages& messages, int number, UniversalRemote& item,
                            std::shared_ptr<URRemote> remote, Building& building, RemoteSaved saved = nullptr);

    ButtonLearnSteps step() const { return step_; }
    std::int64_t temp() const { return temp_; }
    const ACButton& button() const { return button_; }
    QPushButton* minusButton() const { return minus_; }
    QPushButton* plusButton() const { return plus_; }
    QLabel* tempLabel() const { return tempLabel_; }
    QPushButton* nextButton() const { return next_; }

protected:
    void capture(const Json& map, const std::vector<std::int64_t>& code) override;

private:
    void rebuild();

    int number_;
    RemoteSaved saved_;
    ButtonLearnSteps step_ = ButtonLearnSteps::ModeSelect;
    std::int64_t temp_ = 16;
    ACButton button_;
    QPushButton* minus_ = nullptr;
    QPushButton* plus_ = nullptr;
    QLabel* tempLabel_ = nullptr;
    QPushButton* next_ = nullptr;
};

class ACEditDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ACEditDialog(UniversalRemote* item, std::shared_ptr<URRemote> remote, Building& building);

    // min(width, 300) × min(height, 500).
    static QSize dialogSize(QSize window);

    QPushButton* nameButton() const { return name_; }
    QPushButton* regionButton() const { return region_; }
    QPushButton* doneButton() const { return done_; }

private:
    void rebuild();
    // The building whose regions the remote may move to: the item's, else
    // the one given.
    Building& regionsBuilding() const;

    QPointer<UniversalRemote> item_;
    std::shared_ptr<URRemote> remote_;
    Building* building_;
    QWidget* body_ = nullptr;
    QPushButton* name_ = nullptr;
    QPushButton* region_ = nullptr;
    QPushButton* done_ = nullptr;
};

// A new air conditioner on transmitter: its name, then the wizard; saved
// gets the stored remote. None for a guest of ctx's session.
void createACRemote(ShellContext& ctx, UniversalRemote& transmitter, Building& building, QWidget* owner,
                    RemoteSaved saved);

}  // namespace mahal
