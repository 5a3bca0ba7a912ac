/*
 * Takes a user from login or stored record to a live building tree and back out at logout. auth()
 * restores the stored record; checkPhone() and login() get a token, and login() puts in a
 * temporary user whose tree synchronize() then fetches. completeSync() reads the reply in full
 * before it replaces the old tree, narrows it to one building on a touch panel, and has it stored.
 * epoch_ ties replies to their login, syncing_ admits one synchronisation at a time, and user_
 * refers to the session's pointer, so it changes with each setUser().
 */
#include "services/auth.h"
#include "core/json.h"
#include "core/whole_text.h"
#include "services/navigator.h"

// Login, storing and restoring the user, logout and synchronisation.

#include "core/cipher.h"
#include "core/clock.h"
#include "core/l10n/texts_account.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/session.h"
#include "model/item.h"
#include "model/item_types.h"
#include "model/touch_panel_config.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/account_services.h"
#include "services/api_manager.h"
#include "services/user_messages.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace mahal {
namespace {

QString sessionText(const Tr& t) { return AppLocalizations::current().text(t); }

// Entries are compared by id and empty ones are skipped. checkEmployeeAccess() asks this before
// its request and again on the reply.
bool hasMemberEntry(const Building& building, std::int64_t userId) {
    return std::any_of(building.users.begin(), building.users.end(),
                       [userId](const std::unique_ptr<User>& u) { return u && u->id == userId; });
}

// The user record of a stored or received JSON. When the record as a whole
// cannot be read because of some of its buildings, those buildings are left
// out and the rest is kept: one malformed building must not cost the user
// the others (nor, at start, the stored record).
std::unique_ptr<User> readUser(const Json& j, const FamilyRegistry& families) {
    try {
        return User::fromJson(j, families);
    } catch (const std::exception& whole) {
        // Without a list of buildings there is nothing to leave out, so the first error goes on to
        // the caller.
        if (!j.is_object() || !j.contains("buildings") || !j["buildings"].is_array()) throw;
        Json kept = j;
        Json buildings = Json::array();
        int dropped = 0;
        for (const Json& b : j["buildings"]) {
            try {
                // A trial reading whose result is thrown away; it shows which entries fail. Null
                // entries are not tried and stay in the list.
                if (!b.is_null()) Building::fromJson(b, families);
                buildings.push_back(b);
            } catch (const std::exception& e) {
                ++dropped;
                qCWarning(lcServices) << "a building of the user record cannot be read and is left out:" << e.what();
            }
        }
        // Each building can be read alone, so the fault lies elsewhere in the record and the first
        // error is passed on.
        if (dropped == 0) throw;
        kept["buildings"] = std::move(buildings);
        // With three buildings of which the second fails, the record is read again with the first
        // and third. This reading can still throw when something else is wrong too.
        return User::fromJson(kept, families);
    }
}

// The access configuration of a panel from its item's server options:
// {"touchPanel": {"scene": name, "security": n, "settings": n, "sms": n},
//  "regions": [{"id": n}, ...]}; a flag is set only by the number 1.
TouchPanelConfig panelConfigFromOptions(const Json* options) {
    // The defaults are what a panel gets when its item has no options or they are not an object.
    TouchPanelConfig config;
    if (!options || !options->is_object()) return config;
    try {
        if (options->contains("touchPanel") && (*options)["touchPanel"].is_object()) {
            const Json& tp = (*options)["touchPanel"];
            const QString scene = json_read::text(tp, "scene");
            // Any other text, "enable" in lower case included, gives Disable.
            config.scenario = scene == QLatin1String("Enable")     ? TouchPanelScenarioAccess::Enable
                              : scene == QLatin1String("ReadOnly") ? TouchPanelScenarioAccess::ReadOnly
                                                                   : TouchPanelScenarioAccess::Disable;
            // Compared with 1 and not with zero: 2 leaves the flag off, as does a missing value,
            // which reads as 0.
            config.security = json_read::integer(tp, "security", 0) == 1;
            config.settings = json_read::integer(tp, "settings", 0) == 1;
            config.sms = json_read::integer(tp, "sms", 0) == 1;
        }
        if (options->contains("regions") && (*options)["regions"].is_array())
            for (const Json& r : (*options)["regions"])
                config.regions.push_back(json_read::requiredInteger(r, "id"));
    } catch (const std::exception& e) {
        qCInfo(lcServices) << "touch-panel options unreadable, default access used:" << e.what();
        // A new default and not the half-filled config: when one region's id cannot be read, the
        // flags and regions read before it are dropped too.
        return TouchPanelConfig{};
    }
    return config;
}

}  // namespace

