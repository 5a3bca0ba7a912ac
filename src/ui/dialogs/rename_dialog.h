#pragma once
// One line of text: names, and every other short entry (an e-mail address,
// a mobile number, a password, a PIN). The confirm button in the header is
// enabled while the text has at least the minimum length; with a check
// pattern, a text that contains no match of it anywhere is refused with a
// message (through the UserMessages the dialog is handed with its options)
// and stays to be corrected. Confirming closes the dialog, then
// reports the text exactly as typed (nothing trimmed).
//
// A caller whose entry must not be blank gives the message that refuses an
// empty text or one of blanks only; the dialog then stays open. A secret
// (a password, a PIN) is masked as it is typed and its starting text, if
// any, is wholly selected, so that typing replaces it.
#include "ui/dialogs/base_dialog_structure.h"

#include <QRegularExpression>

#include <optional>

class QLineEdit;

namespace mahal {

class UserMessages;

class RenameDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    struct Options {
        std::optional<QRegularExpression> checkPattern{};
        Qt::LayoutDirection textDirection = Qt::RightToLeft;
        // Set: a blank text is refused with this message.
        std::optional<QString> blankRefusal{};
        // Set: said instead of the common message when the pattern fails.
        std::optional<QString> patternRefusal{};
        bool secret = false;
    };

    // A text the options refuse is refused through messages.
    RenameDialog(UserMessages& messages, const QString& initialText, const QString& title, int minimumLength,
                 std::function<void(const QString&)> result, Options options)
        : RenameDialog(&messages, initialText, title, minimumLength, std::move(result), std::move(options)) {}
    // Without options nothing typed is refused (the minimum length only
    // holds the confirm button back).
    RenameDialog(const QString& initialText, const QString& title, int minimumLength,
                 std::function<void(const QString&)> result)
        : RenameDialog(nullptr, initialText, title, minimumLength, std::move(result), Options{}) {}

    // The options of a name that may not be blank: refused with "the name
    // cannot be empty" in the user's language.
    static Options nameEntry(Qt::LayoutDirection direction = Qt::RightToLeft);

    // min(0.9 × window width, 500) × 120.
    static QSize dialogSize(QSize window);
    // Whether text passes the check pattern (a match anywhere in it).
    static bool matches(const std::optional<QRegularExpression>& pattern, const QString& text);
    // Whether text is empty or holds only blanks.
    static bool blank(const QString& text) { return text.trimmed().isEmpty(); }

    QLineEdit* nameController() const { return nameController_; }
    QPushButton* confirmButton() const { return confirm_; }

protected:
    QWidget* initialFocus() const override;

private:
    RenameDialog(UserMessages* messages, const QString& initialText, const QString& title, int minimumLength,
                 std::function<void(const QString&)> result, Options options);
    void confirm();
    void refuse(const QString& title, const QString& text) const;

    UserMessages* messages_;  // none only without options, which refuse nothing
    int minimumLength_;
    Options options_;
    std::function<void(const QString&)> result_;
    QLineEdit* nameController_;
    QPushButton* confirm_;
};

}  // namespace mahal
