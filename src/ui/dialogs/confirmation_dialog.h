#pragma once
// A yes/no question: cancel at the start edge, confirm at the end edge.
// Either button closes the dialog, then reports false or true.
#include "ui/dialogs/base_dialog_structure.h"

namespace mahal {

class ConfirmationDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ConfirmationDialog(const QString& question, std::function<void(bool ok)> result);

    // min(0.9 × window width, 400) × 200.
    static QSize dialogSize(QSize window);

    QLabel* question() const { return question_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    QLabel* question_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};

}  // namespace mahal
