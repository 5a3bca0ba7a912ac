#pragma once
// A code of a fixed number of digits on the digit pad: a one-time code sent
// by SMS or e-mail (5 digits), a new security password (4). The instruction
// stands above the pad ("Enter sent code" unless the caller gives one); the
// confirm key shows once every digit is there, and confirming closes the
// dialog, then reports the digits. Every digit typed can be deleted again.
#include "ui/dialogs/base_dialog_structure.h"

#include <optional>

namespace mahal {

class Keypad;

class CodePadDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    CodePadDialog(std::function<void(const QString&)> result, int length,
                  std::optional<QString> title = std::nullopt);

    // 400 × 600 in both orientations.
    static QSize dialogSize(QSize window);

    Keypad* keypad() const { return keypad_; }
    QLabel* instruction() const { return instruction_; }

protected:
    QWidget* initialFocus() const override;

private:
    void returnResult(const QString& code);

    std::function<void(const QString&)> result_;
    QLabel* instruction_;
    Keypad* keypad_;
};

}  // namespace mahal
