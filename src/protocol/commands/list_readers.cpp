/*
 * Holds the integer helpers for board replies: a list reader that treats absent and null alike,
 * and a check that discards its value.
 */
#include "protocol/commands/list_readers.h"

#include "core/json.h"

namespace mahal::list_read {

std::vector<std::int64_t> integers(const Json& obj, std::string_view key) {
    if (json_read::presence(obj, key) != json_read::Presence::Present) return {};
    return json_list::integers(obj.at(std::string(key)), key);
}

void checkInteger(const Json& obj, std::string_view key) {
    (void)json_read::optionalInteger(obj, key);
}

}  // namespace mahal::list_read
