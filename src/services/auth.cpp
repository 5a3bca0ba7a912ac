#include "services/auth.h"

#include "comm/command.h"
#include "model/user.h"

namespace mahal {

Auth& Auth::instance() {
    static Auth* auth = [] {
        auto* a = new Auth;  // lives for the process
        // Every new command carries the logged-in user's id (0 when none).
        Command::setUserIdSource([] {
            const User* user = Auth::instance().user();
            return user ? user->id : std::int64_t{0};
        });
        return a;
    }();
    return *auth;
}

void Auth::setUser(std::shared_ptr<User> user) {
    user_ = std::move(user);
    Q_EMIT userChanged();
}

}  // namespace mahal
