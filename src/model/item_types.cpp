/*
 * Converts item kinds and pictures between their stored numbers, their enum values and their
 * names, and reads and writes catalogue records. The name tables are indexed by enum position, so
 * both lookups rest on the tables and the enums keeping the same order. Kinds are numbered from 1
 * in "ot", pictures from 0.
 */
#include "model/item_types.h"

#include "core/json.h"

#include <array>

namespace mahal {
namespace {
// Must follow the order of ItemTypes. A surplus name does not compile, but a missing one does: it
// leaves a null pointer in the last place.
constexpr std::array<const char*, kItemTypesCount> kItemTypeNames{
    "SW_LIGHT", "DIM_LIGHT", "RGB_LIGHT", "WAC", "DoorLock", "Input", "KEY", "PIR_SENSOR", "POWER",
    "OUTLET", "AUDIO_POWER", "MUSIC_PLAYER", "SPEAKER", "TOUCH_PANEL_DEPRECATED", "Fan",
    "FIRE_DETECTOR", "STAIR", "MultiSpeedFan", "Security", "GSM_Module", "Door",
    "UniversalRFRemote", "Curtain", "UniversalIRRemote", "TouchKeyToggle", "HUBSwitch", "Pixel",
    "Thermostat", "NewLight", "AirConditioner", "THControl", "LuxMeter", "RangeMeter", "CoolerKey",
    "MultiMeter", "TouchPanel", "FanCoil", "ThermostaticController", "ThermostatPanel", "ATS",
    "WirelessSensor", "Signal", "VoiceRecorder", "LevelMeter"};

constexpr std::array<const char*, kItemViewsCount> kItemViewNames{
    "chandelier1", "chandelier2", "tableLamp", "deskLamp", "blender",
    "faucet",      "toaster",     "tv",        "iron",     "espresso"};
}  // namespace

// 1 gives position 0, SW_LIGHT, and 44 gives position 43, LevelMeter; 0 and 45 give none. The
// range is checked on the full 64-bit value, before the cast could narrow it.
std::optional<ItemTypes> itemTypeFromOt(std::int64_t ot) {
    if (ot < 1 || ot > kItemTypesCount) return std::nullopt;
    return static_cast<ItemTypes>(ot - 1);
}

// at() throws std::out_of_range for a value cast from outside the enum.
const char* itemTypesName(ItemTypes type) { return kItemTypeNames.at(static_cast<std::size_t>(type)); }

QString toString(ItemTypes type) {
    return QStringLiteral("ItemTypes.") + QLatin1String(itemTypesName(type));
}

// The numbers are not range-checked here: a record with "ot" 45 still loads, and itemTypeFromOt
// then gives no kind for it.
ItemType ItemType::fromJson(const Json& j) {
    json_read::requireObject(j, "item type");
    ItemType t;
    t.id = json_read::requiredInteger(j, "id");
    t.name = json_read::requiredText(j, "name");
    t.persian_name = json_read::requiredText(j, "persian_name");
    t.dt = json_read::requiredInteger(j, "dt");
    t.ot = json_read::requiredInteger(j, "ot");
    t.log = json_read::requiredInteger(j, "log");
    return t;
}

Json ItemType::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["persian_name"] = toStd(persian_name);
    j["dt"] = dt;
    j["ot"] = ot;
    j["log"] = log;
    return j;
}

const char* itemViewsName(ItemViews view) { return kItemViewNames.at(static_cast<std::size_t>(view)); }

QString toString(ItemViews view) {
    return QStringLiteral("ItemViews.") + QLatin1String(itemViewsName(view));
}

// The index is the enum position itself, with no shift: 0 is chandelier1, 9 is espresso, and 10
// gives none.
std::optional<ItemViews> itemViewFromIndex(std::int64_t index) {
    if (index < 0 || index >= kItemViewsCount) return std::nullopt;
    return static_cast<ItemViews>(index);
}

QString itemViewImage(ItemViews view, bool on) {
    return QStringLiteral("assets/images/ItemViews/") + QLatin1String(itemViewsName(view)) +
           (on ? QStringLiteral("On") : QStringLiteral("Off")) + QStringLiteral(".png");
}

}  // namespace mahal
