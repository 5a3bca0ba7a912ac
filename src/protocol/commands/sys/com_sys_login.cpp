/*
 * Builds the local login request and reads the board's answer into the same class. Reading fills
 * gaps with defaults, and the two identifiers stand in for each other. Writing puts out every key,
 * with null for an unset time, location or address.
 */
#include "protocol/commands/sys/com_sys_login.h"

#include "core/json.h"

namespace mahal {

COMM_SYS_LOGIN::COMM_SYS_LOGIN(std::int64_t uv_, QString uid_, std::int64_t id_, bool isAdmin_,
                               QString mobile_, std::int64_t buildingId_,
                               std::optional<std::int64_t> r_, std::optional<std::int64_t> tick_)
    : Command(r_, tick_),
      uv(uv_),
      uid(std::move(uid_)),
      mobile(std::move(mobile_)),
      id(id_),
      buildingId(buildingId_),
      isAdmin(isAdmin_) {}

// Parses into a temporary first, so ip changes only once the outcome is known. A failed parse also
// clears an address set earlier.
void COMM_SYS_LOGIN::setIpText(const QString& text) {
    QHostAddress address;
    if (address.setAddress(text))
        ip = address;
    else
        ip.reset();
}

COMM_SYS_LOGIN COMM_SYS_LOGIN::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "COMM_SYS_LOGIN");
    const std::optional<QString> uidText = optionalText(j, "uid");
    const std::optional<QString> boardIdText = optionalText(j, "boardId");
    // With only "boardId" "A", both uid and boardId become "A"; with both keys each keeps its own
    // text, and with neither both are empty. A missing "r" gives -1 here, but 0 in
    // COMM_MQTT_LOGIN.
    COMM_SYS_LOGIN c(integer(j, "uv", 0), uidText.value_or(boardIdText.value_or(QString())),
                     integer(j, "id", 0), boolean(j, "isAdmin", false), text(j, "mobile"),
                     integer(j, "buildingId", 0), integer(j, "r", -1), integer(j, "tick", 0));
    c.boardId = boardIdText.value_or(uidText.value_or(QString()));
    c.forceLogin = boolean(j, "forceLogin", false);
    c.hv = text(j, "hv");
    c.sv = integer(j, "sv", 0);
    c.name = text(j, "name");
    c.version = integer(j, "version", 0);
    c.dv = integer(j, "dv", 0);
    if (presence(j, "time") == Presence::Present) {
        c.time = LoginTime::fromJson(j.at("time"));
    } else {
        LoginTime t;
        t.year = 19;
        c.time = t;
    }
    // Also always set after parsing; a defaulted location is recognised by valid being 0.
    c.location = presence(j, "location") == Presence::Present
                     ? LoginLocation::fromJson(j.at("location"))
                     : LoginLocation{};
    if (const auto ipText = optionalText(j, "ip")) c.setIpText(*ipText);
    c.firstLogin = boolean(j, "firstLogin", false);
    c.ota = boolean(j, "ota", false);
    return c;
}

Json COMM_SYS_LOGIN::toJson() const {
    Json j = Json::object();
    j["uv"] = uv;
    j["uid"] = toStd(uid);
    j["id"] = id;
    j["isAdmin"] = isAdmin;
    j["firstLogin"] = firstLogin;
    j["mobile"] = toStd(mobile);
    j["forceLogin"] = forceLogin;
    j["buildingId"] = buildingId;
    j["hv"] = toStd(hv);
    j["sv"] = sv;
    j["name"] = toStd(name);
    j["version"] = version;
    j["dv"] = dv;
    j["boardId"] = toStd(boardId);
    j["time"] = time ? time->toJson() : Json(nullptr);
    j["location"] = location ? location->toJson() : Json(nullptr);
    j["ip"] = ip ? Json(toStd(ip->toString())) : Json(nullptr);
    j["ota"] = ota;
    appendCommon(j);
    return j;
}

}  // namespace mahal
