#pragma once
// A code of a fixed number of digits on the digit pad: a one-time code sent
// by SMS or e-mail (5 digits), a new security password (4). The instruction
// stands above the pad ("Enter sent code" unless the caller gives one); the
// confirm key shows once every digit is there, and confirming closes the
// dialog, then reports the digits. Every digit typed can be deleted again.
// A password (masked) shows its digits as dots.
#include "ui/dialogs/pad_dialog.h"

namespace mahal {

class CodePadDialog : public PadDialog {
    Q_OBJECT
public:
    CodePadDialog(std::function<void(const QString&)> result, int length,
                  std::optional<QString> title = std::nullopt, bool masked = false);

    // 400 × 600 in both orientations.
    static QSize dialogSize(QSize window);

private:
    void submitted(const QString& code) override;

    std::function<void(const QString&)> result_;
};

}  // namespace mahal
