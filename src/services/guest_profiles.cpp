/*
 * Turns guest profile actions into account-server requests, and hands pushed guest codes and a
 * synchronisation pause to whoever registered for them. The parameter builders flatten a form or a
 * stored record into text values; each request function sends its parameters and reads the reply
 * through replyObject, so a reply that is not a JSON object reaches the caller as nothing or
 * false. GuestCodes works apart from the requests: it keeps one listener with its owner, and a
 * timer that ends the pause.
 */
#include "services/guest_profiles.h"

#include "core/log/categories.h"
#include "services/api_manager.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace mahal {
namespace guest_profiles {

namespace {

std::string decimal(std::int64_t n) { return std::to_string(n); }

// The reply as a JSON object, or nothing (logged).
std::optional<Json> replyObject(const QString& reply, const char* what) {
    const auto j = parseJson(reply);
    if (!j || !j->is_object()) {
        if (!reply.isEmpty()) qCInfo(lcServices) << what << "reply is not a JSON object";
        return std::nullopt;
    }
    return j;
}

std::vector<Json> objectsOf(const Json& list) {
    std::vector<Json> out;
    for (const Json& e : list)
        if (e.is_object()) out.push_back(e);
    return out;
}

// A missing list and an empty one differ for the caller: {} gives nothing, while {"users": []}
// read with the key "users" gives a list with no records.
std::optional<std::vector<Json>> listIn(const Json& reply, const char* key, const char* what) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array()) {
        qCInfo(lcServices) << what << "reply holds no" << key << "list";
        return std::nullopt;
    }
    return objectsOf(*it);
}

}  // namespace

QString guestLink(const Settings& settings, const QString& uuid, bool pushed) {
    return kGuestWebAppAddress.get(settings) + (pushed ? QStringLiteral("/?guest=") : QStringLiteral("?guest=")) + uuid;
}

// Text is tested before the fallback because dumpCompact would put it in quotes: the string abc
// gives abc, the number 15 gives 15, and a list gives its JSON text.
std::string queryText(const Json* v) {
    if (!v || v->is_null()) return "null";
    if (v->is_string()) return v->get<std::string>();
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    return dumpCompact(*v);
}

// regions and features travel as JSON text inside one parameter: regions 3 and 5 become the string
// [3,5]. regions is sent even when empty, as [], while an empty features adds no key.
Json newUserParameters(const NewUser& u) {
    Json p = Json::object();
    if (u.addGuest) {
        p["role"] = "guest";
        p["guest_name"] = toStd(u.guestName);
        p["dynamic_qr"] = "1";
        p["active_mode"] = "active";
        p["token_timeout"] = "15";
    }
    p["mobile"] = u.addGuest ? std::string(kGuestMobile) : toStd(u.mobile);
    p["id"] = decimal(u.buildingId);
    if (u.userId != 0) p["user_id"] = decimal(u.userId);
    p["name"] = toStd(u.name);
    if (!u.addGuest) p["code"] = toStd(u.code);
    if (u.scene) p["scene"] = "true";
    if (u.sms) p["sms"] = "true";
    Json regions = Json::array();
    for (std::int64_t id : u.regions) regions.push_back(id);
    p["regions"] = dumpCompact(regions);
    if (u.guest) p["guest"] = "true";
    if (!u.features.empty()) {
        Json names = Json::array();
        for (const QString& n : u.features) names.push_back(toStd(n));
        p["features"] = dumpCompact(names);
    }
    return p;
}

// Names shift between record and request: the record's name goes out as guest_name and its id as
// user_id, while id in the request is the building. Keys the record lacks are sent as "null"
// rather than left out, and so is each record value when the record is no object.
Json guestSettingsParameters(const Json& r, std::int64_t buildingId) {
    const auto at = [&r](const char* key) -> const Json* {
        if (!r.is_object()) return nullptr;
        const auto it = r.find(key);
        return it == r.end() ? nullptr : &*it;
    };
    Json p = Json::object();
    p["role"] = "guest";
    p["guest_name"] = queryText(at("name"));
    for (const char* key : {"dynamic_qr", "active_mode", "token_timeout", "mobile"}) p[key] = queryText(at(key));
    p["id"] = decimal(buildingId);
    p["user_id"] = queryText(at("id"));
    for (const char* key : {"remote", "music", "security", "internet", "scene", "log", "sms"})
        p[key] = queryText(at(key));
    // The regions as JSON text ("null" when the record has none).
    const Json* regions = at("regions");
    p["regions"] = regions ? dumpCompact(*regions) : std::string("null");
    p["building_user_id"] = queryText(at("building_user_id"));
    return p;
}

