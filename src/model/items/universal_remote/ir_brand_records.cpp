/*
 * Reads the IR brand database's JSON records and works out what an edited frame sends back. Small
 * readers for names and ids check types before access, so malformed records are mostly skipped or
 * answered with nothing instead of throwing. Air-conditioner combinations are packed into a 32-bit
 * mask, for which irACCombinationBit and irACCodeMask must keep the same numbering. No state is
 * held between calls: the alternation of test codes lives in a flag the caller owns.
 */
#include "model/items/universal_remote/ir_brand_records.h"

#include "core/log/categories.h"

#include <string_view>
#include <unordered_map>

namespace mahal {
namespace {

// The pointer leads into the button's own string, so it holds only while that JSON value is alive
// and unchanged. Null stands for a missing name or one that is not text.
const std::string* nameOf(const Json& button) {
    if (!button.is_object()) return nullptr;
    const auto it = button.find("name");
    return it != button.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

std::optional<std::int64_t> irRecordId(const Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned values are handled apart because the library counts them as integers too, and one
    // above INT64_MAX would turn negative when read as signed.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u == 0 || u > std::uint64_t(INT64_MAX)) return std::nullopt;
        return std::int64_t(u);
    }
    const auto v = it->get<std::int64_t>();
    if (v <= 0) return std::nullopt;
    return v;
}

QString irRecordName(const Json& record) {
    const std::string* name = nameOf(record);
    return name ? QString::fromStdString(*name) : QString();
}

bool irIsACBrand(const Json& brand) { return irRecordId(brand, "device_id") == kIRACDeviceKind; }

Json irRecordList(const Json& reply, const char* key, std::int64_t limitCount) {
    Json out = Json::array();
    if (!reply.is_object()) return out;
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array()) return out;
    // limitCount must not be negative: the conversion would make it a huge number and lift the
    // limit.
    const std::size_t limit = std::size_t(limitCount);
    std::size_t taken = 0;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        // Tested after the skip above, so entries that are not maps neither count nor cause the
        // warning. With a limit of 2, two maps followed by a number are returned without a log
        // line.
        if (taken == limit) {
            qCWarning(lcModelItemsUniversalRemote) << "brand database:" << key << "taken up to" << limit << "of"
                                                   << it->size() << "records, the rest dropped";
            break;
        }
        out.push_back(e);
        ++taken;
    }
    return out;
}

Json irRecordList(const Json& reply, const char* key, const Settings& settings) {
    return irRecordList(reply, key, kIRRecordListLimit.get(settings));
}

std::optional<QDateTime> irAccessEnd(const Json& frame) {
    if (!frame.is_object()) return std::nullopt;
    const auto it = frame.find("edit_access_exp_at");
    if (it == frame.end() || !it->is_string()) return std::nullopt;
    // Trimming comes first so that the separator between date and time stands at index 10.
    QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    // "2024-03-01 10:20:30" reads as the ISO form with its blank for the T.
    if (text.size() > 10 && text[10] == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    // Qt reads a bare date such as "2024-03-01" as midnight, hence the length test:
    // "2024-03-01T10:20" has 16 characters.
    if (!t.isValid() || text.size() < 16) return std::nullopt;  // a bare date is no time
    return t;
}

bool irEditingEnabled(const Json& frame, const QDateTime& now) {
    const auto end = irAccessEnd(frame);
    return end && now < *end;
}

std::optional<std::size_t> irNextFrame(const Json& frames, std::int64_t currentId) {
    if (!frames.is_array()) return std::nullopt;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto id = irRecordId(frames[i]);
        // Takes the first larger id in list order, not the smallest, so stepping through every
        // frame relies on ascending ids. With ids 4, 7 and 9, a currentId of 4 gives index 1, and
        // 0 gives index 0.
        if (id && *id > currentId) return i;
    }
    return std::nullopt;
}

std::optional<Json> irPickTestButton(const Json& testButtons, std::int64_t frameId, bool& powerOffNext) {
    if (!testButtons.is_array()) return std::nullopt;
    std::vector<const Json*> mine;
    for (const Json& b : testButtons)
        if (irRecordId(b, "frame_id") == frameId) mine.push_back(&b);
    if (mine.empty()) return std::nullopt;
    // A single code is returned before the flip, so powerOffNext keeps its value.
    if (mine.size() < 2) return *mine.front();
    // The wish is read before the flag flips. With "Power" and "f_c_a_16" and the flag set, this
    // call returns "Power" and the next one "f_c_a_16". The flag flips even when the fallback at
    // the end is used.
    const bool wantOff = powerOffNext;
    powerOffNext = !powerOffNext;
    for (const Json* b : mine) {
        const std::string* name = nameOf(*b);
        const bool isOff = name && *name == kIRPowerOffTest;
        if (isOff == wantOff) return *b;
    }
    return *mine.front();
}

