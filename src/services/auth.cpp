#include "services/auth.h"

namespace mahal {

Auth& Auth::instance() {
    static Auth auth;
    return auth;
}

void Auth::setUser(std::shared_ptr<User> user) {
    user_ = std::move(user);
    Q_EMIT userChanged();
}

}  // namespace mahal
