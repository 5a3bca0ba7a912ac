/*
 * Strict readers for JSON fields: a field that is not present gives an empty list, while a value
 * or element of the wrong type goes to json_read::typeError.
 */
#include "comm/commands/list_readers.h"

namespace mahal::list_read {

std::vector<std::int64_t> integers(const Json& obj, std::string_view key) {
    std::vector<std::int64_t> out;
    if (json_read::presence(obj, key) != json_read::Presence::Present) return out;
    const Json& value = obj.at(std::string(key));
    if (!value.is_array()) json_read::typeError(key, "a list of integers", value);
    out.reserve(value.size());
    for (const Json& e : value) {
        if (!e.is_number_integer()) json_read::typeError(key, "a list of integers", e);
        out.push_back(e.get<std::int64_t>());
    }
    return out;
}

// The value read is dropped; the call is made for its type check.
void checkInteger(const Json& obj, std::string_view key) {
    (void)json_read::optionalInteger(obj, key);
}

}  // namespace mahal::list_read
