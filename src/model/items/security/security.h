#pragma once
// The alarm panel with its zones, users and numbers.

#include "model/items/device_item.h"

#include <vector>

namespace mahal {

class Building;
class User;

// A panel user; user_id names the application user linked to it.
struct SecurityUser {
    std::int64_t user_id = 0;
    std::int64_t is_admin = 0;
    QString password;  // enciphered as stored
    std::int64_t call = 0;

    // The building's user of user_id, or null.
    const User* getUser(const Building& building) const;
    // The plain security password, deciphered under a key made from the
    // building user's mobile number; none when there is no such user or the
    // text does not decipher. The caller compares it and lets it go: it is
    // never logged or stored.
    std::optional<QString> decryptedPassword(const Building& building) const;
};

class Security : public DeviceItem {
public:
    explicit Security(const Item& item) : DeviceItem(item) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::Security; }

    // Reads "sensors", "users" and "contacts" from the options into the
    // lists; unreadable parts are skipped.
    Security& fillOptions();

    std::vector<Json> zones;
    std::vector<SecurityUser> users;
    std::vector<Json> numbers;
};

}  // namespace mahal
