#pragma once
// A new security password, in three steps on the digit pad: the code the
// account server sent (5 digits), the new password (4) and the new
// password again (4). The left bar counts the steps. The two passwords
// must match before anything is sent; when they differ the dialog says so
// and asks the new password again (step 2). The server's "ok" synchronises
// the user's buildings and opens the building page anew; any other answer
// stays at step 3 with an empty pad, to be submitted again.
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>

class QVBoxLayout;

namespace mahal {

class Keypad;
struct ShellContext;

class SecurityRecoverPasswordDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    SecurityRecoverPasswordDialog(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId);

    // 500 × 600 in both orientations.
    static QSize dialogSize(QSize window);

    int step() const { return step_; }
    Keypad* keypad() const { return keypad_; }
    QLabel* stepLabel() const { return stepLabel_; }
    QLabel* counter() const { return counter_; }
    bool waiting() const { return waiting_; }

    // One step's entry, as the pad's submit hands it.
    void returnedResult(const QString& typed);

private:
    void showStep();
    void recoverPassword();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::int64_t panelId_;
    int step_ = 1;
    bool waiting_ = false;
    QString verification_;
    QString password_;
    QLabel* stepLabel_ = nullptr;
    QLabel* counter_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    Keypad* keypad_ = nullptr;
};

}  // namespace mahal