void Auth::ensureServices() const { accountServices_.installOnce(session_); }

std::unique_ptr<User> Auth::readUserRecord(const Json& j) const { return readUser(j, familiesOf(session_)); }

void Auth::finishSync(const std::function<void()>& onDone, std::shared_ptr<const void> reply) {
    // This asks for the record to be written; it is read from the model later. Changes that onDone
    // makes to the user at once can therefore still get into it.
    storeUser(std::move(reply));
    forceSyncDone();
    Q_EMIT buildingsChanged();
    if (!onDone) return;
    try {
        // An error of the caller's action stops here, because the synchronisation itself has
        // succeeded and its done(true) still has to follow.
        onDone();
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "after-synchronisation action failed:" << e.what();
    }
}

std::unique_ptr<User> Auth::readSyncReply(const QString& reply, const char* what,
                                          std::shared_ptr<const void>* parsed) const {
    try {
        std::optional<Json> read = parseJson(reply);
        // The parsed answer is a tree of a megabyte or more: whoever asks
        // for it frees it where it does not hold up the screen.
        auto j = std::make_shared<const std::optional<Json>>(std::move(read));
        // Set before the checks, so the caller holds the parsed tree even when null is returned.
        // The shared pointer to void still frees it as the type it was made with.
        if (parsed) *parsed = j;
        if (!*j || (*j)->is_null()) {
            qCInfo(lcServices) << what << "gave no readable reply";
            return nullptr;
        }
        const Json& record = json_read::requireObject(**j, what);
        if (!record.contains("user") || !record["user"].is_object())
            throw std::runtime_error("the reply holds no user record");
        return readUser(record["user"], familiesOf(session_));
    } catch (const std::exception& e) {
        qCWarning(lcServices) << what << "reply unreadable, the current data is kept:" << e.what();
        return nullptr;
    }
}

QString Auth::bearerToken(Servers server) const {
    // Installed before the token is read, as a token that cannot be read can lead to a logout,
    // which the model reaches through these services.
    ensureServices();
    if (!user_) return {};
    return user_->getToken(server == Servers::corvello);
}

// ---- start decision ------------------------------------------------------

std::unique_ptr<User> Auth::readStoredUser() {
    // The number is stored apart from the user record because the record's key is derived from it.
    // Both must come from the same save: with another number the record cannot be deciphered, and
    // this function throws.
    const QString storedMobile = store_.readString(store_keys::kMobile);
    const Cipher cipher(User::userKey(storedMobile));
    const QString plain = cipher_trim::json(cipher.decryptBase64(store_.readString(store_keys::kUser)));
    const auto j = parseJson(plain);
    if (!j || !j->is_object()) throw std::runtime_error("the stored user record is not a JSON object");
    return readUser(*j, familiesOf(session_));
}

