#pragma once
// What the remote records' reading and writing share (ur_remote.cpp and
// ur_remote_parts.cpp): the value names, the strict readers of names and
// lists, the keeping of unmodelled keys, and the bound on id draws.

#include "core/json.h"

#include <QString>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace mahal {
namespace {

using namespace json_read;

constexpr std::array<const char*, 3> kRemoteTypeNames{"IR", "RF", "Both"};
constexpr std::array<const char*, 15> kLayoutNames{
    "Power",    "Input",     "Volume",   "Page",      "Navigator",          "Keypad",
    "KeypadFour", "Alphabet", "Mute",    "UpDownDoorWithPause", "LeftRightWithPause", "OpenCloseWithPause",
    "OpenClose", "EnableDisable", "OnOff"};
constexpr std::array<const char*, 36> kKeyNames{
    "Unknown", "Simple", "Power", "VolumeUp", "VolumeDown", "Input", "PageUp", "PageDown", "Mute",
    "Up",      "Down",   "Left",  "Right",    "OK",         "Zero",  "One",    "Two",      "Three",
    "Four",    "Five",   "Six",   "Seven",    "Eight",      "Nine",  "Ten",    "A",        "B",
    "C",       "D",      "Pause", "Open",     "Close",      "Enable", "Disable", "On",     "Off"};
constexpr std::array<const char*, 6> kAlignNames{"start", "end", "center", "spaceBetween", "spaceAround",
                                                 "spaceEvenly"};
constexpr std::array<const char*, 6> kLearnStepNames{"ModeSelect", "FanSelect", "PowerOff", "PowerOn", "TempSet",
                                                     "Save"};
constexpr std::array<const char*, 6> kButtonStepNames{"ModeSelect", "FanSelect", "TempSelect", "PowerOff", "PowerOn",
                                                      "Save"};

template <class E, std::size_t N>
std::optional<E> named(const QString& n, const std::array<const char*, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (n == QLatin1String(names[i])) return static_cast<E>(i);
    return std::nullopt;
}

// A required text key naming a value of names.
template <class E, std::size_t N>
E requiredName(const Json& j, std::string_view key, const std::array<const char*, N>& names) {
    const QString n = requiredText(j, key);
    if (auto v = named<E>(n, names)) return *v;
    typeError(key, "a known name", j.at(std::string(key)));
}

// A list of integers; absent or null: empty.
std::vector<std::int64_t> integers(const Json& j, std::string_view key) {
    std::vector<std::int64_t> out;
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) typeError(key, "list", *it);
    out.reserve(it->size());
    for (const Json& v : *it) {
        if (!v.is_number_integer()) typeError(key, "list of integers", v);
        out.push_back(v.get<std::int64_t>());
    }
    return out;
}

Json integerList(const std::vector<std::int64_t>& values) {
    Json list = Json::array();
    auto& a = list.get_ref<Json::array_t&>();
    a.reserve(values.size());
    for (std::int64_t v : values) a.emplace_back(v);
    return list;
}

// A list of records, each read by read; absent or null: empty.
template <class T, class F>
std::vector<T> records(const Json& j, std::string_view key, F read) {
    std::vector<T> out;
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) typeError(key, "list", *it);
    out.reserve(it->size());
    for (const Json& v : *it) out.push_back(read(v));
    return out;
}

// The keys of j that are none of known, as they were.
Json unmodelled(const Json& j, std::initializer_list<std::string_view> known) {
    Json extra = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(known.begin(), known.end(), std::string_view(it.key())) == known.end())
            extra[it.key()] = it.value();
    return extra;
}

// Appends the unmodelled keys after the written ones (a written key wins).
void appendExtra(Json& j, const Json& extra) {
    if (!extra.is_object()) return;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!j.contains(it.key())) j[it.key()] = it.value();
}

// How often a clashing id is drawn again before the draw gives up and
// takes it (a building would need millions of remotes to get there).
constexpr int kMaxDraws = 1000;

}  // namespace
}  // namespace mahal
