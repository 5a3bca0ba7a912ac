#pragma once
// One line of text: names, and every other short entry (an e-mail address,
// a mobile number, a password, a PIN). The confirm button in the header is
// enabled while the text has at least the minimum length; with a check
// pattern, a text that contains no match of it anywhere is refused with a
// snackbar and stays to be corrected. Confirming closes the dialog, then
// reports the text exactly as typed (nothing trimmed).
#include "ui/dialogs/base_dialog_structure.h"

#include <QRegularExpression>

#include <optional>

class QLineEdit;

namespace mahal {

class RenameDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    struct Options {
        std::optional<QRegularExpression> checkPattern{};
        Qt::LayoutDirection textDirection = Qt::RightToLeft;
    };

    RenameDialog(const QString& initialText, const QString& title, int minimumLength,
                 std::function<void(const QString&)> result, Options options);
    RenameDialog(const QString& initialText, const QString& title, int minimumLength,
                 std::function<void(const QString&)> result)
        : RenameDialog(initialText, title, minimumLength, std::move(result), Options{}) {}

    // min(0.9 × window width, 500) × 120.
    static QSize dialogSize(QSize window);
    // Whether text passes the check pattern (a match anywhere in it).
    static bool matches(const std::optional<QRegularExpression>& pattern, const QString& text);

    QLineEdit* nameController() const { return nameController_; }
    QPushButton* confirmButton() const { return confirm_; }

protected:
    QWidget* initialFocus() const override;

private:
    void confirm();

    int minimumLength_;
    Options options_;
    std::function<void(const QString&)> result_;
    QLineEdit* nameController_;
    QPushButton* confirm_;
};

}  // namespace mahal
