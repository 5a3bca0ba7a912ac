/*
 * Writes JSON as compact text, parses JSON text and reads typed values out of objects. Both
 * parsers first scan the brackets with jsonDepthWithin() and refuse over-deep text before the
 * library builds a value; a failed parse comes back as nullopt. The readers in json_read share one
 * path: find() treats an absent key, a null and a non-object alike, then a helper checks the type
 * and throws JsonTypeError. The public readers differ in what they do when find() returns none.
 */
#include "core/json.h"

#include "core/drop_log.h"
#include "core/log/categories.h"

#include <cstring>

namespace mahal {

std::string dumpCompact(const Json& j) {
    // Indent -1 gives the one-line form; 0 would still put in line breaks. The library's default
    // error handler would throw on invalid UTF-8.
    return j.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

QString dumpCompactQ(const Json& j) { return QString::fromStdString(dumpCompact(j)); }

void appendCompact(std::string& out, const Json& j) {
    // Takes the same settings as dumpCompact(), so the two have to change together. These classes
    // live in the library's detail namespace, which a library upgrade may change.
    nlohmann::detail::serializer<Json> s(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                         Json::error_handler_t::replace);
    s.dump(j, /*pretty_print=*/false, /*ensure_ascii=*/false, /*indent_step=*/0);
}

bool jsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        switch (*p++) {
        case '"':
            // To the quote that ends the string: the first one not escaped,
            // that is, not after an odd run of backslashes. Most of a large
            // record is strings, skipped at memchr's pace.
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
                if (!quote) return true;  // an open string to the end: no more brackets
                std::size_t slashes = 0;
                // Counts the backslashes right before the quote, going back no further than p.
                // One, as in a\"b, makes the quote part of the string; two, as in a\\", are an
                // escaped backslash, and the quote ends the string.
                for (const char* b = quote; b > p && b[-1] == '\\'; --b) ++slashes;
                p = quote + 1;
                if (slashes % 2 == 0) break;
            }
            break;
        case '[':
        case '{':
            if (++depth > maxDepth) return false;
            break;
        case ']':
        case '}':
            // A stray closer can take depth below zero; such a text is not JSON, and the parser
            // stops at that closer.
            --depth;
            break;
        default: break;
        }
    }
    return true;
}

namespace {
bool refuseDeep(std::string_view text) {
    if (jsonDepthWithin(text)) return false;
    drop_log::note(lcCore(), QStringLiteral("a JSON text of %1 bytes nests deeper than %2 levels; refused")
                                     .arg(text.size())
                                     .arg(kMaxJsonDepth));
    return true;
}
}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    if (refuseDeep(text)) return std::nullopt;
    // With exceptions off, a failure (empty text included) gives a discarded value. The text null
    // does parse, and gives a filled optional that holds a JSON null.
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<nlohmann::json> parsePlainJson(std::string_view text) {
    if (refuseDeep(text)) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<Json> parseJson(const QString& text) {
    // The view passed on points into utf8, so this named array has to live until the parse is
    // done.
    const QByteArray utf8 = text.toUtf8();
    return parseJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString toQString(const std::string& s) { return QString::fromStdString(s); }

std::string toStd(const QString& s) { return s.toStdString(); }

namespace json_read {

Presence presence(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return Presence::Absent;
    auto it = obj.find(key);
    if (it == obj.end()) return Presence::Absent;
    return it->is_null() ? Presence::Null : Presence::Present;
}

void typeError(std::string_view key, std::string_view expected, const Json& got) {
    throw JsonTypeError("\"" + std::string(key) + "\": expected " + std::string(expected) +
                        ", got " + got.type_name());
}

namespace {
// The pointer leads into obj, so it holds only while obj lives unchanged.
const Json* find(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// Never returns, so the required readers can dereference their pointer right after the check. A
// null value is reported as missing too.
[[noreturn]] void missing(std::string_view key) {
    throw JsonTypeError("\"" + std::string(key) + "\": required key is missing");
}

std::int64_t asInteger(const Json& v, std::string_view key) {
    // An unsigned value above the signed range would wrap to a negative one.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() >
                                      static_cast<std::uint64_t>(INT64_MAX))
        typeError(key, "an integer in the 64-bit signed range", v);
    // A real is refused even when it is whole: 5 passes, 5.0 throws.
    if (v.is_number_integer()) return v.get<std::int64_t>();
    typeError(key, "an integer", v);
}
double asReal(const Json& v, std::string_view key) {
    // Integers pass as well, but above 2^53 they may be rounded: 9007199254740993 becomes
    // 9007199254740992.
    if (v.is_number()) return v.get<double>();
    typeError(key, "a number", v);
}
bool asBoolean(const Json& v, std::string_view key) {
    if (v.is_boolean()) return v.get<bool>();
    typeError(key, "a boolean", v);
}
QString asText(const Json& v, std::string_view key) {
    if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
    typeError(key, "a text", v);
}
}  // namespace

std::int64_t integer(const Json& obj, std::string_view key, std::int64_t fallback) {
    const Json* v = find(obj, key);
    return v ? asInteger(*v, key) : fallback;
}
double real(const Json& obj, std::string_view key, double fallback) {
    const Json* v = find(obj, key);
    return v ? asReal(*v, key) : fallback;
}
bool boolean(const Json& obj, std::string_view key, bool fallback) {
    const Json* v = find(obj, key);
    return v ? asBoolean(*v, key) : fallback;
}
QString text(const Json& obj, std::string_view key, const QString& fallback) {
    const Json* v = find(obj, key);
    return v ? asText(*v, key) : fallback;
}

std::int64_t requiredInteger(const Json& obj, std::string_view key) {
    const Json* v = find(obj, key);
    if (!v) missing(key);
    return asInteger(*v, key);
}
double requiredReal(const Json& obj, std::string_view key) {
    const Json* v = find(obj, key);
    if (!v) missing(key);
    return asReal(*v, key);
}
bool requiredBoolean(const Json& obj, std::string_view key) {
    const Json* v = find(obj, key);
    if (!v) missing(key);
    return asBoolean(*v, key);
}
QString requiredText(const Json& obj, std::string_view key) {
    const Json* v = find(obj, key);
    if (!v) missing(key);
    return asText(*v, key);
}

std::optional<std::int64_t> optionalInteger(const Json& obj, std::string_view key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    return asInteger(*v, key);
}
std::optional<QString> optionalText(const Json& obj, std::string_view key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    return asText(*v, key);
}

// Returns j itself, not a copy, so j has to outlive the result. It serves where a non-object must
// be an error, since the readers above take one for an object without keys.
const Json& requireObject(const Json& j, std::string_view what) {
    if (!j.is_object())
        throw JsonTypeError(std::string(what) + ": expected a JSON object, got " + j.type_name());
    return j;
}

}  // namespace json_read
}  // namespace mahal
