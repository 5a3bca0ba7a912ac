#pragma once
// JSON conventions shared by every record and command:
// - records write nlohmann::ordered_json, so keys come out in the order the
//   protocol lists them;
// - the wire form is compact, with non-ASCII written as itself;
// - a missing (or null, where the record says so) key gives the field's
//   default, a present key of the wrong type is a JsonTypeError to the caller.

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mahal {

using Json = nlohmann::ordered_json;

class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compact text: no white space, UTF-8 as itself, reals with a decimal point.
// Invalid UTF-8 inside a string is replaced, never thrown.
std::string dumpCompact(const Json& j);
QString dumpCompactQ(const Json& j);
// dumpCompact(j) appended to out, without a string of its own.
void appendCompact(std::string& out, const Json& j);

// Every JSON text from outside (server replies, broker messages, board
// frames, stored records, the settings file) is parsed here. Arrays and
// objects may nest this deep at the most: far more than any record or
// command has, and few enough that copying, writing and freeing a value
// (all recursive) stay well inside the stack.
inline constexpr int kMaxJsonDepth = 256;

// Whether the arrays and objects of text nest no deeper than maxDepth
// (brackets inside strings do not count). One pass, no recursion.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses text; nullopt (and no exception) when it is not JSON, or when it
// nests deeper than kMaxJsonDepth (refused before parsing, with a
// rate-capped log line).
std::optional<Json> parseJson(std::string_view text);
std::optional<Json> parseJson(const QString& text);
// The same rules, into the unordered form (the settings file).
std::optional<nlohmann::json> parsePlainJson(std::string_view text);

QString toQString(const std::string& s);
std::string toStd(const QString& s);

namespace json_read {

// What the value at key is, for the readers below.
enum class Presence { Absent, Null, Present };
Presence presence(const Json& obj, std::string_view key);

// Throws JsonTypeError naming the key and the expected type.
[[noreturn]] void typeError(std::string_view key, std::string_view expected, const Json& got);

// Absent or null give the fallback; a wrong type throws.
std::int64_t integer(const Json& obj, std::string_view key, std::int64_t fallback);
double real(const Json& obj, std::string_view key, double fallback);  // any number
bool boolean(const Json& obj, std::string_view key, bool fallback);
QString text(const Json& obj, std::string_view key, const QString& fallback = {});

// Required: absent or null throw as well.
std::int64_t requiredInteger(const Json& obj, std::string_view key);
double requiredReal(const Json& obj, std::string_view key);
bool requiredBoolean(const Json& obj, std::string_view key);
QString requiredText(const Json& obj, std::string_view key);

// Nullable: absent or null give nullopt; a wrong type throws.
std::optional<std::int64_t> optionalInteger(const Json& obj, std::string_view key);
std::optional<QString> optionalText(const Json& obj, std::string_view key);

// The object itself must be a JSON object.
const Json& requireObject(const Json& j, std::string_view what);

}  // namespace json_read
}  // namespace mahal