Json irButtonsSaveBody(const Json& loaded, const Json& working) {
    // The loaded buttons by name (the first one's index), each loaded
    // button's first of its name, and whether a name is still there: one
    // hashing per button on either side.
    const std::size_t n = loaded.is_array() ? loaded.size() : 0;
    // The keys are views into the strings of loaded, which must stay unchanged while the map is in
    // use.
    std::unordered_map<std::string_view, std::size_t> firstLoaded;
    firstLoaded.reserve(n);
    // The value n marks a loaded button without a name.
    std::vector<std::size_t> firstOf(n, n);
    std::vector<char> kept(n, 0);
    // emplace leaves an existing entry alone and returns it, so duplicates point to the first:
    // names A, B, A give 0, 1, 0.
    for (std::size_t i = 0; i < n; ++i)
        if (const std::string* name = nameOf(loaded[i])) firstOf[i] = firstLoaded.emplace(*name, i).first->second;
    Json insert = Json::array(), update = Json::array(), remove = Json::array();
    if (working.is_array())
        for (const Json& b : working) {
            const std::string* name = nameOf(b);
            if (!name) {
                qCInfo(lcModelItemsUniversalRemote) << "brand database: a button without a name is not saved";
                continue;
            }
            const auto found = firstLoaded.find(*name);
            if (found == firstLoaded.end()) {
                insert.push_back(b);
                continue;
            }
            // Marked before the id is checked, so a button whose name is still present is not
            // deleted merely because it cannot be updated.
            kept[found->second] = 1;
            const auto id = irRecordId(loaded[found->second]);
            if (!id) {
                qCInfo(lcModelItemsUniversalRemote) << "brand database: a loaded button without an id is not updated";
                continue;
            }
            Json entry = Json::object();
            entry.emplace("id", *id);
            const auto data = b.find("data");
            entry["data"] = data == b.end() ? Json() : *data;
            update.push_back(std::move(entry));
        }
    for (std::size_t i = 0; i < n; ++i) {
        // Loaded A (id 1) and B (id 2) against working A and C give an update of 1, an insert of C
        // and a delete of 2. A loaded duplicate of a kept name is left alone, while a nameless
        // loaded button with an id is deleted.
        if (firstOf[i] < n && kept[firstOf[i]]) continue;
        const auto id = irRecordId(loaded[i]);
        if (!id) {
            qCInfo(lcModelItemsUniversalRemote) << "brand database: a loaded button without an id is not deleted";
            continue;
        }
        remove.push_back(Json{{"id", *id}});
    }
    Json body = Json::object();
    if (!insert.empty()) body.emplace("insert_list", std::move(insert));
    if (!update.empty()) body.emplace("update_list", std::move(update));
    if (!remove.empty()) body.emplace("delete_list", std::move(remove));
    return body;
}

QString irCodeText(const std::vector<std::int64_t>& code) {
    QString out;
    out.reserve(int(code.size()) * 6);
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i) out += QLatin1String(", ");
        out += QString::number(code[i]);
    }
    return out;
}

namespace {
// These positions are the mask's own and differ from ACMode's values, where cool is 1. Automatic
// and unknown modes have no place and give -1.
int irModeIndex(char code) {
    switch (code) {
    case 'c': return 0;
    case 'd': return 1;
    case 'f': return 2;
    case 'h': return 3;
    default: return -1;
    }
}
int irFanIndex(char code) {
    switch (code) {
    case 'a': return 0;
    case '1': return 1;
    case '2': return 2;
    case '3': return 3;
    default: return -1;
    }
}
}  // namespace

int irACCombinationBit(bool swing, ACMode mode, ACFan fan) {
    const QString key = acCombinationKey(swing, mode, fan);
    const int m = key.size() > 2 ? irModeIndex(char(key[2].toLatin1())) : -1;
    const int f = key.size() > 4 ? irFanIndex(char(key[4].toLatin1())) : -1;
    if (m < 0 || f < 0 || mode == ACMode::auto_ || mode == ACMode::unknown) return -1;
    // Swing takes the upper 16 bits, and each mode four bits, one per fan speed. Swing on, heat
    // and fan speed 2 ("t_h_2_") give 16 + 3 * 4 + 2 = 30.
    return (swing ? 16 : 0) + m * 4 + f;
}

std::uint32_t irACCodeMask(const Json& buttons) {
    std::uint32_t mask = 0;
    if (!buttons.is_array()) return mask;
    for (const Json& b : buttons) {
        const std::string* name = nameOf(b);
        if (!name || name->size() < 6) continue;
        const std::string& n = *name;
        // Every place a key "[tf]_<mode>_<fan>_" stands in the name.
        for (std::size_t i = 0; i + 6 <= n.size(); ++i) {
            // Scanning every position matches the substring search in irRemoveButtons:
            // "x_f_c_a_16" holds a key at index 2 and sets bit 0. The loop's bound keeps i + 5
            // inside the name.
            if ((n[i] != 't' && n[i] != 'f') || n[i + 1] != '_' || n[i + 3] != '_' || n[i + 5] != '_') continue;
            const int m = irModeIndex(n[i + 2]), f = irFanIndex(n[i + 4]);
            // The shift reaches bit 31 for "t_h_3_", hence the unsigned one.
            if (m >= 0 && f >= 0) mask |= std::uint32_t(1) << ((n[i] == 't' ? 16 : 0) + m * 4 + f);
        }
    }
    return mask;
}

std::size_t irRemoveButtons(Json& buttons, const QString& key, bool exact) {
    if (!buttons.is_array()) return 0;
    const std::string k = key.toStdString();
    Json kept = Json::array();
    std::size_t removed = 0;
    for (Json& b : buttons) {
        const std::string* n = nameOf(b);
        // Without exact, "f_c_a_" removes that combination at every temperature, and an empty key
        // would remove every named button. Nameless buttons stay.
        if (n && (exact ? *n == k : n->find(k) != std::string::npos)) {
            ++removed;
            continue;
        }
        // Moved only after the name test, since n points into b. The survivors keep their order.
        kept.push_back(std::move(b));
    }
    buttons = std::move(kept);
    return removed;
}

}  // namespace mahal
