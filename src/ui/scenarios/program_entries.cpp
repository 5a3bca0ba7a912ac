/*
 * Decides which kinds of condition and action a building can be offered, makes the record for a
 * picked kind, and turns records into labels, sentences and pictures. The tile lists come from
 * scanning the building's items for the class a kind works on, in the order of the offer calls.
 * The number put in a tile is the one the record makers take and the label switches read, so a new
 * kind needs the same number in all of these places.
 */
#include "ui/scenarios/program_entries.h"

#include "model/scenarios/conditions/condition_sentences.h"

#include "core/l10n/texts_conditions.h"
#include "core/l10n/texts_program_editor.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/items/lighting/key/qz_key.h"
#include "model/items/music_player/music_player.h"
#include "model/items/security/gsm.h"
#include "model/items/security/security.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/scenarios/actions/then.h"
#include "model/scenarios/conditions/condition.h"
#include "model/scenarios/scenario.h"

#include <algorithm>

namespace mahal {

namespace program_kinds {

namespace t = texts::program_editor;

// Whether an item of the building passes test.
template <class Test>
bool anyItem(const Building& building, Test test) {
    // The lists may hold null entries; they are skipped before test gets its reference.
    return std::any_of(building.items.begin(), building.items.end(),
                       [&](const std::shared_ptr<Item>& item) { return item && test(*item); });
}
// Matches by dynamic_cast, so an item of a class derived from T counts as well as one of T itself.
template <class T>
bool anyOf(const Building& building) {
    return anyItem(building, [](const Item& item) { return dynamic_cast<const T*>(&item) != nullptr; });
}
bool anyRemote(const Building& building) {
    return anyItem(building, [](const Item& item) {
        return dynamic_cast<const UniversalIRRemote*>(&item) || dynamic_cast<const UniversalRFRemote*>(&item);
    });
}

}  // namespace program_kinds

std::vector<ProgramKindTile> conditionTiles(const Building& b, bool trigger) {
    using namespace program_kinds;
    std::vector<ProgramKindTile> tiles;
    // The call order below is the order of the tiles. The shown argument is worked out before the
    // call, so a kind that is not offered has still cost its scan of the items.
    const auto offer = [&](bool shown, std::int64_t type, const Tr& label, ImagesList image) {
        if (shown) tiles.push_back({type, label, image});
    };
    offer(true, 1, t::kindTime, ImagesList::Clock);
    offer(anyOf<PirSensor>(b), 3, t::kindPresence, ImagesList::MotionOn);
    offer(anyOf<QzKey>(b), 5, t::kindKey, ImagesList::Key);
    offer(anyOf<QzInput>(b), 9, t::kindInput, ImagesList::Input);
    offer(anyOf<OnOffItem>(b), 7, t::kindItemChange, ImagesList::LampOff);
    offer(anyOf<Security>(b), 6, t::kindSecurity, ImagesList::RedShield);
    // The class alone is not enough here: a thermostat whose hasAtLeastOne() is false is passed
    // over and the scan goes on to the next item.
    offer(anyItem(b,
                  [](const Item& item) {
                      const auto* th = dynamic_cast<const Thermostat*>(&item);
                      return th && th->hasAtLeastOne();
                  }),
          10, t::kindTempHum, ImagesList::TempHumidity);
    offer(trigger && anyRemote(b), 8, t::kindRemoteKey, ImagesList::UniversalRemote);
    offer(anyOf<LuxMeter>(b), 12, t::kindBrightness, ImagesList::LuxMeterIcon);
    offer(anyOf<MultiMeter>(b), 13, t::kindMultiMeter, ImagesList::MultiMeter);
    offer(anyOf<FireDetector>(b), 14, t::kindFire, ImagesList::FireDetector);
    offer(anyOf<LevelMeter>(b), 15, t::kindLevelMeter, ImagesList::LevelMeter);
    return tiles;
}

std::vector<ProgramKindTile> actionTiles(const Building& b) {
    using namespace program_kinds;
    std::vector<ProgramKindTile> tiles;
    const auto offer = [&](bool shown, std::int64_t type, const Tr& label, ImagesList image) {
        if (shown) tiles.push_back({type, label, image});
    };
    // A list that holds nothing but null scenes counts as having none, so the scene tile is left
    // out.
    const bool scenes = std::any_of(b.scenarios.begin(), b.scenarios.end(), [](const auto& s) { return s != nullptr; });
    // Each of these answers decides two tiles, so each scan is made once: a Gsm brings types 2 and
    // 5, a music player types 6 and 8.
    const bool gsm = anyOf<Gsm>(b), players = anyOf<MusicPlayer>(b);
    offer(scenes, 1, t::kindScenario, ImagesList::Scenario);
    offer(gsm, 2, t::kindSms, ImagesList::Sms);
    offer(gsm, 5, t::kindCall, ImagesList::Call);
    offer(true, 4, t::kindItemChange, ImagesList::LampOff);
    offer(anyOf<Security>(b), 3, t::kindSecurity, ImagesList::RedShield);
    offer(players, 6, t::kindMusic, ImagesList::Music);
    offer(players, 8, t::kindVolume, ImagesList::AmplifierOn);
    offer(anyRemote(b), 7, t::kindRemoteCode, ImagesList::UniversalRemote);
    return tiles;
}

std::shared_ptr<SmartScenarioCondition> newCondition(std::int64_t type) { return SmartScenarioCondition::make(type); }

// Type 9 is stopped before Then::make, yet actionKindLabel still names it, so an existing record
// of that type keeps its label.
std::shared_ptr<Then> newAction(std::int64_t type) {
    if (type == 9) return nullptr;  // no screen makes a signal action
    return Then::make(type);
}

// Types 2, 4 and 11 have no tile in conditionTiles but share the label of 1, 3 and 10, so a record
// that holds one of them is still named.
Tr conditionKindLabel(std::int64_t type) {
    namespace t = texts::program_editor;
    switch (type) {
    case 1:
    case 2: return t::kindTime;
    case 3:
    case 4: return t::kindPresence;
    case 5: return t::kindKey;
    case 6: return t::kindSecurity;
    case 7: return t::kindItemChange;
    case 8: return t::kindRemoteKey;
    case 9: return t::kindInput;
    case 10:
    case 11: return t::kindTempHum;
    case 12: return t::kindBrightness;
    case 13: return t::kindMultiMeter;
    case 14: return t::kindFire;
    case 15: return t::kindLevelMeter;
    default: return t::kindUnknown;
    }
}

// Numbered apart from the condition kinds: 3 is security here and presence in conditionKindLabel,
// so a type must go to the function of its own record.
Tr actionKindLabel(std::int64_t type) {
    namespace t = texts::program_editor;
    switch (type) {
    case 1: return t::kindScenario;
    case 2: return t::kindSms;
    case 3: return t::kindSecurity;
    case 4: return t::kindItemChange;
    case 5: return t::kindCall;
    case 6: return t::kindMusic;
    case 7: return t::kindRemoteCode;
    case 8: return t::kindVolume;
    case 9: return t::kindSignal;
    default: return t::kindUnknown;
    }
}

namespace program_kinds {

// Trimming serves the test alone: a sentence of nothing but blanks is replaced, while any other
// comes back with its own spaces untouched.
QString orUnknownItem(QString sentence) {
    if (!sentence.trimmed().isEmpty()) return sentence;
    return AppLocalizations::current().text(texts::conditions::unknownItem);
}

}  // namespace program_kinds

QString entrySentence(const SmartScenarioCondition& condition, bool trigger, const Building& building,
                      const ItemLookup* lookup) {
    // Answered before a sentence is tried, so an unknown kind reads as unknown kind and not as
    // unknown item.
    if (!condition.known()) return AppLocalizations::current().text(texts::program_editor::kindUnknown);
    return program_kinds::orUnknownItem(conditionSentence(condition, trigger, building, lookup));
}

QString entrySentence(const Then& action, const Building& building) {
    if (!action.known()) return AppLocalizations::current().text(texts::program_editor::kindUnknown);
    return program_kinds::orUnknownItem(action.generateString(building));
}

// Walks the picture numbers from 0 to kImageCount - 1, so ImagesList has to stay without gaps from
// 0. The first picture of that name wins, and a null name is compared as an empty one.
ImagesList programPicture(const char* name) {
    const QLatin1String wanted(name ? name : "");
    for (int i = 0; i < kImageCount; ++i)
        if (imageName(static_cast<ImagesList>(i)) == wanted) return static_cast<ImagesList>(i);
    return ImagesList::SmartScenario;
}

}  // namespace mahal