// Decides between three starts: a panel without a user record goes to its registration, a stored
// user is restored, and anything else goes to the phone check. An exception ends in logout(), and
// done runs on each of these paths.
void Auth::auth(std::function<void()> done) {
    ensureServices();
    // The panel identity (a new one when none is stored); read again below
    // when the stored flag says this is a panel.
    tpRegistration_.read(store_, settings_);
    try {
        const bool tpFlag = store_.readString(store_keys::kIsTP) == QLatin1String("true");
        if (tpFlag) {
            if (!tpRegistration_.read(store_, settings_)) {
                navigate(routes::checkPhone);
                if (done) done();
                return;
            }
            // Set before the user is restored, because logout() treats a panel differently: a
            // failure below then keeps the store instead of clearing it.
            setTouchPanel(true);
            if (hooks.touchPanelPingStart) hooks.touchPanelPingStart();
            if (!store_.containsKey(store_keys::kUser)) {
                navigate(routes::tpRegistration);
                if (done) done();
                return;
            }
        }
        if (store_.containsKey(store_keys::kUser)) {
            setUser(std::shared_ptr<User>(readStoredUser()));
            // A user without a token cannot make requests. Off a panel, logout() clears the
            // record, so the next start decision finds none and asks for the phone number.
            if (user_->token.isEmpty()) {
                qCInfo(lcServices) << "the stored user has no token";
                logout();
                if (done) done();
                return;
            }
            user_->initItems();
            if (hooks.prepareMqtt) hooks.prepareMqtt();
            // The loop relies on the access replies coming after it, since their handler can erase
            // from this same list.
            for (const auto& b : user_->buildings)
                if (b) checkEmployeeAccess(*b);
            // Put off until the frame is drawn, so the requests do not delay the first page.
            if (hooks.afterStart) requestAfterFrame(hooks.afterStart);
            navigateToDashboard();
        } else {
            navigate(routes::checkPhone);
        }
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "start-up login failed:" << e.what();
        logout();
    }
    if (done) done();
}

// ---- login ---------------------------------------------------------------

void Auth::checkPhone(const QString& number, bool addNewUser, bool useLoginPage,
                      std::function<void(std::optional<Json>)> done) {
    ensureServices();
    messages_.show(QString(), sessionText(texts::authPleaseWait));
    ApiManager api(*this, messages_, Urls::checkPhone, false);
    api.parameters = Json{{"mobile", toStd(number)}, {"addNewUser", addNewUser ? "true" : "false"}};
    api.connect([this, number, useLoginPage, done](const QString& reply) {
        const auto j = parseJson(reply);
        if (!j) {
            qCInfo(lcServices) << "check-phone gave no readable reply";
            if (done) done(std::nullopt);
            return;
        }
        if (j->is_null()) {
            if (done) done(std::nullopt);
            return;
        }
        // Kept only once the server has answered, so login(), which sends this number, uses the
        // one the code was asked for. After a failed request the earlier number stays.
        mobile = number;
        // Cleared first, so that a reply without an address does not leave that of an earlier
        // attempt.
        email.clear();
        if (j->is_object() && j->contains("content") && (*j)["content"].is_object()) {
            const Json& content = (*j)["content"];
            if (content.contains("email") && content["email"].is_string())
                email = toQString(content["email"].get<std::string>());
        }
        if (!done) return;
        if (useLoginPage) {
            // For the reply {"content": {"email": ...}} this hands on the whole object, while the
            // next branch hands on the inner one.
            done(*j);
        } else if (j->is_object() && j->contains("content")) {
            done((*j)["content"]);
        } else {
            // A null value and not nothing: the request succeeded, but its reply has no "content".
            done(Json());
        }
    });
}

