#pragma once
// What every digit-pad dialog shares: a fixed size in both orientations, an
// optional instruction above the pad, the pad itself taking the keyboard,
// and what was typed wiped when the dialog closes. A dialog on it says only
// what a complete entry does (submitted()).
#include "ui/dialogs/base_dialog_structure.h"

#include <optional>

class QVBoxLayout;

namespace mahal {

class Keypad;

class PadDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    struct Pad {
        std::optional<QString> title{};        // the frame's title
        SizeRule size{};                       // both orientations
        std::optional<QString> instruction{};  // none: no line above the pad
        int length = 5;                      // digits, the prefix included
        QString prefix{};                      // fixed at the start ("09"), or a placeholder blank
        bool masked = false;                   // a password: digits shown as dots
    };

    Keypad* keypad() const { return keypad_; }
    // Null when the dialog has no instruction.
    QLabel* instruction() const { return instruction_; }

protected:
    explicit PadDialog(const Pad& pad);

    // A complete entry was confirmed.
    virtual void submitted(const QString& digits) = 0;

    // The column the instruction and the pad stand in, for what goes under.
    QVBoxLayout* column() const { return column_; }
    QWidget* initialFocus() const override;

private:
    QVBoxLayout* column_;
    QLabel* instruction_ = nullptr;
    Keypad* keypad_;
};

}  // namespace mahal
