/*
 * Brings a guest in from a link's identifier and keeps the guest's record on this computer. A
 * stored record is deciphered with a key derived from the identifier; when there is none, it
 * belongs to another identifier or it cannot be read, the link is used for a new login. That login
 * puts in a temporary user holding the token, then lets synchronize() fetch the real tree, which
 * for a guest ends in completeGuestSync(), and stores it under the identifier. Replies carry the
 * epoch they were asked in, so that one arriving after a logout changes nothing.
 */
#include "services/auth.h"

// The guest login: restoring a guest stored on this computer, a new guest's
// login, the guest synchronisation and storing the guest.

#include "core/cipher.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/texts_guest.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/navigator.h"
#include "services/user_messages.h"

#include <QCryptographicHash>

namespace mahal {

namespace {
// The mobile number a guest's record carries.
const QString kGuestMobile = QStringLiteral("09000000000");
}  // namespace

// The digest has 64 hex digits, of which the first 32 are kept. saveGuest() and authGuest() must
// derive the key in the same way, or stored records become unreadable.
QString Auth::guestKey(const QString& uuid) {
    // 32 hex digits: a 16-byte key that depends on the whole identifier.
    return QString::fromLatin1(QCryptographicHash::hash(uuid.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

void Auth::authGuest(const QString& uuid, std::function<void()> done) {
    ensureServices();
    // A missing identifier counts as a match; whether the stored guest can be used then rests on
    // the record being there and readable under this identifier's key.
    const bool sameGuest = !store_.containsKey(store_keys::kUuid) || store_.readString(store_keys::kUuid) == uuid;
    if (!sameGuest || !store_.containsKey(store_keys::kGuest)) {
        loginGuest(uuid, std::move(done));
        return;
    }
    // Declared outside the try block so that the handler can tell whether this guest had already
    // become the user.
    std::shared_ptr<User> guest;
    try {
        const QString plain =
            cipher_trim::zeroPaddedJson(Cipher(guestKey(uuid)).decryptBase64(store_.readString(store_keys::kGuest)));
        const auto j = parseJson(plain);
        if (!j || !j->is_object()) throw std::runtime_error("the stored guest record is not a JSON object");
        guest.reset(readUserRecord(*j).release());
        guest->guest = true;
        setUser(guest);
        user_->initItems();
        if (hooks.prepareMqtt) hooks.prepareMqtt();
        if (user_->waiting)
            navigate(routes::guestWaiting);
        else
            navigateToDashboard();
    } catch (const std::exception& e) {
        // The link itself is the guest's credential: a record that cannot be
        // read is replaced by a new login (only once that succeeds).
        qCWarning(lcServices) << "the stored guest cannot be restored, logging in anew:" << e.what();
        // Takes the guest out again only when the failure came after setUser(), for example in
        // initItems(). An earlier failure has not touched the user. done is still unused here and
        // passes to loginGuest(), so it is not run twice.
        if (guest && user_ == guest) setUser(nullptr);
        loginGuest(uuid, std::move(done));
        return;
    }
    if (done) done();
}

void Auth::loginGuest(const QString& uuid, std::function<void()> done) {
    ensureServices();
    messages_.show(AppLocalizations::current().text(texts::guestPleaseWait),
                   AppLocalizations::current().text(texts::guestReceiving));
    ApiManager api(*this, messages_, Urls::loginGuest, false);
    api.parameters = Json{{"uuid", toStd(uuid)}};
    // Taken now and compared in the reply: a logout in between raises epoch_, and the reply must
    // not log the guest in again.
    const std::uint64_t epoch = epoch_;
    api.connect([this, uuid, epoch, done](const QString& reply) {
        // Holds done by reference, which is enough because it is called within this handler; the
        // synchronisation callback below outlives the handler and takes its own copy.
        auto finish = [&done] {
            if (done) done();
        };
        if (epoch != epoch_ || reply.isEmpty()) return finish();
        const auto j = parseJson(reply);
        if (!j) {
            qCInfo(lcServices) << "guest login reply is not JSON";
            return finish();
        }
        if (j->is_null()) {
            navigate(routes::guestExpired);
            return finish();
        }
        auto guest = std::make_shared<User>();
        try {
            const Json& r = json_read::requireObject(*j, "guest login reply");
            guest->token = json_read::text(r, "token");
            guest->buildingId = json_read::integer(r, "building_id", 0);
            // A "login" value that is present and not null marks the guest as waiting for
            // approval. It is kept as text: a string as it is, anything else as its JSON, so the
            // number 17 becomes "17".
            if (r.contains("login") && !r["login"].is_null()) {
                guest->waiting = true;
                guest->uuid =
                    r["login"].is_string() ? toQString(r["login"].get<std::string>()) : toQString(r["login"].dump());
            }
        } catch (const std::exception& e) {
            qCInfo(lcServices) << "guest login reply unreadable:" << e.what();
            return finish();
        }
        guest->mobile = kGuestMobile;
        guest->guest = true;
        // The user goes in before the synchronisation, which reads the token from it and takes the
        // guest route because its guest flag is set.
        setUser(guest);
        user_->initItems();
        if (hooks.prepareMqtt) hooks.prepareMqtt();
        if (user_->waiting) {
            navigate(routes::guestWaiting);
            return finish();
        }
        synchronize(
            [this, uuid] {
                // The identifier saved is the one from the link, not the user's uuid field, since
                // authGuest() compares against it and derives the key from it.
                saveGuest(uuid);
                if (user_) user_->guest = true;
                navigateToDashboard();
            },
            [done](bool) {
                if (done) done();
            });
    });
}

void Auth::guestSynchronize(std::function<void()> onDone, std::function<void(bool)> done) {
    ensureServices();
    if (!user_) {
        if (done) done(false);
        return;
    }
    // Copied, because the reply replaces the user that holds it.
    const QString keptToken = user_->token;
    const std::uint64_t epoch = epoch_;
    ApiManager api(*this, messages_, Urls::guestSynchronization);
    api.connect([this, keptToken, epoch, onDone, done](const QString& reply) {
        completeGuestSync(reply, keptToken, epoch, onDone, done);
    });
}

void Auth::completeGuestSync(const QString& reply, const QString& keptToken, std::uint64_t epoch,
                             const std::function<void()>& onDone, const std::function<void(bool)>& done) {
    auto result = [&done](bool ok) {
        if (done) done(ok);
    };
    // The user can be gone or of another login by the time the reply comes; nothing is replaced
    // then.
    if (epoch != epoch_ || !user_) return result(false);
    // The server's record is read in full before the current one is touched:
    // a reply that cannot be read leaves the guest's buildings as they are.
    std::unique_ptr<User> fresh = readSyncReply(reply, "guest synchronisation");
    if (!fresh) return result(false);
    // A failure while emptying is logged and the new tree still goes in, as it has already been
    // read in full.
    try {
        if (hooks.dropPendingTransfers) hooks.dropPendingTransfers();
        user_->buildings.clear();
    } catch (const std::exception& e) {
        qCInfo(lcServices) << "emptying the guest's buildings failed:" << e.what();
    }
    try {
        fresh->token = keptToken;
        // The kept token is enciphered under the number it was stored with.
        if (fresh->mobile.isEmpty()) fresh->mobile = user_->mobile;
        // Set on the new tree before it goes in, so that the next synchronize() takes the guest
        // route again.
        fresh->guest = true;
        // fresh is empty after this move; the steps below work on user_, which now refers to the
        // new tree.
        setUser(std::shared_ptr<User>(std::move(fresh)));
        lastSync_ = Clock::now();
        user_->initItems();
        if (hooks.prepareMqtt) hooks.prepareMqtt();
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "guest synchronisation failed:" << e.what();
        return result(false);
    }
    finishSync(onDone);
    result(true);
}

// The identifier is written before the record is sealed, so false does not mean that the store is
// unchanged. The record is the user's JSON as it stands at the call, so the synchronised tree has
// to be in place first.
bool Auth::saveGuest(const QString& uuid) {
    if (!user_) return false;
    try {
        store_.writeString(store_keys::kUuid, uuid);
        const auto sealed = Cipher(guestKey(uuid)).encryptString(dumpCompactQ(user_->toJson()));
        if (!sealed) {
            qCWarning(lcServices) << "the guest record could not be enciphered";
            return false;
        }
        return store_.writeString(store_keys::kGuest, *sealed);
    } catch (const std::exception& e) {
        qCWarning(lcServices) << "saving the guest failed:" << e.what();
        return false;
    }
}

}  // namespace mahal
