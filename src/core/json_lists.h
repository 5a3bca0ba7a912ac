#pragma once
// Readers and writers for JSON lists whose elements may be null: the one
// place that walks a list value, keeps a null element as "none" and sends
// every other element through the record's reader.

#include "core/json.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace mahal::json_list {

// The elements of a list value; key names it in errors. A null element gives
// an empty T (a null pointer, an empty optional), any other goes through read (whose error fails the whole list).
// A value that is not a list throws JsonTypeError.
template <class T, class Read>
std::vector<T> nullable(const Json& list, std::string_view key, Read&& read) {
    if (!list.is_array()) json_read::typeError(key, "a list", list);
    std::vector<T> out;
    out.reserve(list.size());
    for (const Json& element : list) {
        if (element.is_null())
            out.emplace_back();
        else
            out.push_back(read(element));
    }
    return out;
}

// A list of records under obj[key], each element null or an object read by
// make. An absent key leaves out as it is; a present key (null included) must
// hold a list, and an element of another kind fails the whole list.
template <class Ptr, class Make>
void readObjects(const Json& obj, std::string_view key, std::vector<Ptr>& out, Make&& make) {
    const auto it = obj.find(std::string(key));
    if (it == obj.end()) return;
    out = nullable<Ptr>(*it, key, [&](const Json& element) {
        if (!element.is_object()) json_read::typeError(key, "a list of objects or nulls", element);
        return make(element);
    });
}

// A list value of integers; any other element (null included) fails.
std::vector<std::int64_t> integers(const Json& list, std::string_view key);

// Writes a list whose elements may be none (a null pointer or an empty
// optional) as null.
template <class List, class Write>
Json write(const List& list, Write&& write) {
    Json out = Json::array();
    for (const auto& element : list) out.push_back(element ? write(*element) : Json(nullptr));
    return out;
}

}  // namespace mahal::json_list
