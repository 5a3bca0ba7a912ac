/*
 * Turns the alarm panel's stored options and its board's reports into typed state, and sends
 * requests built from that state. The options are parsed into sensors, users and contacts, which
 * the access check and the board database export read; reports fill the separate live fields such
 * as status, zones and faults. Arming and zone requests copy the live fields into one telegram, so
 * the board gets back what it last reported plus the requested change. Messages to the user go to
 * a sink in the session, or else to the log. hasAccess reads users as they stand, so fillOptions
 * must run before it, while databaseOptions parses for itself.
 */
#include "model/items/security/security.h"

#include "core/cipher.h"
#include "core/json.h"
#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/session.h"
#include "model/user.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/sys/system_commands.h"
#include "protocol/telegrams/common_telegrams.h"
#include "protocol/telegrams/security_telegrams.h"

#include <algorithm>

namespace mahal {

namespace {

// The session's sink, when there is one.
const SecurityMessageSink* messageSink(Session* session) {
    // An empty std::function counts as no sink, so a non-null result can be called at once. It
    // points into the session's table and must not outlive it.
    const SecurityMessages* messages = tableOf<SecurityMessages>(session);
    return messages && messages->sink ? &messages->sink : nullptr;
}

void tell(Session* session, const Tr& title, const Tr& message) {
    const AppLocalizations& loc = AppLocalizations::current();
    if (const auto* sink = messageSink(session)) (*sink)(loc.text(title), loc.text(message));
    else qCInfo(lcModelItemsSecurity) << "message:" << loc.text(message);
}

// For a title that is already plain text, such as a building's name; only the message is looked up
// in the translations.
void tell(Session* session, const QString& title, const Tr& message) {
    const QString text = AppLocalizations::current().text(message);
    if (const auto* sink = messageSink(session)) (*sink)(title, text);
    else qCInfo(lcModelItemsSecurity) << "message:" << text;
}

// Matches integers strictly: a missing key, "1", 1.0 or true all give false instead of throwing,
// so the message checks can run before the report's fields are validated.
bool isInteger(const Json& packet, const char* key, std::int64_t value) {
    const auto it = packet.find(key);
    return it != packet.end() && it->is_number_integer() && it->get<std::int64_t>() == value;
}

}  // namespace

// ---- records --------------------------------------------------------------------

SecurityZone SecurityZone::fromJson(const Json& j) {
    json_read::requireObject(j, "security zone");
    SecurityZone z;
    // The options call this key "sensor_id", while toJson and toDBJson write the same number as
    // "id". It is the one required key.
    z.id = json_read::requiredInteger(j, "sensor_id");
    z.status = json_read::integer(j, "status", 0);
    return z;
}

Json SecurityZone::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["status"] = status;
    return j;
}

Json SecurityZone::toDBJson(const Building& building) const {
    Json j = Json::object();
    j["id"] = id;
    const PirSensor* sensor = getSensor(building);
    // An item that exists but is no motion sensor also gives port 0, because getSensor returns
    // null for it.
    j["port"] = sensor ? sensor->on : 0;
    return j;
}

PirSensor* SecurityZone::getSensor(const Building& building) const {
    // The search stops at the first item with this id: if that item is of another kind the result
    // is null, and later items are not tried.
    for (const auto& item : building.items)
        if (item && item->id == id) return dynamic_cast<PirSensor*>(item.get());
    return nullptr;
}

SecurityUser SecurityUser::fromJson(const Json& j) {
    json_read::requireObject(j, "security user");
    SecurityUser u;
    u.user_id = json_read::requiredInteger(j, "user_id");
    u.is_admin = json_read::integer(j, "is_admin", 0);
    u.password = json_read::text(j, "password");
    u.call = json_read::integer(j, "call", 0);
    return u;
}

// The pointer belongs to the building's user list, so it holds only as long as that user does.
const User* SecurityUser::getUser(const Building& building) const {
    for (const auto& u : building.users)
        if (u && u->id == user_id) return u.get();
    return nullptr;
}

std::optional<QString> SecurityUser::decryptedPassword(const Building& building) const {
    const User* owner = getUser(building);
    // An empty stored password counts as none, and the cipher is not run on it.
    if (!owner || password.isEmpty()) return std::nullopt;
    try {
        // trimmed() strips white space but neither 0x08 nor NUL, so these are removed separately,
        // wherever they stand. That can bare a space they were hiding, hence the second trim:
        // "1234 " followed by two 0x08 becomes "1234 " and then "1234".
        QString plain = Cipher(User::userKey(owner->mobile)).decryptBase64(password).trimmed();
        plain.remove(QChar(0x08));
        plain.remove(QChar(0));
        plain = plain.trimmed();
        if (plain.isEmpty()) return std::nullopt;
        // Deciphered under the wrong key, the text is noise, not a password.
        for (QChar c : plain)
            if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control) return std::nullopt;
        return plain;
    } catch (const std::exception&) {
        return std::nullopt;  // the reason may quote the text: not logged
    }
}

