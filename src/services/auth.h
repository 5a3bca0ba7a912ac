#pragma once
// The one login state of the process: the logged-in user with its buildings,
// the number and device identity of the login, the touch-panel identity and
// flags, and the selected building. It runs the start decision, the two-step
// login (check-phone, then the one-time code), storing and restoring the user
// record, logout and the synchronisation with the account server.
//
// Screens are chosen by the routes it asks for through navigateTo ("/",
// "/checkPhone", "/dashboard", "/building", "/tpRegistration"); the
// application wires that signal to its pages. Work that belongs to other
// services (broker rebuild, transport shutdown, server status) is reached
// through the hooks, which the application sets up.

#include "core/json_fwd.h"
#include "model/session.h"
#include "services/account_services.h"
#include "services/touch_panel_registration.h"
#include "services/urls.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace mahal {

struct LaterWrite;

class AccountClient;
class Building;
class KeyValueStore;
class Settings;
class User;
class UserMessages;

class Auth : public QObject {
    Q_OBJECT
public:
    // session: where the user and the touch-panel flag are kept; messages:
    // where the login's notices go; store: where the user record, the
    // touch-panel identity and the login's flags are kept between runs;
    // settings: what the account server's requests read (its hosts, limits
    // and timeouts).
    Auth(Session& session, UserMessages& messages, KeyValueStore& store, Settings& settings);
    ~Auth() override;
    Auth(const Auth&) = delete;
    Auth& operator=(const Auth&) = delete;

    KeyValueStore& store() const { return store_; }
    // Requests with this login state, their refusals told to its messages.
    AccountClient accountClient();
    const Settings& settings() const { return settings_; }

    // The session holder is where the model reads these.
    Session& session() const { return session_; }
    User* user() const { return session_.user(); }
    std::shared_ptr<User> sharedUser() const { return session_.sharedUser(); }
    void setUser(std::shared_ptr<User> user);

    // True while the application runs as a wall touch panel.
    bool isTouchPanel() const { return session_.isTouchPanel(); }
    void setTouchPanel(bool on) { session_.setTouchPanel(on); }
    // Touch-panel mode: the panel holds a token from the admin account.
    bool adminSynced() const { return adminSynced_; }
    void setAdminSynced(bool on) { adminSynced_ = on; }
    TouchPanelRegistration& tpRegistration() { return tpRegistration_; }
    const TouchPanelRegistration& tpRegistration() const { return tpRegistration_; }

    // The number of the current login attempt and the e-mail address of its
    // check-phone reply.
    QString mobile;
    QString email;
    QString deviceName() const { return deviceName_; }
    QString deviceId() const { return deviceId_; }
    // The building the building page opens (none: the first building).
    std::optional<std::int64_t> selectedBuildingId;

    bool isSyncing() const { return syncing_; }
    std::optional<QDateTime> lastSync() const { return lastSync_; }

    // The plain bearer token of the logged-in user for that server ("" when
    // it cannot be read; for the main server that also logs out).
    QString bearerToken(Servers server) const;

    // The start decision, run once by the splash page; done runs when it has
    // decided (its route is posted through navigateTo).
    void auth(std::function<void()> done = {});
    // First login step: the reply (the whole, or its "content" when
    // useLoginPage is false), nothing when the request failed or the reply is
    // not JSON or null.
    void checkPhone(const QString& mobile, bool addNewUser, bool useLoginPage,
                    std::function<void(std::optional<Json>)> done);
    // Second login step; true when logged in, synchronised and stored.
    void login(const QString& code, const QString& name, std::function<void(bool)> done);
    // Stores the user record ("mobile" and "user" sealed). The record is
    // read from the model once the screen's next frame has been drawn
    // (hooks.afterNextFrame), or sooner when the store is read for it or
    // the user changes, and written on the store's writer thread. Whoever reads
    // the store afterwards gets it; store().flush() waits for it. True when
    // there is a user to store.
    bool save();
    void logout();
    QString minifiedEmail() const;
    static QString minifyEmail(const QString& email);

    bool forceSync() const;
    void forceSyncDone();
    bool forceDbUpdate() const;
    void forceDbUpdateDone();
    // No periodic guest validation is defined; returns without effect.
    void periodicGuestValidation() {}

    // The guest start decision for a guest link's identifier: the guest
    // stored on this computer under the same identifier is restored without
    // a request ("/guestWaiting" while it waits for approval, else the
    // dashboard); any other identifier logs in anew. done runs once it has
    // decided (a new login: when its reply has been handled).
    void authGuest(const QString& uuid, std::function<void()> done = {});
    // A new guest's login: a null reply means the link is no longer valid
    // ("/guestExpired"); a pending approval goes to "/guestWaiting";
    // otherwise the guest is synchronised, stored and sent on. An empty
    // reply (refused, already shown) ends it where it is.
    void loginGuest(const QString& uuid, std::function<void()> done = {});
    // A guest's synchronisation: the server's record replaces the user only
    // once it has been read in full; done(false) leaves everything as it was.
    void guestSynchronize(std::function<void()> onDone = {}, std::function<void(bool)> done = {});
    // Stores "uuid" plain and the guest's record as "guest", enciphered
    // under the key of uuid; true when "guest" was written.
    bool saveGuest(const QString& uuid);
    // The key a guest's record is enciphered under.
    static QString guestKey(const QString& uuid);

