#include "model/session.h"

#include "model/user.h"

namespace mahal {

Session& Session::current() {
    static Session* session = new Session;  // lives for the process, like the tree it holds
    return *session;
}

bool Session::isGuest() const { return user_ && (user_->guest || user_->isGuest()); }

}  // namespace mahal
