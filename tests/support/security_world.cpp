/*
 * Builds the login JSON of a user whose building holds an alarm panel, varied by the flags of
 * SecurityWorld. Types and items are made first and handed to familyUser; the building's name,
 * owner, users and regions are then set in its result. Ids tie the parts together: sensor 70 in
 * the panel's options is item 70, so a changed id has to change in both places.
 */
#include "support/security_world.h"

#include "peers/account_server.h"
#include "support/family_world.h"

namespace mahal::test {

// sealToken takes the text first and the number second, the reverse of the parameters here.
QString enciphered(const QString& mobile, const QString& plain) {
    return QString::fromStdString(AccountServer::sealToken(plain.toStdString(), mobile.toStdString()));
}

Json securityUser(const SecurityWorld& w) {
    Json types = Json::parse(R"([{"id": 19, "name": "Security", "persian_name": "دزدگیر", "dt": 19, "ot": 19, "log": 0},
        {"id": 8, "name": "Motion", "persian_name": "حرکت", "dt": 8, "ot": 8, "log": 0},
        {"id": 6, "name": "Input", "persian_name": "ورودی", "dt": 6, "ot": 6, "log": 0}])");
    Json users = Json::array();
    if (w.panelUser)
        users.push_back({{"user_id", 12},
                         {"is_admin", 0},
                         {"password", toStd(enciphered(QStringLiteral("09123456789"), QStringLiteral("1234")))},
                         {"call", 1}});
    // User 30 stays on the panel either way; panelAdmin decides only the is_admin flag.
    users.push_back({{"user_id", 30},
                     {"is_admin", w.panelAdmin ? 1 : 0},
                     {"password", toStd(enciphered(QStringLiteral("09350000030"), QStringLiteral("9876")))},
                     {"call", 0}});
    // Sensor 70 has status 1, 71 has status 0, and 72 has no status key at all.
    Json options = {{"sensors", Json::parse(R"([{"sensor_id": 70, "status": 1}, {"sensor_id": 71, "status": 0},
                                                {"sensor_id": 72}])")},
                    {"users", users},
                    {"contacts", Json::parse(R"([{"id": 3, "call": 1, "mobile": "09121111111", "name": "Guard"}])")}};
    Json items = Json::array();
    items.push_back({{"id", 60}, {"name", "Alarm"}, {"item_type_id", 19}, {"region_id", 1}, {"options", options}});
    if (w.panels > 1)
        items.push_back({{"id", 61}, {"name", "Villa alarm"}, {"item_type_id", 19}, {"region_id", 1},
                         {"options", options}});
    items.push_back({{"id", 70}, {"name", "Hall"}, {"item_type_id", 8}, {"on", 5}, {"region_id", 1}});
    items.push_back({{"id", 71}, {"name", "Kitchen"}, {"item_type_id", 8}, {"on", 6}, {"region_id", 1}});
    items.push_back({{"id", 72}, {"name", "Door key"}, {"item_type_id", 6}, {"on", 7}, {"region_id", 1}});
    Json j = familyUser(types, items);
    // Must equal the number user 12's password is enciphered under above.
    j["mobile"] = "09123456789";
    Json& b = j["buildings"][0];
    b["name"] = "خانه";
    // 99 is in neither users list, so user 12 is then no owner.
    b["user_id"] = w.owner ? 12 : 99;
    b["users"] = Json::parse(R"([{"id": 12, "mobile": "09123456789"}, {"id": 30, "mobile": "09350000030"}])");
    b["regions"] = Json::parse(R"([{"id": 1, "name": "Hall", "floor_id": 1, "x": 0, "y": 0}])");
    if (w.employee) j["employees"] = Json::parse(R"([{"building_id": 5, "employee_id": 12, "active": 1}])");
    return j;
}

}  // namespace mahal::test