SecurityNumber SecurityNumber::fromJson(const Json& j) {
    json_read::requireObject(j, "security number");
    SecurityNumber n;
    // Each field has a default, so an empty object gives a valid entry with zeros and empty texts;
    // only a non-object is refused.
    n.id = json_read::integer(j, "id", 0);
    n.call = json_read::integer(j, "call", 0);
    n.mobile = json_read::text(j, "mobile");
    n.name = json_read::text(j, "name");
    return n;
}

// ---- options --------------------------------------------------------------------

Security& Security::fillOptions() {
    if (!options || !options->is_object()) return *this;
    try {
        // A missing or null key leaves its list as it was. A present one is cleared before its
        // entries are read, so a bad entry keeps those ahead of it: with three users of which the
        // second lacks "user_id", users ends with one entry and contacts is not read at all.
        if (const Json list = option("sensors"); !list.is_null()) {
            if (!list.is_array()) throw JsonTypeError("\"sensors\" must be a list");
            sensors.clear();
            for (const Json& e : list) sensors.push_back(SecurityZone::fromJson(e));
        }
        if (const Json list = option("users"); !list.is_null()) {
            if (!list.is_array()) throw JsonTypeError("\"users\" must be a list");
            users.clear();
            for (const Json& e : list) users.push_back(SecurityUser::fromJson(e));
        }
        if (const Json list = option("contacts"); !list.is_null()) {
            if (!list.is_array()) throw JsonTypeError("\"contacts\" must be a list");
            contacts.clear();
            for (const Json& e : list) contacts.push_back(SecurityNumber::fromJson(e));
        }
    } catch (const std::exception& e) {
        qCInfo(lcModelItemsSecurity) << "options of panel" << id << "read in part:" << e.what();
    }
    return *this;
}

std::optional<Json> Security::databaseOptions(std::vector<QString>& warnings) {
    // Parses again so that the export follows the current options, whatever the lists held before.
    fillOptions();
    const Building* building = getBuilding();
    if (!building) throw ModelError("security panel " + std::to_string(id) + " has no building");
    // Points into users, which must therefore not change until the id is written at the end. The
    // check comes before any output is built, so a panel without an admin yields no partial
    // result.
    const SecurityUser* admin = nullptr;
    for (const SecurityUser& u : users)
        if (u.is_admin == 1) {
            admin = &u;
            break;
        }
    if (!admin)
        throw SecurityOptionsError("security panel " + std::to_string(id) + " (" + name().toStdString() +
                                   ") has no admin user");

    Json out = Json::object();
    Json list = Json::array();
    for (const SecurityZone& z : sensors) list.push_back(z.toDBJson(*building));
    out["sensors"] = std::move(list);

    list = Json::array();
    for (const SecurityUser& u : users) {
        const User* person = u.getUser(*building);
        // Deciphering needs the building user's mobile number, so without that person it is not
        // tried. The warning below then tells the two cases apart by person.
        std::optional<QString> pass = person ? u.decryptedPassword(*building) : std::nullopt;
        if (!person || !pass) {
            warnings.push_back(QStringLiteral("security panel %1: panel user %2 left out (%3)")
                                   .arg(id)
                                   .arg(u.user_id)
                                   .arg(person ? QStringLiteral("the password does not decipher")
                                               : QStringLiteral("no such building user")));
            continue;
        }
        Json e = Json::object();
        e["id"] = u.user_id;
        e["mobile"] = toStd(person->mobile);
        e["call"] = u.call;
        e["pass"] = toStd(*pass);
        // The entry already has its own copy of the text, so overwriting this one does not change
        // the output.
        pass->fill(QChar(0));
        list.push_back(std::move(e));
    }
    out["users"] = std::move(list);

    list = Json::array();
    // The contact's name is not exported, and the list is called "numbers" here although the
    // options call it "contacts".
    for (const SecurityNumber& n : contacts) {
        Json e = Json::object();
        e["id"] = n.id;
        e["mobile"] = toStd(n.mobile);
        e["call"] = n.call;
        list.push_back(std::move(e));
    }
    out["numbers"] = std::move(list);
    out["admin"] = admin->user_id;
    return out;
}

