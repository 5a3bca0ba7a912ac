#pragma once
// What the air-conditioner remotes' screens share: the modes and fan speeds
// with their names and button-name codes, the names of a brand remote's
// buttons ("t_" or "f_" for swing, the mode's code, the fan speed's code
// and the temperature: "f_c_a_16"; the off code is "Power"), the strict
// reading of those buttons' codes, and what an accepted capture writes
// into a remote's code format.
#include "core/json_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mahal {

class URRemote;

enum class ACMode { auto_, cool, dry, fan, heat, unknown };
enum class ACFan { auto_, one, two, three };
inline constexpr int kACModeCount = 6;
inline constexpr int kACFanCount = 4;
inline constexpr std::int64_t kACMinTemp = 16;
inline constexpr std::int64_t kACMaxTemp = 32;

// "Auto", "Cool", ..., "unknown"; "a", "c", ..., "u".
QString acModeName(ACMode m);
QString acModeCode(ACMode m);
// Whether the mode carries a set temperature (cool, dry, heat, unknown).
bool acModeHasTemperature(ACMode m);
// "Auto", "1", "2", "3"; "a", "1", "2", "3".
QString acFanName(ACFan f);
QString acFanCode(ACFan f);
// The value at that index; none outside the list.
std::optional<ACMode> acModeAt(std::int64_t index);
std::optional<ACFan> acFanAt(std::int64_t index);

// One state a brand remote's button is named by.
struct ACButtonState {
    bool swing = false;
    ACMode mode = ACMode::auto_;
    ACFan fan = ACFan::auto_;
    std::int64_t temp = kACMinTemp;
    bool operator==(const ACButtonState&) const = default;
};
inline constexpr const char* kACPowerButton = "Power";

QString acButtonName(const ACButtonState& s);
// The start every button name of one swing, mode and fan speed shares
// ("t_h_2_"): a button belongs to the combination when its name holds it.
QString acCombinationKey(bool swing, ACMode mode, ACFan fan);
// Split at every "_": "t" swing on (anything else off), the mode's code,
// the fan speed's code, a decimal temperature. None when a part is missing
// or names nothing.
std::optional<ACButtonState> decodeACButtonName(const QString& name);

// The code of the first entry of acButtons named name, its "data" read as
// comma-separated integers. None when no entry has that name or its data
// cannot be read that way (logged): such a code counts as not there.
std::optional<std::vector<std::int64_t>> acButtonCode(const Json& acButtons, const QString& name);
// The name of the first entry that is not the off code; none without one.
std::optional<QString> acReferenceButton(const Json& acButtons);

// What a capture writes into remote: the frequency (frequency when given,
// else the capture's "freq" or 38000); then, unless the capture's format
// differs from the remote's fixed one (false: the capture is not to be
// used), the raw-or-decoded format, fixed by the first capture that names
// it, and for a decoded remote its timing fields where still empty.
// Throws JsonTypeError, with nothing written, for a capture of the wrong
// shape.
bool takeCaptureFormat(URRemote& remote, const Json& capture, std::optional<std::int64_t> frequency = std::nullopt);
inline constexpr std::int64_t kPlainIrFrequency = 38000;

}  // namespace mahal
