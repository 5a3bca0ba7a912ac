#pragma once
// The 44 item kinds in "ot" order, the item-type catalogue record, and the
// pictures an item can be shown with.

#include "core/json_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mahal {

// Position ot - 1 is the kind of object type ot.
enum class ItemTypes {
    SW_LIGHT,                 // 1
    DIM_LIGHT,                // 2
    RGB_LIGHT,                // 3
    WAC,                      // 4
    DoorLock,                 // 5
    Input,                    // 6
    KEY,                      // 7
    PIR_SENSOR,               // 8
    POWER,                    // 9
    OUTLET,                   // 10
    AUDIO_POWER,              // 11
    MUSIC_PLAYER,             // 12
    SPEAKER,                  // 13
    TOUCH_PANEL_DEPRECATED,   // 14
    Fan,                      // 15
    FIRE_DETECTOR,            // 16
    STAIR,                    // 17
    MultiSpeedFan,            // 18
    Security,                 // 19
    GSM_Module,               // 20
    Door,                     // 21
    UniversalRFRemote,        // 22
    Curtain,                  // 23
    UniversalIRRemote,        // 24
    TouchKeyToggle,           // 25
    HUBSwitch,                // 26
    Pixel,                    // 27
    Thermostat,               // 28
    NewLight,                 // 29
    AirConditioner,           // 30
    THControl,                // 31
    LuxMeter,                 // 32
    RangeMeter,               // 33
    CoolerKey,                // 34
    MultiMeter,               // 35
    TouchPanel,               // 36
    FanCoil,                  // 37
    ThermostaticController,   // 38
    ThermostatPanel,          // 39
    ATS,                      // 40
    WirelessSensor,           // 41
    Signal,                   // 42
    VoiceRecorder,            // 43
    LevelMeter,               // 44
};

inline constexpr int kItemTypesCount = 44;

// The kind of object type ot; nullopt outside 1..44.
std::optional<ItemTypes> itemTypeFromOt(std::int64_t ot);
const char* itemTypesName(ItemTypes type);  // "SW_LIGHT"
QString toString(ItemTypes type);           // "ItemTypes.SW_LIGHT"

// A record of the user's item-type catalogue; every key is required.
struct ItemType {
    std::int64_t id = 0;
    QString name;
    QString persian_name;
    std::int64_t dt = 0;
    std::int64_t ot = 0;
    std::int64_t log = 0;

    static ItemType fromJson(const Json& j);  // throws JsonTypeError
    Json toJson() const;
};

// The pictures an item can be shown with; the position is stored in the
// building's display settings, so the order is fixed.
enum class ItemViews { chandelier1, chandelier2, tableLamp, deskLamp, blender, faucet, toaster, tv,
                       iron, espresso };

inline constexpr int kItemViewsCount = 10;

const char* itemViewsName(ItemViews view);  // "tableLamp"
QString toString(ItemViews view);           // "ItemViews.tableLamp"
std::optional<ItemViews> itemViewFromIndex(std::int64_t index);
// "assets/images/ItemViews/<name>On.png" or "...Off.png"
QString itemViewImage(ItemViews view, bool on);

}  // namespace mahal