// Needs a successful checkPhone() before it, which sets the number sent here. done gets true only
// after the synchronisation that follows the token has succeeded too.
void Auth::login(const QString& code, const QString& name, std::function<void(bool)> done) {
    ensureServices();
    messages_.show(QString(), sessionText(texts::authPleaseWait));
    ApiManager api(*this, messages_, Urls::login, false);
    Json params = Json::object();
    params["mobile"] = toStd(mobile);
    params["password"] = toStd(code);
    params["deviceId"] = toStd(deviceId_);
    params["deviceName"] = toStd(deviceName_);
    if (!name.isEmpty()) params["name"] = toStd(name);
    api.parameters = std::move(params);
    const std::uint64_t epoch = epoch_;
    auto finishWith = [done](bool ok) {
        if (done) done(ok);
    };
    api.connect([this, finishWith, epoch](const QString& reply) {
        if (reply.isEmpty() || epoch != epoch_) return finishWith(false);
        const auto j = parseJson(reply);
        if (!j) {
            qCInfo(lcServices) << "login reply is not JSON";
            return finishWith(false);
        }
        if (j->is_null()) {
            // No account came back: the login did not happen.
            messages_.show(sessionText(texts::authWarning), sessionText(texts::authDisconnect));
            return finishWith(false);
        }
        QString token;
        try {
            token = json_read::text(json_read::requireObject(*j, "login reply"), "token");
        } catch (const std::exception& e) {
            qCInfo(lcServices) << "login reply unreadable:" << e.what();
            return finishWith(false);
        }
        if (token.isEmpty()) {
            qCInfo(lcServices) << "login reply without a token";
            return finishWith(false);
        }
        // A copy of the pointer, not a reference: setUser() below changes user_, and this copy
        // keeps the former user alive until the outcome is known.
        const std::shared_ptr<User> previous = user_;
        auto fresh = std::make_shared<User>();
        fresh->token = token;
        fresh->mobile = mobile;
        // A temporary user with just the token and the number. synchronize() needs a user to start
        // and carries the token over to the tree it puts in.
        setUser(fresh);
        synchronize(
            [this] {
                if (hooks.afterLogin) hooks.afterLogin();
                navigateToDashboard();
            },
            [this, finishWith, previous, fresh](bool ok) {
                // The former user comes back only while the temporary one is still in place. If a
                // logout or another tree has replaced it since, that newer state is left alone.
                if (!ok && user_ == fresh) {
                    // Nothing was stored; leave no half-made login behind.
                    setUser(previous);
                }
                finishWith(ok);
            });
    });
}

bool Auth::save() { return storeUser({}); }

bool Auth::storeUser(std::shared_ptr<const void> alsoFree) {
    if (!user_) return false;
    // The record is read from the model after the next frame (the screen a
    // synchronisation rebuilds is drawn first); the rest (its text, the
    // cipher, the store's seal and the write of megabytes) is done on the
    // store's writer thread. A later save before then asks for the same
    // record, read later still.
    store_.writeSoon({QString::fromUtf8(store_keys::kMobile), QString::fromUtf8(store_keys::kUser)},
                     [this, alsoFree = std::move(alsoFree)] { return recordWrites(alsoFree); });
    // One frame request serves all saves made before it: three saves in a row call writeSoon()
    // three times, but makeAskedRecord() is posted once.
    if (!recordAsked_) {
        recordAsked_ = true;
        // The hook may run the work after this Auth is gone, hence the guarded pointer. The
        // function given to writeSoon() holds a plain this, which is why the destructor has the
        // asked writes made first.
        auto make = [self = QPointer<Auth>(this)] {
            if (self) self->makeAskedRecord();
        };
        if (hooks.afterNextFrame)
            hooks.afterNextFrame(std::move(make));
        else
            QTimer::singleShot(0, this, std::move(make));
    }
    Q_EMIT buildingsChanged();
    return true;
}

void Auth::makeAskedRecord() {
    // Cleared before the record is made, so that a save from here on posts a new request.
    recordAsked_ = false;
    store_.makeSoonWrites();
}

// Splits the work between threads: the model is read here, while the functions returned build the
// text and encipher it on the writer thread. They hold copies and shared data and must not touch
// this object or the user.
std::vector<LaterWrite> Auth::recordWrites(const std::shared_ptr<const void>& alsoFree) const {
    if (!user_) return {};
    try {
        // The record of a large building stays UTF-8 bytes all the way.
        auto record = std::make_shared<const Json>(user_->toJson());
        const QString mobile = user_->mobile;
        const QByteArray mobileUtf8 = mobile.toUtf8();
        // Both entries come from one reading of the user, so the number stored is the one the
        // record is enciphered under, as readStoredUser() expects.
        return {
            {QString::fromUtf8(store_keys::kMobile), [mobileUtf8] { return std::optional<QByteArray>(mobileUtf8); }},
            {QString::fromUtf8(store_keys::kUser),
             [record, mobile, alsoFree]() -> std::optional<QByteArray> {
                 const auto sealed = Cipher(User::userKey(mobile)).encryptUtf8(dumpCompact(*record));
                 if (!sealed) qCWarning(lcServices) << "the user record could not be enciphered";
                 return sealed;
             }},
        };
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "saving the user failed:" << e.what();
        return {};
    }
}

