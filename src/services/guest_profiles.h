#pragma once
// A building's guest profiles on the account server: the user editor's and
// the guest settings' request bodies, the guest list, a profile's guest code
// with its link, and the profile's active sessions. Every operation is one
// request; its completion runs on the event loop, and a failed or unreadable
// reply comes back as nothing (the request has already shown the server's
// own message, if any).
//
// Besides, GuestCodes (the engine makes one): the broker's pushed guest
// codes reach one listener at a time (the QR code dialog that is open), and
// a short pause of the broker's synchronisation ending after the guests were
// changed, so that the synchronisation the server starts does not take the
// manager off to the dashboard while the guest dialogs are open.
#include "core/json.h"
#include "core/settings.h"
#include "services/account_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mahal {

// The web application a guest link opens; its query key "guest" carries the
// profile's current code.
inline const Setting<QString> kGuestWebAppAddress{"guest.webAppAddress",
                                                  QStringLiteral("https://app.corvello.example")};

namespace guest_profiles {

// address + "?guest=" + uuid; a code pushed over the broker joins with "/"
// before the "?" (the same page). The address is the setting's in settings.
QString guestLink(const Settings& settings, const QString& uuid, bool pushed = false);

// A record value as a query text: a number in decimal, a boolean as "true"
// or "false", a text as it is, an absent or null value as "null", anything
// else as its JSON text.
std::string queryText(const Json* value);

// What the user editor sends. A flag that is off is left out.
struct NewUser {
    bool addGuest = false;
    QString guestName;
    QString mobile;  // not used for a guest profile
    std::int64_t buildingId = 0;
    std::int64_t userId = 0;  // 0: not sent
    QString name;
    QString code;  // the code the new user was sent (not for a guest profile)
    bool scene = false, sms = false, guest = false;
    std::vector<std::int64_t> regions;
    std::vector<QString> features;  // none: the key is left out
};
// The mobile number every guest profile is made with.
inline constexpr const char* kGuestMobile = "09000000000";
Json newUserParameters(const NewUser& user);
// The whole guest record again, for its settings.
Json guestSettingsParameters(const Json& record, std::int64_t buildingId);

// The requests go with account.

// The "msg" of the reply (empty when it has none), or nothing when the
// reply is not a JSON object.
using MessageDone = std::function<void(std::optional<QString> msg)>;
void addUser(const AccountClient& account, Json parameters, MessageDone done);

// The guest records of a building in the server's order (entries that are
// not objects skipped), or nothing.
using RecordsDone = std::function<void(std::optional<std::vector<Json>>)>;
void loadGuests(const AccountClient& account, std::int64_t buildingId, RecordsDone done);
// The profile's code (a new one when renew), or nothing.
void getQrCode(const AccountClient& account, std::int64_t buildingUserId, bool renew,
               std::function<void(std::optional<QString> uuid)> done);
// The profile's active sessions ("id", "name"), or nothing.
void getActiveSessions(const AccountClient& account, std::int64_t buildingUserId, RecordsDone done);
// done(true) when the reply was JSON.
void removeSession(const AccountClient& account, const Json& sessionId, std::function<void(bool)> done);
void clearSessions(const AccountClient& account, std::int64_t buildingUserId, std::function<void(bool)> done);

using NewCodeListener = std::function<void(std::int64_t buildingUserId, const QString& uuid)>;
inline constexpr int kForceSyncPauseMs = 20000;

}  // namespace guest_profiles

// The broker's side of the guest profiles, made by the engine.
class GuestCodes {
public:
    GuestCodes();
    ~GuestCodes();
    GuestCodes(const GuestCodes&) = delete;
    GuestCodes& operator=(const GuestCodes&) = delete;

    // The broker's pushed codes: one listener at a time, the last one set
    // wins; it is cleared when its owner goes, or by clear with that owner.
    void setNewCodeListener(const QObject* owner, guest_profiles::NewCodeListener listener);
    void clearNewCodeListener(const QObject* owner);
    const QObject* newCodeListenerOwner() const { return owner_; }
    void deliverNewCode(std::int64_t buildingUserId, const QString& uuid);

    // For the next 20 s a synchronisation the broker asks for ends in place.
    void disableForceSync();
    // The wiring's switch that does it (true: pause on, false: over).
    void setForceSyncSwitch(std::function<void(bool paused)> pause) { pause_ = std::move(pause); }

private:
    QPointer<const QObject> owner_;
    guest_profiles::NewCodeListener listener_;
    std::function<void(bool)> pause_;
    QTimer pauseTimer_;
};

}  // namespace mahal
