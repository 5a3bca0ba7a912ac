#pragma once
// A mobile number on the digit pad: "09" stands fixed and the nine digits
// after it are typed. Confirming reports the eleven digits and leaves the
// dialog open: the caller closes it (dismiss()) when it is done with the
// number, or keeps it while it asks for what follows.
#include "ui/dialogs/base_dialog_structure.h"

namespace mahal {

class Keypad;

class MobilePadDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kLength = 11;

    explicit MobilePadDialog(std::function<void(const QString&)> result);

    // 500 × 600 in both orientations.
    static QSize dialogSize(QSize window);

    Keypad* keypad() const { return keypad_; }
    QLabel* instruction() const { return instruction_; }

protected:
    QWidget* initialFocus() const override;

private:
    void returnResult(const QString& number);

    std::function<void(const QString&)> result_;
    QLabel* instruction_;
    Keypad* keypad_;
};

}  // namespace mahal