// On a panel the user and the store are kept: the first call marks the admin as not synchronised
// and opens the building page, and further calls do nothing until that mark is set again.
// Elsewhere the store is emptied and the user removed.
void Auth::logout() {
    if (isTouchPanel()) {
        if (!adminSynced_) return;
        adminSynced_ = false;
        if (user_ && !user_->buildings.empty() && user_->buildings.front())
            selectedBuildingId = user_->buildings.front()->id;
        navigate(routes::building);
        return;
    }
    // Released before the early return, so a synchronisation can start again even when no record
    // is stored.
    syncing_ = false;
    if (!store_.containsKey(store_keys::kUser)) return;
    // Makes replies still on their way stale. The stale path in completeSync() leaves syncing_
    // alone, which is why it is reset here.
    ++epoch_;
    if (!store_.clear()) qCWarning(lcServices) << "clearing the store at logout failed";
    setUser(nullptr);
    if (hooks.stopTransports) hooks.stopTransports();
    navigate(routes::splash);
}

QString Auth::minifiedEmail() const { return minifyEmail(email); }

// Shows the first two and last two characters around the stars and the domain in full: the local
// part "johnny" becomes "jo***ny", "abc" becomes "ab***bc" and "a" becomes "a***a". Text that is
// not an address as a whole comes back unchanged.
QString Auth::minifyEmail(const QString& address) {
    static const QRegularExpression kEmail = wholeText(QStringLiteral(
        R"(([^@\s]+)@((?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\.)+[A-Za-z]{2,}|\[\d{1,3}(?:\.\d{1,3}){3}\]))"));
    const auto m = kEmail.match(address);
    if (!m.hasMatch()) return address;
    const QString local = m.captured(1);
    // A local part of fewer than two characters keeps what it has.
    return local.left(2) + QStringLiteral("***") + local.right(std::min<qsizetype>(2, local.size())) +
           u'@' + m.captured(2);
}

// The presence of the key is tested, not its text. Clearing the store at logout removes it, so a
// synchronisation is due again after the next login.
bool Auth::forceSync() const { return !store_.containsKey(store_keys::kForceSync); }
void Auth::forceSyncDone() { store_.writeString(store_keys::kForceSync, QStringLiteral("true")); }
bool Auth::forceDbUpdate() const { return !store_.containsKey(store_keys::kForceDbUpdate); }
void Auth::forceDbUpdateDone() {
    store_.writeString(store_keys::kForceDbUpdate, QStringLiteral("true"));
}

void Auth::requestAfterFrame(std::function<void()> requests) {
    if (!hooks.afterNextFrame) {
        requests();
        return;
    }
    // The first request of a run sets up the secure connections, which
    // the page about to be drawn does not wait for.
    hooks.afterNextFrame([self = QPointer<Auth>(this), epoch = epoch_, requests = std::move(requests)] {
        // The wait can outlast the login. The requests are dropped when this Auth is gone, a
        // logout has raised the epoch or no user is in.
        if (self && self->epoch_ == epoch && self->user_) requests();
    });
}

void Auth::navigateToDashboard() {
    if (hooks.getCrmInfo) requestAfterFrame(hooks.getCrmInfo);
    // The route is chosen when the timer fires, from the user in place then, so a tree put in
    // during the current event is the one that counts.
    QTimer::singleShot(0, this, [this] {
        if (user_ && user_->buildings.size() == 1 && user_->buildings.front()) {
            const Building& b = *user_->buildings.front();
            // Set before the access test, so the building is selected even when the dashboard is
            // opened.
            selectedBuildingId = b.id;
            // An employee may open the building whatever its status; for others "deactive" leads
            // to the dashboard.
            if (b.isEmployee(user_.get()) || b.status != QLatin1String("deactive")) {
                Q_EMIT navigateTo(routes::building);
                return;
            }
        }
        Q_EMIT navigateTo(routes::dashboard);
    });
}

// ---- synchronisation -----------------------------------------------------

