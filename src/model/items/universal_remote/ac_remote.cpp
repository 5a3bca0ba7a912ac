/*
 * Translates air-conditioner states into button names and back, looks up codes by those names in a
 * JSON button list, and copies a capture's timing format into a remote. Constant tables indexed by
 * the enum values supply the names and codes; the key builder reads them forwards and the decoder
 * searches them backwards, so both directions follow the same rows. Name lookups and decoding
 * answer bad input with an empty optional, whereas a capture of the wrong shape throws.
 */
#include "model/items/universal_remote/ac_remote.h"

#include "core/drop_log.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/items/universal_remote/ur_remote.h"

#include <QStringList>

namespace mahal {
namespace {

using namespace json_read;

struct ModeRow {
    const char* name;
    const char* code;
    bool temperature;
};
// The rows must stand in the order of ACMode, because row() indexes them by the enum's value. Each
// code must stay one character long: irACCombinationBit and irACCodeMask find the mode and fan
// speed at fixed places in a key.
constexpr ModeRow kModes[kACModeCount] = {{"Auto", "a", false}, {"Cool", "c", true}, {"Dry", "d", true},
                                          {"Fan", "f", false},  {"Heat", "h", true}, {"unknown", "u", true}};
// Both fan arrays run in the order of ACFan and must be changed together.
constexpr const char* kFanNames[kACFanCount] = {"Auto", "1", "2", "3"};
constexpr const char* kFanCodes[kACFanCount] = {"a", "1", "2", "3"};

// There is no range check here, so a number from outside has to pass through acModeAt before it
// becomes an ACMode.
const ModeRow& row(ACMode m) { return kModes[static_cast<int>(m)]; }

// A list of integers at key when the capture has one; throws for another
// type.
std::optional<std::vector<std::int64_t>> integerList(const Json& capture, const char* key) {
    if (presence(capture, key) != Presence::Present) return std::nullopt;
    const Json& v = capture.at(key);
    if (!v.is_array()) typeError(key, "list of integers", v);
    std::vector<std::int64_t> out;
    out.reserve(v.size());
    for (const Json& x : v) {
        // One wrong element rejects the whole list. A value written as 90.0 is a float to the JSON
        // library and throws too.
        if (!x.is_number_integer()) typeError(key, "list of integers", x);
        out.push_back(x.get<std::int64_t>());
    }
    return out;
}

std::optional<bool> optionalBoolean(const Json& capture, const char* key) {
    if (presence(capture, key) != Presence::Present) return std::nullopt;
    return requiredBoolean(capture, key);
}

}  // namespace

QString acModeName(ACMode m) { return QString::fromLatin1(row(m).name); }
QString acModeCode(ACMode m) { return QString::fromLatin1(row(m).code); }
bool acModeHasTemperature(ACMode m) { return row(m).temperature; }
QString acFanName(ACFan f) { return QString::fromLatin1(kFanNames[static_cast<int>(f)]); }
QString acFanCode(ACFan f) { return QString::fromLatin1(kFanCodes[static_cast<int>(f)]); }

std::optional<ACMode> acModeAt(std::int64_t index) {
    // The test is made on the full 64-bit value before the cast, so a large index cannot wrap
    // round to a valid mode.
    if (index < 0 || index >= kACModeCount) return std::nullopt;
    return static_cast<ACMode>(index);
}

std::optional<ACFan> acFanAt(std::int64_t index) {
    if (index < 0 || index >= kACFanCount) return std::nullopt;
    return static_cast<ACFan>(index);
}

// A key is six characters, with the mode at index 2 and the fan speed at index 4. Swing off, cool
// and automatic fan give "f_c_a_"; acButtonName then appends 16 to make "f_c_a_16".
QString acCombinationKey(bool swing, ACMode mode, ACFan fan) {
    return (swing ? QStringLiteral("t_") : QStringLiteral("f_")) + acModeCode(mode) + QLatin1Char('_') + acFanCode(fan) +
           QLatin1Char('_');
}

QString acButtonName(const ACButtonState& s) { return acCombinationKey(s.swing, s.mode, s.fan) + QString::number(s.temp); }

std::optional<ACButtonState> decodeACButtonName(const QString& name) {
    const QStringList parts = name.split(QLatin1Char('_'));
    // "Power" splits into one part and ends here. Parts after the fourth are ignored, so
    // "t_h_2_24_x" decodes like "t_h_2_24".
    if (parts.size() < 4) return std::nullopt;
    ACButtonState s;
    s.swing = parts[0] == QLatin1String("t");
    std::optional<ACMode> mode;
    for (int i = 0; i < kACModeCount && !mode; ++i)
        if (parts[1] == QLatin1String(kModes[i].code)) mode = static_cast<ACMode>(i);
    std::optional<ACFan> fan;
    for (int i = 0; i < kACFanCount && !fan; ++i)
        if (parts[2] == QLatin1String(kFanCodes[i])) fan = static_cast<ACFan>(i);
    // A decimal integer: digits, a minus before them at most.
    const QString& t = parts[3];
    // Checked by hand because toLongLong also takes a leading plus sign and surrounding blanks,
    // which a button name must not have.
    bool digits = !t.isEmpty() && t != QLatin1String("-");
    for (qsizetype i = 0; i < t.size() && digits; ++i)
        digits = (t[i].unicode() >= '0' && t[i].unicode() <= '9') || (i == 0 && t[i] == QLatin1Char('-'));
    // Stays false when the digit check fails and becomes false when the number overflows 64 bits,
    // so the single test below covers both. The temperature is not held to kACMinTemp and
    // kACMaxTemp.
    bool ok = false;
    const qlonglong temp = digits ? t.toLongLong(&ok, 10) : 0;
    if (!mode || !fan || !ok) return std::nullopt;
    s.mode = *mode;
    s.fan = *fan;
    s.temp = temp;
    return s;
}

std::optional<std::vector<std::int64_t>> acButtonCode(const Json& acButtons, const QString& name) {
    if (!acButtons.is_array()) return std::nullopt;
    const std::string wanted = toStd(name);
    for (const Json& b : acButtons) {
        if (!b.is_object()) continue;
        const auto n = b.find("name");
        if (n == b.end() || !n->is_string() || n->get<std::string>() != wanted) continue;
        const auto d = b.find("data");
        std::optional<std::vector<std::int64_t>> code;
        if (d != b.end() && d->is_string()) code = parseCodeText(toQString(d->get<std::string>()));
        if (!code)
            drop_log::note(lcModelItemsUniversalRemote(),
                           QStringLiteral("air-conditioner button %1: its code is not comma-separated integers").arg(name));
        // The first entry with the name decides, even when its data is unreadable; a later
        // duplicate is not tried.
        return code;
    }
    return std::nullopt;
}

std::optional<QString> acReferenceButton(const Json& acButtons) {
    if (!acButtons.is_array()) return std::nullopt;
    for (const Json& b : acButtons) {
        if (!b.is_object()) continue;
        const auto n = b.find("name");
        if (n == b.end() || !n->is_string()) continue;
        // Only the name is looked at, so acButtonCode may still find no usable code for the button
        // returned.
        if (n->get<std::string>() != kACPowerButton) return toQString(n->get<std::string>());
    }
    return std::nullopt;
}

bool takeCaptureFormat(URRemote& r, const Json& capture, std::optional<std::int64_t> frequency) {
    requireObject(capture, "capture");
    // Everything is read before anything is written.
    const std::optional<std::int64_t> freq = optionalInteger(capture, "freq");
    const std::optional<bool> raw = optionalBoolean(capture, "isRaw");
    const std::optional<std::int64_t> bits = optionalInteger(capture, "bits");
    const auto header = integerList(capture, "header");
    const auto zero = integerList(capture, "zero");
    const auto one = integerList(capture, "one");
    const auto footer = integerList(capture, "footer");
    const std::optional<bool> hasFooter = optionalBoolean(capture, "hasFooter");

    // Written ahead of the format check, so the frequency changes even when the capture is then
    // refused.
    r.freq = frequency ? *frequency : freq.value_or(kPlainIrFrequency);
    // A capture without "isRaw" passes this test and the next one, leaving the remote's format as
    // it stands and not fixed by this capture.
    if (raw && r.formatFixed && r.isRaw != *raw) return false;
    if (raw && !r.formatFixed) {
        r.isRaw = *raw;
        r.formatFixed = true;
    }
    if (!r.isRaw) {
        // A bit count below 1 means not yet set. Once filled, the count and the timing lists stay
        // as the earlier capture left them.
        if (r.bits < 1 && bits) r.bits = *bits;
        auto fill = [](std::vector<std::int64_t>& into, const std::optional<std::vector<std::int64_t>>& from) {
            if (into.empty() && from) into = *from;
        };
        fill(r.header, header);
        fill(r.zero, zero);
        fill(r.one, one);
        fill(r.footer, footer);
        r.hasFooter = footer && hasFooter.value_or(false);
    }
    return true;
}

}  // namespace mahal
