#include "model/items/security/security.h"

#include "core/json.h"
#include "core/cipher.h"
#include "model/building.h"
#include "model/user.h"

namespace mahal {

const User* SecurityUser::getUser(const Building& building) const {
    for (const auto& u : building.users)
        if (u && u->id == user_id) return u.get();
    return nullptr;
}

std::optional<QString> SecurityUser::decryptedPassword(const Building& building) const {
    const User* owner = getUser(building);
    if (!owner || password.isEmpty()) return std::nullopt;
    try {
        QString plain = Cipher(User::userKey(owner->mobile)).decryptBase64(password).trimmed();
        plain.remove(QChar(0x08));
        plain.remove(QChar(0));
        plain = plain.trimmed();
        if (plain.isEmpty()) return std::nullopt;
        for (QChar c : plain)
            if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control) return std::nullopt;
        return plain;
    } catch (const std::exception&) {
        return std::nullopt;  // the reason may quote the text: not logged
    }
}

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
