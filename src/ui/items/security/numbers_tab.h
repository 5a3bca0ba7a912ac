#pragma once
// The alarm panel's contact numbers: one card per number (the call switch,
// the name over the mobile number, a delete button), and the add button,
// always offered, which opens the number form. Switching a card's call
// flag writes the number again with its id. Every change is a request to
// the account server (see SecurityServerPage).
//
// The number form: a name (at most 50 characters, with a counter), a
// mobile number (digits only, typed or pasted, at most 11), the call
// switch, and "افزودن", enabled at exactly 11 digits; both fields are
// trimmed, and a blank name leaves the form open without a word.
#include "ui/dialogs/auto_height_dialog.h"
#include "ui/items/security/security_pages.h"

class QLineEdit;

namespace mahal {

class UserMessages;

class AddNumberDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    using AddCallback = std::function<void(const QString& mobile, const QString& name, bool call)>;
    AddNumberDialog(UserMessages& messages, AddCallback add);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* mobileField() const { return mobile_; }
    QLabel* counter() const { return counter_; }
    ToggleSwitch* callSwitch() const { return call_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* addButton() const { return add_; }

protected:
    QWidget* initialFocus() const override;

private:
    void changed();
    void confirm();

    UserMessages& messages_;
    AddCallback addCallback_;
    QLineEdit* name_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    QLabel* counter_ = nullptr;
    ToggleSwitch* call_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
};

class NumbersTab : public SecurityServerPage {
    Q_OBJECT
public:
    NumbersTab(ShellContext& ctx, const SecurityPageArgs& args, QWidget* parent = nullptr);

    void refresh() override;

    QPushButton* addButton() const { return add_; }
    const std::vector<SecurityEntryCard>& cards() const { return cards_; }

    // A new number, or with numberId the number of that id written again.
    void addNumber(const QString& name, const QString& mobile, bool call, std::optional<std::int64_t> numberId = {});
    void deleteNumber(std::int64_t numberId);

private:
    QPushButton* add_ = nullptr;
    std::vector<SecurityEntryCard> cards_;
};

}  // namespace mahal