// The caller can tell three replies apart: one that is no object gives nothing, an object without
// a text msg gives an empty string, and {"msg": "sent"} gives sent.
void addUser(const AccountClient& account, Json parameters, MessageDone done) {
    ApiManager api = account.request(Urls::addUser);
    api.parameters = std::move(parameters);
    api.connect([done = std::move(done)](const QString& reply) {
        const auto j = replyObject(reply, "add user");
        if (!j) return done(std::nullopt);
        const auto msg = j->find("msg");
        done(msg != j->end() && msg->is_string() ? QString::fromStdString(msg->get<std::string>()) : QString());
    });
}

void loadGuests(const AccountClient& account, std::int64_t buildingId, RecordsDone done) {
    ApiManager api = account.request(Urls::getUsers);
    api.parameters = Json{{"mode", "guest"}, {"id", decimal(buildingId)}};
    api.connect([done = std::move(done)](const QString& reply) {
        const auto j = replyObject(reply, "guest list");
        done(j ? listIn(*j, "users", "guest list") : std::nullopt);
    });
}

void getQrCode(const AccountClient& account, std::int64_t buildingUserId, bool renew,
               std::function<void(std::optional<QString>)> done) {
    ApiManager api = account.request(Urls::getQrCode);
    api.parameters = Json{{"newQrCode", renew ? "1" : "0"}, {"building_user_id", decimal(buildingUserId)}};
    api.connect([done = std::move(done)](const QString& reply) {
        const auto j = replyObject(reply, "guest code");
        if (!j) return done(std::nullopt);
        const auto uuid = j->find("uuid");
        // A reply without a code leaves the link as it was rather than
        // making one that leads nowhere.
        if (uuid == j->end() || !(uuid->is_string() || uuid->is_number_integer())) {
            qCInfo(lcServices) << "guest code reply holds no code";
            return done(std::nullopt);
        }
        // queryText makes the two accepted forms alike: the number 1234 and the text 1234 both
        // give 1234.
        done(QString::fromStdString(queryText(&*uuid)));
    });
}

void getActiveSessions(const AccountClient& account, std::int64_t buildingUserId, RecordsDone done) {
    ApiManager api = account.request(Urls::getActiveSessions);
    api.parameters = Json{{"building_user_id", decimal(buildingUserId)}};
    api.connect([done = std::move(done)](const QString& reply) {
        const auto j = replyObject(reply, "guest sessions");
        done(j ? listIn(*j, "session", "guest sessions") : std::nullopt);
    });
}

void removeSession(const AccountClient& account, const Json& sessionId, std::function<void(bool)> done) {
    ApiManager api = account.request(Urls::removeSession);
    api.parameters = Json{{"id", queryText(&sessionId)}};
    // Only the shape of the reply is looked at: a JSON object gives true whatever it holds, and a
    // list gives false.
    api.connect(
        [done = std::move(done)](const QString& reply) { done(replyObject(reply, "end session").has_value()); });
}

void clearSessions(const AccountClient& account, std::int64_t buildingUserId, std::function<void(bool)> done) {
    ApiManager api = account.request(Urls::clearSessions);
    api.parameters = Json{{"building_user_id", decimal(buildingUserId)}};
    api.connect(
        [done = std::move(done)](const QString& reply) { done(replyObject(reply, "end sessions").has_value()); });
}

}  // namespace guest_profiles

GuestCodes::GuestCodes() {
    pauseTimer_.setSingleShot(true);
    // pauseTimer_ is also the connection's context object, so the connection ends with that member
    // and the captured this is not used after the object is gone.
    QObject::connect(&pauseTimer_, &QTimer::timeout, &pauseTimer_, [this] {
        if (pause_) pause_(false);
    });
}

GuestCodes::~GuestCodes() = default;

void GuestCodes::setNewCodeListener(const QObject* owner, guest_profiles::NewCodeListener listener) {
    owner_ = owner;
    listener_ = std::move(listener);
}

void GuestCodes::clearNewCodeListener(const QObject* owner) {
    // If dialog A sets a listener, dialog B replaces it and A then closes, A's late clear changes
    // nothing and B keeps its listener.
    if (owner_ != owner) return;
    owner_ = nullptr;
    listener_ = nullptr;
}

void GuestCodes::deliverNewCode(std::int64_t buildingUserId, const QString& uuid) {
    // owner_ is a QPointer and turns null when the owner is destroyed, so a listener still stored
    // for it is not called.
    if (!owner_ || !listener_) return;
    listener_(buildingUserId, uuid);
}

void GuestCodes::disableForceSync() {
    if (pause_) pause_(true);
    // Starting a running timer begins its interval again: a second call 15 s after the first ends
    // the pause 35 s after the first, with a single pause_(false).
    pauseTimer_.start(guest_profiles::kForceSyncPauseMs);
}

}  // namespace mahal