void Auth::synchronize(std::function<void()> onDone, std::function<void(bool)> done) {
    ensureServices();
    if (syncing_) {
        if (done) done(false);
        return;
    }
    if (!user_) {
        qCInfo(lcServices) << "no user to synchronise";
        if (done) done(false);
        return;
    }
    // Guests have a request of their own. This branch leaves before syncing_ is set, so that flag
    // does not cover guest synchronisations.
    if (user_->guest) {
        if (hooks.guestSynchronize)
            hooks.guestSynchronize(std::move(onDone), std::move(done));
        else
            guestSynchronize(std::move(onDone), std::move(done));
        return;
    }
    // Held until the reply reaches completeSync(), or until logout() or a reset releases it.
    syncing_ = true;
    const QString keptToken = user_->token;
    const std::uint64_t epoch = epoch_;
    ApiManager api(*this, messages_, Urls::synchronization);
    api.connect([this, keptToken, epoch, onDone, done](const QString& reply) {
        completeSync(reply, keptToken, epoch, onDone, done);
    });
}

void Auth::completeSync(const QString& reply, const QString& keptToken, std::uint64_t epoch,
                        const std::function<void()>& onDone, const std::function<void(bool)>& done) {
    auto result = [&done](bool ok) {
        if (done) done(ok);
    };
    // syncing_ is not touched on this path: it may already belong to a synchronisation of the next
    // login.
    if (epoch != epoch_) {
        // Logged out (or reset) while the request was out: nothing to replace.
        return result(false);
    }
    syncing_ = false;
    if (!user_) return result(false);
    // The new tree is read completely before anything of the old one is
    // touched, so a reply that cannot be read leaves the user, its boards'
    // timers and the store as they were.
    std::shared_ptr<const void> parsed;
    std::unique_ptr<User> fresh = readSyncReply(reply, "synchronisation", &parsed);
    if (!fresh) return result(false);

    // Pending transfers and board timers are ended before the buildings are freed. An error here
    // is logged and the replacement goes on, since the new tree is already complete.
    try {
        if (hooks.dropPendingTransfers) hooks.dropPendingTransfers();
        for (KnxDevice* d : user_->devices())
            if (d) d->timerDisconnectStop();
        user_->buildings.clear();
    } catch (const std::exception& e) {
        qCInfo(lcServices) << "stopping the old boards failed:" << e.what();
    }

    try {
        // The token of the login is kept, whatever the received record holds.
        fresh->token = keptToken;
        setUser(std::shared_ptr<User>(std::move(fresh)));
        lastSync_ = Clock::now();
        user_->initItems();
        if (hooks.prepareMqtt) hooks.prepareMqtt();
        for (const auto& b : user_->buildings)
            if (b) checkEmployeeAccess(*b);

        const auto pk = findDevicePkByUid();
        // A board with this computer's panel uid turns the application into a panel. Once the pk
        // is set and the panel flag is on, the condition is false, so the synchronisation started
        // below does not ask for another one.
        if (pk && (tpRegistration_.pk.isEmpty() || !isTouchPanel())) {
            tpRegistration_.pk = *pk;
            tpRegistration_.saveConfigFile(store_);
            setTouchPanel(true);
            store_.writeString(store_keys::kIsTP, QStringLiteral("true"));
            // Posted, so that it starts after this one has finished. This pass goes on to the
            // narrowing below, because the panel flag is now on.
            QTimer::singleShot(0, this, [this] { synchronize(); });
        }
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "synchronisation failed:" << e.what();
        syncing_ = false;
        return result(false);
    }

    // When the narrowing fails, finishSync() is skipped: the new tree is not saved here and onDone
    // does not run.
    if (isTouchPanel() && !narrowToPanel(keptToken)) return result(false);

    finishSync(onDone, std::move(parsed));
    result(true);
}