std::optional<Json> Security::generateOptions() {
    std::vector<QString> warnings;
    // SecurityOptionsError passes through to the caller; the warnings are logged only when the
    // export succeeds.
    std::optional<Json> out = databaseOptions(warnings);
    for (const QString& w : warnings) qCWarning(lcModelItemsSecurity) << w;
    return out;
}

// ---- reports --------------------------------------------------------------------

void Security::applyReport(const Json& p) {
    // The arming messages, decided on the state before this report.
    if (isInteger(p, "status", 1) && status == 0)
        if (const Building* b = getBuilding()) tell(session, b->name, texts::securityArmed);
    // Both messages need a known earlier state. status starts at -1, so a first report of 1 is
    // silent, as is a repeated 1; only 0 to 1 and 1 to 0 are announced.
    if (isInteger(p, "status", 0) && status == 1)
        if (const Building* b = getBuilding()) tell(session, b->name, texts::securityDisarmed);

    // Each field is stored as soon as it is read and nothing is rolled back: if "alarmOff" has the
    // wrong type, a new status and enableDelay from the same report stay.
    if (p.contains("status")) status = json_read::requiredInteger(p, "status");
    if (p.contains("enableDelay")) enableDelay = json_read::requiredInteger(p, "enableDelay");
    if (p.contains("alarmOff")) alarmOff = json_read::requiredInteger(p, "alarmOff");
    if (p.contains("guardTime")) guardTime = json_read::requiredInteger(p, "guardTime");
    if (p.contains("alarm")) alarm = json_read::requiredBoolean(p, "alarm");
    if (p.contains("delayCounter")) delayCounter = json_read::requiredInteger(p, "delayCounter");

    if (const auto it = p.find("voice"); it != p.end() && it->is_string()) voice = toQString(it->get<std::string>());

    // A "zones" that is no list is skipped, whereas "faults" and "remotes" of a wrong type end the
    // report. Of the entries good, bad, good only the first is kept, and an empty list clears the
    // zones.
    if (const auto it = p.find("zones"); it != p.end() && it->is_array()) {
        std::vector<SecurityZone> fresh;
        for (const Json& e : *it) {
            if (!e.is_object()) break;
            const auto zid = e.find("id");
            const auto zst = e.find("status");
            if (zid == e.end() || !zid->is_number_integer() || zst == e.end() || !zst->is_number_integer()) break;
            fresh.push_back({zid->get<std::int64_t>(), zst->get<std::int64_t>(), false});
        }
        // The fresh zones carry no fault flags. They must be in place before "faults" is read, so
        // that a report with both keys flags the new zones.
        zones = std::move(fresh);
    }

    if (const auto it = p.find("faults"); it != p.end()) {
        if (!it->is_array()) json_read::typeError("faults", "a list", *it);
        std::vector<std::int64_t> fresh;
        for (const Json& e : *it)
            if (e.is_number_integer()) fresh.push_back(e.get<std::int64_t>());
        faults = std::move(fresh);
        if (const Building* b = getBuilding()) {
            for (SecurityZone& z : zones) {
                const PirSensor* sensor = z.getSensor(*b);
                // Faults are output numbers, not zone ids: with faults [3], the zone flagged is
                // the one whose sensor has on equal to 3.
                if (sensor && std::find(faults.begin(), faults.end(), sensor->on) != faults.end()) z.fault = true;
            }
        }
        // This test sits inside the "faults" branch, so a refusal is announced only when the
        // report also carries a fault list.
        if (isInteger(p, "com", kRefusedCom)) tell(session, texts::securityArmRefusedTitle, texts::securityArmRefused);
    }

    if (const auto it = p.find("remotes"); it != p.end()) {
        if (!it->is_array()) json_read::typeError("remotes", "a list", *it);
        std::vector<SecurityRemote> fresh;
        for (const Json& e : *it) {
            json_read::requireObject(e, "remote");
            SecurityRemote r;
            const auto name = json_read::optionalText(e, "name");
            // A remote without a name gets the default one with its index appended, so index 2
            // ends in "2" and a missing index in "0".
            r.name = name ? *name
                          : QString::fromUtf8(texts::securityRemoteDefaultName) +
                                QString::number(json_read::integer(e, "index", 0));
            r.code = json_read::integer(e, "code", 0);
            r.enableKey = json_read::integer(e, "enableKey", 0);
            r.disableKey = json_read::integer(e, "disableKey", 0);
            fresh.push_back(std::move(r));
        }
        remotes = std::move(fresh);
    }

    if (updateCallback) {
        // An exception from the callback is only logged, so a failing dialog cannot undo the
        // report or stop what follows it.
        try {
            updateCallback(*this);
        } catch (const std::exception& e) {
            qCInfo(lcModelItemsSecurity) << "panel" << id << "update callback failed:" << e.what();
        }
    }
}

