#pragma once
// The editors of the GSM module's actions: a call (CallThenDialog) and an
// SMS (SmsThenDialog), each to one building user who is not a guest or to
// a typed number, through one of the building's GSM modules; a call may
// play a recording of the voice recorder on the module's board.
//
// Opening a call picks the building's first GSM module when the action
// names none, then the first recorder on the module's board (none: the
// recording is cleared), and asks every recorder of the building for its
// state so that its recordings are up to date when its picker opens. All
// of it reaches the action on Done only (see action_dialog.h).
#include "model/scenarios/actions/then_messages.h"
#include "ui/scenarios/actions/action_dialog.h"

class QPlainTextEdit;

namespace mahal {

class Gsm;
class Item;
class User;
class VoiceRecorder;

class CallThenDialog : public ActionDialog {
    Q_OBJECT
public:
    CallThenDialog(ShellContext& ctx, std::shared_ptr<ThenCall> action, const Building& building, ActionSaved done);

    // min(0.9 × width, 350) × min(0.9 × height, 280, or 380 with a recorder).
    static QSize dialogSize(QSize window, bool withRecorder);

    // What Done will write.
    const ThenCall& working() const { return work_; }
    // The action's module, and the first recorder on its board.
    Gsm* sim() const;
    VoiceRecorder* recorder() const;
    bool hasRecorder() const { return recorder() != nullptr; }

    QPushButton* userModeButton() const { return userMode_; }
    QPushButton* numberModeButton() const { return numberMode_; }
    const ChoiceRow& userRow() const { return user_; }
    PhoneNumberField* numberRow() const { return number_; }
    const ChoiceRow& simRow() const { return sim_; }
    const ChoiceRow& recordingRow() const { return recording_; }
    QPushButton* doneButton() const { return done_; }

private:
    void chooseSim(std::int64_t itemId);
    void refresh();

    std::shared_ptr<ThenCall> action_;
    ThenCall work_;
    ActionSaved saved_;
    bool tall_ = false;  // read by the size rule once the dialog is made
    QPushButton* userMode_ = nullptr;
    QPushButton* numberMode_ = nullptr;
    ChoiceRow user_;
    PhoneNumberField* number_ = nullptr;
    ChoiceRow sim_;
    ChoiceRow recording_;
    QPushButton* done_ = nullptr;
};

class SmsThenDialog : public ActionDialog {
    Q_OBJECT
public:
    SmsThenDialog(ShellContext& ctx, std::shared_ptr<ThenSms> action, const Building& building, ActionSaved done);

    // min(0.9 × width, 400) × min(0.9 × height, 370).
    static QSize dialogSize(QSize window);

    const ThenSms& working() const { return work_; }
    QPlainTextEdit* messageField() const { return message_; }
    const ChoiceRow& userRow() const { return user_; }
    PhoneNumberField* numberRow() const { return number_; }
    const ChoiceRow& simRow() const { return sim_; }
    QPushButton* doneButton() const { return done_; }

private:
    void refresh();

    std::shared_ptr<ThenSms> action_;
    ThenSms work_;
    ActionSaved saved_;
    QPlainTextEdit* message_ = nullptr;
    ChoiceRow user_;
    PhoneNumberField* number_ = nullptr;
    ChoiceRow sim_;
    QPushButton* done_ = nullptr;
};

// The building's GSM modules and its users who are not guests, in the
// building's order.
std::vector<Gsm*> buildingGsmModules(const Building& building);
std::vector<const User*> actionRecipients(const Building& building);

}  // namespace mahal
