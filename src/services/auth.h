#pragma once
// The one login state of the process: the logged-in user (none before a
// login) and the touch-panel flag. The account-server client, login,
// synchronisation and logout build on this.

#include <QObject>
#include <QString>

#include <memory>

namespace mahal {

class User;

class Auth : public QObject {
    Q_OBJECT
public:
    static Auth& instance();

    User* user() const { return user_.get(); }
    std::shared_ptr<User> sharedUser() const { return user_; }
    void setUser(std::shared_ptr<User> user);

    // True while the application runs as a wall touch panel.
    bool isTouchPanel() const { return touchPanel_; }
    void setTouchPanel(bool on) { touchPanel_ = on; }

Q_SIGNALS:
    void userChanged();

private:
    Auth() = default;
    std::shared_ptr<User> user_;
    bool touchPanel_ = false;
};

}  // namespace mahal
