#include "services/auth.h"

// The login state itself: what the model reads (user, touch-panel flag) and
// the process-wide instance. Login, synchronisation and logout are in
// auth_session.cpp.

#include "protocol/command.h"
#include "model/user.h"

#include <QTimer>
#include <QUuid>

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

Auth::Auth() {
    fillDeviceProperties();
}

void Auth::fillDeviceProperties() {
    email.clear();
    deviceId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    deviceName_ = QStringLiteral("Windows");
}

void Auth::resetForTest() {
    Session::current().setUser(nullptr);
    Session::current().setTouchPanel(false);
    adminSynced_ = true;
    syncing_ = false;
    ++epoch_;
    lastSync_.reset();
    selectedBuildingId.reset();
    mobile.clear();
    tpRegistration_ = TouchPanelRegistration();
    hooks = Hooks();
    fillDeviceProperties();
}

void Auth::setUser(std::shared_ptr<User> user) {
    Session::current().setUser(std::move(user));
    Q_EMIT userChanged();
}

void Auth::navigate(const QString& route) {
    QTimer::singleShot(0, this, [this, route] { Q_EMIT navigateTo(route); });
}

}  // namespace mahal
