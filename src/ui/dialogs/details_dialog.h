#pragma once
// A message with its title and one acknowledge button; the button closes
// the dialog, then runs the optional action (whose failure is swallowed).
#include "ui/dialogs/base_dialog_structure.h"

namespace mahal {

class DetailsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    DetailsDialog(const QString& title, const QString& message, std::function<void()> afterAcknowledge = {});

    // min(0.9 × window width, 500) × 200.
    static QSize dialogSize(QSize window);

    QLabel* message() const { return message_; }
    QPushButton* acknowledgeButton() const { return button_; }

private:
    QLabel* message_;
    QPushButton* button_;
};

}  // namespace mahal
