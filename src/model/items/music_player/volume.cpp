/*
 * Converts a volume record to and from JSON, and the master level to and from a slider position.
 * Levels are kept as reported, without clamping. Both slider conversions truncate, so they are not
 * exact inverses; shownPosition makes up for that when a slider is redrawn. Input titles are not
 * part of the JSON, so a record read back has the default ones.
 */
#include "model/items/music_player/volume.h"

#include "core/json.h"

#include <cmath>

namespace mahal {

std::vector<VolumeInput> Volume::defaultInputs() {
    return {{0, QStringLiteral("سیستم")}, {1, QStringLiteral("ورودی 1")}, {2, QStringLiteral("ورودی 2")}};
}

Volume Volume::fromJson(const Json& j) {
    using namespace json_read;
    requireObject(j, "volume");
    // Filled as a local, so a missing level throws before the caller gets a half-read record.
    Volume v;
    v.input = requiredInteger(j, "input");
    v.master = requiredInteger(j, "master");
    v.bass = requiredInteger(j, "bass");
    v.treble = requiredInteger(j, "treble");
    v.ch1 = requiredInteger(j, "ch1");
    v.ch2 = requiredInteger(j, "ch2");
    v.ch3 = requiredInteger(j, "ch3");
    v.ch4 = requiredInteger(j, "ch4");
    v.ch1Enabled = boolean(j, "ch1Enabled", true);
    v.ch2Enabled = boolean(j, "ch2Enabled", true);
    v.ch3Enabled = boolean(j, "ch3Enabled", true);
    v.ch4Enabled = boolean(j, "ch4Enabled", true);
    return v;
}

Json Volume::toJson() const {
    Json j = Json::object();
    j["input"] = input;
    j["master"] = master;
    j["bass"] = bass;
    j["treble"] = treble;
    j["ch1"] = ch1;
    j["ch2"] = ch2;
    j["ch3"] = ch3;
    j["ch4"] = ch4;
    j["ch1Enabled"] = ch1Enabled;
    j["ch2Enabled"] = ch2Enabled;
    j["ch3Enabled"] = ch3Enabled;
    j["ch4Enabled"] = ch4Enabled;
    return j;
}

void Volume::setMasterLog(double x) {
    // Below 1 the logarithm is negative (or not a number): level 0. An
    // infinite position gives the highest level a slider can show.
    if (!(x >= 1.0)) {
        master = 0;
        return;
    }
    // Position 10 gives 35.5, stored as 35; position 60 gives about 63.1, stored as 63.
    const double level = 35.5 * std::log10(x);
    master = std::isfinite(level) ? static_cast<std::int64_t>(level) : 63;
}

std::int64_t Volume::sliderPosition(std::int64_t master) {
    // A report may hold any level: the position is kept well inside the
    // integer range before truncating.
    const double p = std::pow(10.0, static_cast<double>(master) / 35.5);
    // Level 0 gives position 1, and level 35 gives 9.68, cut to 9. From level 533 up the cap
    // applies.
    return p >= 1e15 ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(p);
}

double Volume::shownPosition(std::int64_t master, double shown) {
    // For level 35, a slider at 10 gives 35 again and stays at 10; one at 20 gives 46 and is
    // redrawn at 9.
    Volume at;
    at.setMasterLog(shown);
    return at.master == master ? shown : static_cast<double>(sliderPosition(master));
}

QString Volume::getInputName(std::int64_t n) const {
    for (const VolumeInput& in : inputs)
        if (in.id == n) return in.title;
    return QString::number(n);
}

void Volume::setInputTitle(std::int64_t n, const QString& title) {
    for (VolumeInput& in : inputs)
        if (in.id == n) in.title = title;
}

VolumeLevels Volume::levels() const {
    VolumeLevels l;
    l.input = input;
    l.master = master;
    l.bass = bass;
    l.treble = treble;
    l.ch1 = ch1;
    l.ch2 = ch2;
    l.ch3 = ch3;
    l.ch4 = ch4;
    return l;
}

}  // namespace mahal