    // Replaces the user's tree by the server's copy. One at a time: while one
    // runs, done(false) comes at once and onDone is dropped. onDone runs only
    // on success, before done(true).
    void synchronize(std::function<void()> onDone = {}, std::function<void(bool)> done = {});

    // After a login: "/building" for a user with exactly one building that
    // may be opened, else "/dashboard".
    void navigateToDashboard();
    // Posts a route change after the current event.
    void navigate(const QString& route);

    struct Hooks {
        std::function<void()> prepareMqtt;           // rebuild the broker clients
        std::function<void()> stopTransports;        // stop the UDP receiver and the broker clients
        std::function<void()> touchPanelPingStart;   // the panel's periodic find ping
        std::function<void()> afterStart;            // server status, settings, update check (start)
        std::function<void()> afterLogin;            // update check and server settings (login)
        std::function<void()> getCrmInfo;            // on navigating to the dashboard (after its frame)
        std::function<void()> dropPendingTransfers;  // every pending transfer but music uploads
        std::function<void(std::function<void()>, std::function<void(bool)>)> guestSynchronize;
        // Runs the work once the screen's next frame is drawn (unset: the
        // event loop's next pass)
        std::function<void(std::function<void()>)> afterNextFrame;
    };
    Hooks hooks;

    // Back to the state of a fresh process (tests).
    void resetForTest();

Q_SIGNALS:
    void userChanged();
    void navigateTo(const QString& route);
    // The screens that show buildings rebuild on this.
    void buildingsChanged();

public:
    // Installs what the building model calls back into (synchronisation,
    // logout, the shared-board lookup, the building stores) in the session's
    // roads; the first call only (a login makes it).
    void ensureServices() const;

private:
    // Runs the server requests of a start or a navigation once the screen's
    // next frame is drawn (with no screen: now), while the same user is in.
    void requestAfterFrame(std::function<void()> requests);
    void fillDeviceProperties();
    void checkEmployeeAccess(Building& building);
    std::optional<QString> findDevicePkByUid() const;
    void completeSync(const QString& reply, const QString& keptToken, std::uint64_t epoch,
                      const std::function<void()>& onDone, const std::function<void(bool)>& done);
    bool narrowToPanel(const QString& keptToken);
    void completeGuestSync(const QString& reply, const QString& keptToken, std::uint64_t epoch,
                           const std::function<void()>& onDone, const std::function<void(bool)>& done);
    std::unique_ptr<User> readStoredUser();
    // A user record of the store or the server, leaving out the buildings
    // that cannot be read; throws when the record itself cannot be. Read
    // through the session's families.
    std::unique_ptr<User> readUserRecord(const Json& j) const;
    // A synchronisation reply's user record read in full, or null (logged
    // under `what`) when the reply cannot be read.
    // parsed, when given, is set to the parsed answer (to be freed later).
    std::unique_ptr<User> readSyncReply(const QString& reply, const char* what,
                                        std::shared_ptr<const void>* parsed = nullptr) const;
    // A synchronisation's new tree is in place: stored, told, and the
    // caller's after-action run (its failure logged). reply (the parsed
    // answer) is freed with the store's write, off the UI thread.
    void finishSync(const std::function<void()>& onDone, std::shared_ptr<const void> reply = {});
    // save(), alsoFree let go on the store's writer thread once written.
    bool storeUser(std::shared_ptr<const void> alsoFree);
    // The writes of the user record as the model holds it now (none when
    // there is no user).
    std::vector<LaterWrite> recordWrites(const std::shared_ptr<const void>& alsoFree) const;
    // Makes the user record save() asked for.
    void makeAskedRecord();
    bool recordAsked_ = false;  // its making is asked for

    Session& session_;
    UserMessages& messages_;
    KeyValueStore& store_;
    Settings& settings_;
    // The session's user, read in place (the session holder owns it).
    const std::shared_ptr<User>& user_ = session_.sharedUser();
    bool adminSynced_ = true;
    bool syncing_ = false;
    std::uint64_t epoch_ = 0;  // counts logouts; replies of an older epoch are dropped
    std::optional<QDateTime> lastSync_;
    QString deviceName_;
    QString deviceId_;
    TouchPanelRegistration tpRegistration_;
    // Installed on first use, also by the const token lookup.
    mutable AccountServices accountServices_{*this, messages_};
};

}  // namespace mahal
