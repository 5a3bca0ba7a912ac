#include "services/auth.h"

// The login state itself: what the model reads (user, touch-panel flag) and
// what it keeps for the requests. Login, synchronisation and logout are in
// auth_session.cpp.

#include "core/storage_manager.h"
#include "model/user.h"
#include "services/account_client.h"

#include <QTimer>
#include <QUuid>


namespace mahal {


Auth::Auth(Session& session, UserMessages& messages, KeyValueStore& store, Settings& settings)
    : session_(session), messages_(messages), store_(store), settings_(settings) {
    fillDeviceProperties();
}

Auth::~Auth() {
    // The record asked for reads this Auth's user: made while it is here.
    store_.makeSoonWrites();
}

AccountClient Auth::accountClient() { return AccountClient(*this, messages_); }

void Auth::fillDeviceProperties() {
    email.clear();
    deviceId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    deviceName_ = QStringLiteral("Windows");
}

void Auth::resetForTest() {
    // As the end of a run would: the record asked for is of the user going.
    store_.makeSoonWrites();
    session_.setUser(nullptr);
    session_.setTouchPanel(false);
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
    // A record asked for is the one of the user it was asked for.
    if (recordAsked_) store_.makeSoonWrites();
    session_.setUser(std::move(user));
    Q_EMIT userChanged();
}

void Auth::navigate(const QString& route) {
    QTimer::singleShot(0, this, [this, route] { Q_EMIT navigateTo(route); });
}

}  // namespace mahal