// Replaces the full tree by one holding just the panel's building. Any failure is logged and gives
// false; one before setUser() leaves the full tree in place.
bool Auth::narrowToPanel(const QString& keptToken) {
    try {
        // The first building with the panel's own board, and in it the first
        // touch-panel item on that board.
        const QString uid = tpRegistration_.uid;
        const Building* panelBuilding = nullptr;
        const Item* panelItem = nullptr;
        for (const auto& b : user_->buildings) {
            if (!b) continue;
            const bool hasBoard = std::any_of(b->devices.begin(), b->devices.end(),
                                              [&uid](const auto& d) { return d && d->uid == uid; });
            if (!hasBoard) continue;
            panelBuilding = b.get();
            for (Item* item : b->itemsOfKind(ItemTypes::TouchPanel)) {
                const KnxDevice* board = item ? item->getDevice() : nullptr;
                if (board && board->uid == uid) {
                    panelItem = item;
                    break;
                }
            }
            // The search ends at the first building that has the board, even when no touch-panel
            // item was found in it; the test below then throws.
            break;
        }
        if (!panelBuilding || !panelItem) throw std::runtime_error("the panel's own touch-panel item is missing");
        // The user record limited to that building, with the item's
        // configuration as the panel's access.
        const TouchPanelConfig config = panelConfigFromOptions(panelItem->options.get());
        // Writing the user to JSON for this building and reading it back gives a separate tree
        // that shares nothing with the old one.
        std::unique_ptr<User> narrowed = User::fromJson(user_->toJson(panelBuilding, &config), familiesOf(session_));
        narrowed->token = keptToken;
        // The old tree may be freed here, so panelBuilding and panelItem must not be used after
        // this line.
        setUser(std::shared_ptr<User>(std::move(narrowed)));
        navigate(routes::building);
        messages_.show(QString(), sessionText(texts::authTouchPanelSynced));
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "narrowing to the panel's building failed:" << e.what();
        return false;
    }
}

// Gives the pk of the first board with the panel's uid. An empty uid is turned away first, as it
// would match a board that has no uid.
std::optional<QString> Auth::findDevicePkByUid() const {
    const QString uid = tpRegistration_.uid;
    if (uid.isEmpty() || !user_) return std::nullopt;
    for (const auto& b : user_->buildings) {
        if (!b) continue;
        for (const auto& d : b->devices)
            if (d && d->uid == uid) return d->pk;
    }
    qCInfo(lcServices) << "the panel's own board is not among the user's boards";
    return std::nullopt;
}

void Auth::checkEmployeeAccess(Building& building) {
    if (!user_ || !building.isEmployee(user_.get())) return;
    // An employee who is also listed among the building's users has access as a member, so no
    // access time is asked for.
    if (hasMemberEntry(building, user_->id)) return;
    // The id is kept and not the building, which a synchronisation may free before the reply
    // comes. The handler looks it up again in the list of that moment.
    const std::int64_t buildingId = building.id;
    const std::uint64_t epoch = epoch_;
    ApiManager api(*this, messages_, Urls::getEmployeeAccessTime);
    api.parameters = Json{{"building_id", std::to_string(buildingId)}};
    api.connect([this, buildingId, epoch](const QString& reply) {
        if (epoch != epoch_ || !user_) return;
        try {
            const auto j = parseJson(reply);
            if (!j || !j->is_object()) return;
            if (json_read::text(*j, "msg") != QLatin1String("ok")) return;
            auto& list = user_->buildings;
            auto it = std::find_if(list.begin(), list.end(),
                                   [buildingId](const auto& b) { return b && b->id == buildingId; });
            if (it == list.end()) return;
            (*it)->employeeAccessMinutes = json_read::integer(*j, "minutes", 0);
            // A reply without "minutes" reads as 0 and takes the building away, while 30 keeps it.
            // Membership is checked again because the tree may have been replaced since the
            // request.
            if ((*it)->employeeAccessMinutes < 1 && !hasMemberEntry(**it, user_->id)) {
                navigate(routes::dashboard);
                // The timers are stopped while the boards still exist. The erase below frees them
                // and makes the iterator invalid, and the save then stores the record without this
                // building.
                for (const auto& d : (*it)->devices)
                    if (d) d->timerDisconnectStop();
                list.erase(it);
                save();
            }
        } catch (const std::exception& e) {
            qCInfo(lcServices) << "employee access reply ignored:" << e.what();
        }
    });
}

}  // namespace mahal
