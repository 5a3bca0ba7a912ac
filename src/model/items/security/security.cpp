#include "model/items/security/security.h"

#include "core/json.h"

namespace mahal {

Security& Security::fillOptions() {
    zones.clear();
    users.clear();
    numbers.clear();
    if (const Json sensors = option("sensors"); sensors.is_array()) zones.assign(sensors.begin(), sensors.end());
    if (const Json contacts = option("contacts"); contacts.is_array()) numbers.assign(contacts.begin(), contacts.end());
    if (const Json list = option("users"); list.is_array()) {
        for (const Json& u : list) {
            try {
                SecurityUser su;
                su.user_id = json_read::integer(u, "user_id", 0);
                su.is_admin = json_read::integer(u, "is_admin", 0);
                su.password = json_read::text(u, "password");
                su.call = json_read::integer(u, "call", 0);
                if (u.is_object()) users.push_back(su);
            } catch (const std::exception&) {
                // an unreadable panel user is left out
            }
        }
    }
    return *this;
}

}  // namespace mahal
