#pragma once
// The on-screen digit pad of every numeric-code dialog: the digits typed so
// far above three columns of round buttons (1 to 9, then submit, 0 and
// delete), always laid out left to right. The text never grows past the
// required number of characters and never shrinks into the fixed prefix
// (the "09" of a mobile number); the submit button shows once the text is
// complete, its place kept while it is hidden.
//
// The keyboard works too while the pad has the focus (it takes it when it
// is shown): Backspace and Delete delete, Enter submits a complete text,
// and a digit key types its digit, Persian and Arabic-Indic digits as the
// ASCII digit of the same value. Enter on an incomplete text and every other
// key are left to the widgets behind.
//
// An empty or blank prefix is only a placeholder: the text starts as one
// space (so the line keeps its height), the first digit replaces it, and
// every digit typed can be deleted again.
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace mahal {

class FitLabel;
class ThemeManager;

// One round outlined button of the pad: a digit, or the submit or delete
// sign.
class KeypadButton : public QPushButton {
    Q_OBJECT
public:
    enum class Sign { Digit, Submit, Delete };
    KeypadButton(Sign sign, const QString& digit, const ThemeManager& theme, QWidget* parent = nullptr);
    Sign sign() const { return sign_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Sign sign_;
    const ThemeManager& theme_;
};

class Keypad : public QWidget {
    Q_OBJECT
public:
    Keypad(std::function<void(const QString&)> submit, int length, const QString& prefix, const ThemeManager& theme,
           QWidget* parent = nullptr);
    ~Keypad() override;

    QString text() const { return text_; }
    // The text has exactly the required number of digits (the placeholder
    // space not counted).
    bool isComplete() const { return complete_; }
    int length() const { return length_; }
    // The part of the text that cannot be deleted ("" for a placeholder).
    QString protectedPrefix() const { return protected_; }

    // A digit 0 to 9, as its button does; ignored once the text is full.
    void pressDigit(int digit);
    // The delete button: the last character, unless it belongs to the
    // prefix.
    void deleteLast();
    // Hands the text to the submit callback, as the submit button does.
    void submit();
    // Forgets what was typed: the text is the prefix (or the placeholder)
    // again.
    void reset();
    // A secret (a password): each digit shows as a dot (●), never as itself.
    void setMasked(bool masked);
    bool masked() const { return masked_; }
    // What the display shows for the text.
    QString shownText() const;

    FitLabel* display() const { return display_; }
    KeypadButton* digitButton(int digit) const { return digits_[digit]; }
    KeypadButton* submitButton() const { return submit_; }
    KeypadButton* deleteButton() const { return delete_; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void changed();

    std::function<void(const QString&)> submitCallback_;
    int length_;
    QString prefix_;
    QString protected_;
    QString text_;
    bool complete_ = false;
    bool masked_ = false;
    FitLabel* display_ = nullptr;
    KeypadButton* digits_[10] = {};
    KeypadButton* submit_ = nullptr;
    KeypadButton* delete_ = nullptr;
};

}  // namespace mahal