// ---- actions --------------------------------------------------------------------

void Security::sendState(std::int64_t statusToSend) const {
    // The status is passed in rather than stored, so the panel's own status still shows what the
    // board last reported while a request is under way. All other fields go out as they stand.
    SECURITY_SET::Values v;
    v.status = statusToSend;
    v.enableDelay = enableDelay;
    v.alarmOff = alarmOff;
    v.guardTime = guardTime;
    v.alarm = alarm;
    v.delayCounter = delayCounter;
    v.voice = voice;
    for (const SecurityZone& z : zones) v.zones.push_back(z.toJson());
    sendTelegram(SECURITY_SET(id, std::move(v)));
}

void Security::stateRequest() const { fullStateRequest(); }

void Security::set() const { sendState(status); }

void Security::setActivation(std::int64_t requested) const {
    // Only the live zones count, not the configured sensors. With zones empty any_of is false, so
    // arming is refused until a report or setSecurityRegionState has filled them. Disarming (0)
    // skips the check.
    const bool anyOn = std::any_of(zones.begin(), zones.end(), [](const SecurityZone& z) { return z.status == 1; });
    if (!anyOn && requested != 0) {
        tell(session, texts::securityNoZoneTitle, texts::securityNoZone);
        return;
    }
    sendState(requested);
}

void Security::setSecurityRegionState(std::int64_t zoneId, std::int64_t newStatus) {
    // Copies the configured zones with their option statuses, so the telegram carries the full
    // list and not just the switched zone. An id that matches no zone changes nothing, but the
    // state is still sent.
    if (zones.empty()) zones = sensors;
    for (SecurityZone& z : zones)
        if (z.id == zoneId) {
            z.status = newStatus;
            break;
        }
    set();
}

void Security::getRemotes() const { sendTelegram(GET_REMOTES(id)); }

void Security::removeRemote(const SecurityRemote& r) const {
    // The remote is identified by its code and both keys; its name is not sent.
    sendTelegram(DELETE_REMOTE(id, r.code, r.enableKey, r.disableKey));
}

void Security::setRemote(const SecurityRemote& r) const {
    // The save goes out first, then the command that leaves learning.
    sendTelegram(SAVE_REMOTE(id, r.code, r.name, r.enableKey, r.disableKey));
    enableLearn(0);
}

void Security::enableLearn(std::int64_t learn) const { sendTelegram(SECURITY_ENABLE_LEARN(id, learn)); }

void Security::cancelLearn() const {
    const Building* b = getBuilding();
    KnxDevice* main = b ? b->getDevice() : nullptr;
    // Unlike the telegrams above, this goes to the building's main board, so it throws without a
    // building or a main board.
    if (!main) throw ModelError("panel " + std::to_string(id) + " has no main board to end its learning");
    sendThrough(session, *main, COMM_SYS_SET_REMOTE(0));
}

// Looked up by kind, so that the recorder's own class stays its family's.
Item* Security::getRecorder() const {
    const Building* b = getBuilding();
    if (!b) return nullptr;
    // A recorder on another board is passed over; of several on the main board the first wins.
    for (Item* item : b->itemsOfKind(ItemTypes::VoiceRecorder))
        if (item && item->device_id == b->device_id) return item;
    return nullptr;
}

// ---- access -------------------------------------------------------------

bool Security::hasAccess() const {
    const Building* building = getBuilding();
    const User* me = userOf(session);
    // An empty users list also denies access, as any_of over nothing is false.
    if (!building || !me) return false;
    // For an employee only the presence of an admin counts; their own id is not looked up, even if
    // they are also a panel user.
    if (building->isEmployee())
        return std::any_of(users.begin(), users.end(), [](const SecurityUser& u) { return u.is_admin == 1; });
    return std::any_of(users.begin(), users.end(), [me](const SecurityUser& u) { return u.user_id == me->id; });
}

void setSecurityMessageSink(Session& session, SecurityMessageSink sink) {
    // Replaces any earlier sink. Passing an empty function brings back logging, because
    // messageSink tests the function itself.
    session.roads().table<SecurityMessages>().sink = std::move(sink);
}

}  // namespace mahal
