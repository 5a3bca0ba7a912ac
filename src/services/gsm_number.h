#pragma once
// The GSM module's own number, kept on the account server: save() sends
// the item id and the number; only on the server's "ok" does the item take
// the number (in its field and its options) and the user record get stored
// again. Any other answer, or none, changes nothing. The number is never
// logged.
#include "services/account_client.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mahal::gsm_number {

// The request itself: "id" and "mobile" as the query's parameters, with the
// bearer token; done gets the answer's text, "" on failure. Tests set one in
// its place; empty (the default), save() sends it.
using Request = std::function<void(std::int64_t itemId, const QString& mobile, std::function<void(const QString&)> done)>;
Request& request();

// done(true) once the number is the item's. The request goes with account;
// the item is looked up and the user stored in its login's user.
void save(const AccountClient& account, std::int64_t buildingId, std::int64_t itemId, const QString& mobile,
          std::function<void(bool)> done);

}  // namespace mahal::gsm_number
