#pragma once
// Who is logged in, as the model needs to know it: the user whose buildings
// are shown, and whether the program runs as a wall touch panel. The login
// state writes it; the model reads it and never asks the login state itself.

#include <memory>

namespace mahal {

class User;

class Session {
public:
    // The process's session.
    static Session& current();

    User* user() const { return user_.get(); }
    const std::shared_ptr<User>& sharedUser() const { return user_; }
    bool isTouchPanel() const { return touchPanel_; }
    // Whether the one logged in is a guest (a guest login, or the role
    // "guest"), who uses the building but changes none of its stores.
    bool isGuest() const;

    void setUser(std::shared_ptr<User> user) { user_ = std::move(user); }
    void setTouchPanel(bool on) { touchPanel_ = on; }

private:
    std::shared_ptr<User> user_;
    bool touchPanel_ = false;
};

}  // namespace mahal
