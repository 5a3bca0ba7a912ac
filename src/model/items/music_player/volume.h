#pragma once
// A music player's loudness, tone, selected input and per-output levels: the
// record a board's state report carries, a scenario's music step stores and
// the set-options command sends field by field.

#include "core/json_fwd.h"
#include "protocol/commands/audio/audio_commands.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace mahal {

// One input the player can play from: 0 the system, 1 and 2 its line inputs.
struct VolumeInput {
    std::int64_t id = 0;
    QString title;

    bool operator==(const VolumeInput&) const = default;
};

struct Volume {
    // The fields in the order of the record's JSON keys.
    std::int64_t input = 0;
    std::int64_t master = 31;  // logarithmic; the controls set 0 to 63
    std::int64_t bass = 8;     // 0 to 15
    std::int64_t treble = 8;   // 0 to 15
    std::int64_t ch1 = 100, ch2 = 100, ch3 = 100, ch4 = 100;
    // Whether a scenario step drives each speaker output.
    bool ch1Enabled = true, ch2Enabled = true, ch3Enabled = true, ch4Enabled = true;

    // The three inputs with their default titles; the player puts its own
    // titles of inputs 1 and 2 over these.
    std::vector<VolumeInput> inputs = defaultInputs();

    static std::vector<VolumeInput> defaultInputs();

    // "input", "master", "bass", "treble" and "ch1" to "ch4" must be present
    // integers, else the record is refused with a JsonTypeError; the enabled
    // flags default to true when absent or null. The inputs keep their
    // default titles.
    static Volume fromJson(const Json& j);
    // All twelve keys, levels first, then the enabled flags.
    Json toJson() const;

    // Sets master from a slider position x: the truncation of
    // 35.5 * log10(x), and 0 for any x below 1 (or not a number).
    void setMasterLog(double x);
    // The slider position that shows a master level: the truncation of
    // 10 ^ (master / 35.5).
    static std::int64_t sliderPosition(std::int64_t master);
    std::int64_t sliderPosition() const { return sliderPosition(master); }
    // The position a slider standing at `shown` is redrawn at for a master
    // level: `shown` itself while a move there gives that level, else the
    // level's position. Several positions share a level, and a level's
    // position, rounded down, often gives the level below: a slider redrawn
    // from its level alone would take back each one-position move.
    static double shownPosition(std::int64_t master, double shown);

    // The title of input n; an input number the record does not know (a
    // board may report one) gives the number itself.
    QString getInputName(std::int64_t n) const;
    // Replaces the title of input n when the record has it.
    void setInputTitle(std::int64_t n, const QString& title);

    // The levels the set-options command sends (the flags are not sent).
    VolumeLevels levels() const;

    bool operator==(const Volume&) const = default;
};

}  // namespace mahal
