#pragma once
// The alarm panel with its zones, users and numbers.

#include "model/items/device_item.h"

#include <vector>

namespace mahal {

// A panel user; user_id names the application user linked to it.
struct SecurityUser {
    std::int64_t user_id = 0;
    std::int64_t is_admin = 0;
    QString password;  // enciphered as stored
    std::int64_t call = 0;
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
