#pragma once
// Readers for the lists inside board replies. A list entry that is null stays
// none; any other entry goes through the record's reader, and an entry that
// reader refuses fails the whole reply (JsonTypeError), as does a "list" value
// that is not a list.

#include "core/json.h"
#include "core/json_lists.h"

#include <optional>
#include <string_view>
#include <vector>

namespace mahal::list_read {

template <class T>
using NullableList = std::vector<std::optional<T>>;

// The list held in value; the key names it in errors.
template <class T, class Read>
NullableList<T> entries(const Json& value, std::string_view key, Read read) {
    return json_list::nullable<std::optional<T>>(value, key, [&](const Json& e) { return std::optional<T>(read(e)); });
}

// Absent or null: none. Present: it must be a list.
template <class T, class Read>
std::optional<NullableList<T>> optionalEntries(const Json& obj, std::string_view key, Read read) {
    if (json_read::presence(obj, key) != json_read::Presence::Present) return std::nullopt;
    return entries<T>(obj.at(std::string(key)), key, read);
}

// Absent or null: an empty list. Present: it must be a list.
template <class T, class Read>
NullableList<T> entriesOrEmpty(const Json& obj, std::string_view key, Read read) {
    auto list = optionalEntries<T>(obj, key, read);
    return list ? std::move(*list) : NullableList<T>{};
}

// Absent or null throw, like any required key.
template <class T, class Read>
NullableList<T> requiredEntries(const Json& obj, std::string_view key, Read read) {
    if (json_read::presence(obj, key) != json_read::Presence::Present)
        throw JsonTypeError("\"" + std::string(key) + "\": required list is missing");
    return entries<T>(obj.at(std::string(key)), key, read);
}

// A record entry kept as its JSON object for the model's reader.
inline Json objectEntry(const Json& e, std::string_view key) {
    if (!e.is_object()) json_read::typeError(key, "a list of objects", e);
    return e;
}

// A list of integers; absent or null give an empty list, a null entry or an
// entry of another type fails.
std::vector<std::int64_t> integers(const Json& obj, std::string_view key);

// A present, non-null value must be an integer; its value is not kept.
void checkInteger(const Json& obj, std::string_view key);

// Writes a nullable list: none entries as null.
template <class T, class Write>
Json toJsonList(const NullableList<T>& list, Write write) {
    return json_list::write(list, write);
}

}  // namespace mahal::list_read
