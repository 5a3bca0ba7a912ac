/*
 * Turns a JSON array into a vector of integers, all or nothing: the first element of another kind
 * throws, even a whole real such as 2.0.
 */
#include "core/json_lists.h"

#include "core/json.h"

namespace mahal::json_list {

std::vector<std::int64_t> integers(const Json& list, std::string_view key) {
    if (!list.is_array()) json_read::typeError(key, "a list of integers", list);
    std::vector<std::int64_t> out;
    out.reserve(list.size());
    for (const Json& element : list) {
        if (!element.is_number_integer()) json_read::typeError(key, "a list of integers", element);
        out.push_back(element.get<std::int64_t>());
    }
    return out;
}

}  // namespace mahal::json_list
