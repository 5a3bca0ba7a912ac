#pragma once
// The page of "/checkPhone": mobile number, then the five-digit code sent by
// SMS (and a new user's name), with a countdown until the code expires.
#include "core/json_fwd.h"

#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mahal {

struct ShellContext;
class BusyIndicator;
class OtpField;

enum class LoginStates { checkAuth, authenticate };

class CheckPhonePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 120;
    static constexpr int kCodeErrorMs = 10000;

    CheckPhonePage(ShellContext& ctx, QWidget* parent = nullptr);
    ~CheckPhonePage() override;

    LoginStates loginState() const { return state_; }
    bool isLoading() const { return loading_; }
    bool isNewUser() const { return newUser_; }
    int remainingSeconds() const { return remaining_; }
    bool showCodeError() const { return codeError_; }

    QLineEdit* mobileField() const { return mobile_; }
    QLineEdit* nameField() const { return name_; }
    OtpField* codeField() const { return code_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* languageButton() const { return language_; }
    QProgressBar* countdownBar() const { return bar_; }
    QLabel* codeErrorLine() const { return errorLine_; }
    QLabel* emailNote() const { return emailNote_; }
    QWidget* codeSection() const { return codeSection_; }
    QTimer& countdownTimer() { return countdown_; }
    QTimer& codeErrorTimer() { return codeErrorTimer_; }

    void checkAuth();
    void authenticate();
    void backToCheckAuth();
    // One tick of the 1 s countdown.
    void countdownTick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void placeSuffix();
    void onMobileEdited(const QString& text);
    void onCheckPhoneReply(const std::optional<Json>& reply);
    void refresh();
    // The field the user types into next: the number, then the name of a new
    // user or the code.
    void focusFirstField();

    ShellContext& ctx_;
    LoginStates state_ = LoginStates::checkAuth;
    bool loading_ = false;
    bool newUser_ = false;
    int remaining_ = 0;
    bool codeError_ = false;
    QString lastMobile_;
    bool applyingRule_ = false;
    QTimer countdown_;
    QTimer codeErrorTimer_;

    QPushButton* language_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLineEdit* mobile_ = nullptr;
    QPushButton* continue_ = nullptr;
    BusyIndicator* continueBusy_ = nullptr;
    QPushButton* change_ = nullptr;
    QWidget* codeSection_ = nullptr;
    QWidget* nameBox_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* emailNote_ = nullptr;
    OtpField* code_ = nullptr;
    QLabel* errorLine_ = nullptr;
    BusyIndicator* codeBusy_ = nullptr;
};

}  // namespace mahal
