#pragma once
// The security password of an alarm panel on the digit pad (4 digits),
// checked on the spot against the password the panel keeps for the person
// logged in: their own panel user's, or, for an employee of the building on
// support access, the panel administrator's. A right password closes the
// dialog, then reports true; a wrong one says so and leaves the digits to be
// corrected. Without a panel user to check against, or with a stored
// password that does not decipher, no code is accepted and nothing is said.
// Nothing is ever reported but true.
//
// The deciphered password is held only while it is compared, and neither it
// nor the typed code is logged or kept once the dialog has closed.
//
// The caller may offer a "Change Password" button under the pad (never shown
// to an employee); it runs the caller's action and leaves this dialog open.
#include "ui/dialogs/pad_dialog.h"

#include <memory>

namespace mahal {

class Building;
class Security;
class Session;
class UserMessages;

class LoginDialog : public PadDialog {
    Q_OBJECT
public:
    static constexpr int kLength = 4;

    // session: whose user the password is checked for; a wrong password is
    // told through messages.
    LoginDialog(const Session& session, UserMessages& messages, std::function<void(bool)> result,
                std::shared_ptr<Security> panel, const Building& building, const QString& title, bool offerChange,
                std::function<void()> changeAction = {});

    // 400 × 600 in both orientations.
    static QSize dialogSize(QSize window);

    // Null when not offered.
    QPushButton* changeButton() const { return change_; }

private:
    void submitted(const QString& code) override;
    Building* building() const;

    const Session& session_;
    UserMessages& messages_;
    std::function<void(bool)> result_;
    std::weak_ptr<Security> panel_;
    std::int64_t buildingId_;
    QPushButton* change_ = nullptr;
};

}  // namespace mahal
