/*
 * Maps an item kind to its device class and builds that class from a generic item. The whole
 * choice is one switch: a kind gets a new object, or null when it has no class to make. Nothing is
 * kept between calls, and the caller receives a shared pointer to the base Item. Errors thrown
 * while an item is being built are not caught here.
 */
#include "model/items/item_factory.h"

#include "model/items/climate/ats.h"
#include "model/items/climate/audio_power.h"
#include "model/items/climate/cooler_key.h"
#include "model/items/climate/curtain.h"
#include "model/items/climate/door.h"
#include "model/items/climate/door_lock.h"
#include "model/items/climate/fan.h"
#include "model/items/climate/fan_coil_common_interface.h"
#include "model/items/climate/fire_detector.h"
#include "model/items/climate/hub_switch.h"
#include "model/items/climate/level_meter.h"
#include "model/items/climate/lux_meter.h"
#include "model/items/climate/multi_meter.h"
#include "model/items/climate/pir_sensor.h"
#include "model/items/climate/power.h"
#include "model/items/climate/qz_input.h"
#include "model/items/climate/range_meter.h"
#include "model/items/climate/th_control.h"
#include "model/items/climate/thermostat.h"
#include "model/items/climate/thermostat_panel.h"
#include "model/items/climate/wac.h"
#include "model/items/climate/wireless_sensor.h"
#include "model/items/lighting/dimmer.h"
#include "model/items/lighting/new_light.h"
#include "model/items/lighting/outlet.h"
#include "model/items/lighting/qz_key.h"
#include "model/items/lighting/rgb.h"
#include "model/items/lighting/stair.h"
#include "model/items/lighting/swl.h"
#include "model/items/lighting/touch_key_toggle.h"
#include "model/items/music_player/music_player.h"
#include "model/items/music_player/speaker.h"
#include "model/items/pixel/pixel.h"
#include "model/items/security/gsm.h"
#include "model/items/security/security.h"
#include "model/items/security/voice_recorder.h"
#include "model/items/touch_panel/touch_panel.h"
#include "model/items/universal_remote/universal_remote.h"

namespace mahal {

// The class is chosen by the kind argument alone; the item's own data is not consulted to pick it.
// Null is returned without a log line, so a caller that wants a record of a dropped item must
// write it, and must test the result before using it.
std::shared_ptr<Item> createDeviceItem(ItemTypes kind, const Item& item) {
    switch (kind) {
    // As in the cases below, the new object is converted to a pointer to Item, so a class added
    // here must derive from Item and be constructible from a const Item reference.
    case ItemTypes::SW_LIGHT: return std::make_shared<Swl>(item);
    case ItemTypes::DIM_LIGHT: return std::make_shared<Dimmer>(item);
    case ItemTypes::RGB_LIGHT: return std::make_shared<Rgb>(item);
    case ItemTypes::WAC: return std::make_shared<Wac>(item);
    case ItemTypes::DoorLock: return std::make_shared<DoorLock>(item);
    case ItemTypes::Input: return std::make_shared<QzInput>(item);
    case ItemTypes::KEY: return std::make_shared<QzKey>(item);
    case ItemTypes::PIR_SENSOR: return std::make_shared<PirSensor>(item);
    case ItemTypes::POWER: return std::make_shared<Power>(item);
    case ItemTypes::OUTLET: return std::make_shared<Outlet>(item);
    case ItemTypes::AUDIO_POWER: return std::make_shared<AudioPower>(item);
    case ItemTypes::MUSIC_PLAYER: return std::make_shared<MusicPlayer>(item);
    case ItemTypes::SPEAKER: return std::make_shared<Speaker>(item);
    // Listed explicitly so that the deprecated kind is dropped on purpose; the TouchPanel kind
    // further down does get an object.
    case ItemTypes::TOUCH_PANEL_DEPRECATED: return nullptr;
    case ItemTypes::Fan: return std::make_shared<Fan>(item);
    case ItemTypes::FIRE_DETECTOR: return std::make_shared<FireDetector>(item);
    case ItemTypes::STAIR: return std::make_shared<Stair>(item);
    case ItemTypes::MultiSpeedFan: return std::make_shared<MultiSpeedFan>(item);
    case ItemTypes::Security: return std::make_shared<Security>(item);
    case ItemTypes::GSM_Module: return std::make_shared<Gsm>(item);
    case ItemTypes::Door: return std::make_shared<Door>(item);
    case ItemTypes::UniversalRFRemote: return std::make_shared<UniversalRFRemote>(item);
    case ItemTypes::Curtain: return std::make_shared<Curtain>(item);
    case ItemTypes::UniversalIRRemote: return std::make_shared<UniversalIRRemote>(item);
    case ItemTypes::TouchKeyToggle: return std::make_shared<TouchKeyToggle>(item);
    case ItemTypes::HUBSwitch: return std::make_shared<HubSwitch>(item);
    case ItemTypes::Pixel: return std::make_shared<Pixel>(item);
    case ItemTypes::Thermostat: return std::make_shared<Thermostat>(item);
    case ItemTypes::NewLight: return std::make_shared<NewLight>(item);
    case ItemTypes::AirConditioner: return std::make_shared<AirConditioner>(item);
    case ItemTypes::THControl: return std::make_shared<THControl>(item);
    case ItemTypes::LuxMeter: return std::make_shared<LuxMeter>(item);
    case ItemTypes::RangeMeter: return std::make_shared<RangeMeter>(item);
    case ItemTypes::CoolerKey: return std::make_shared<CoolerKey>(item);
    case ItemTypes::MultiMeter: return std::make_shared<MultiMeter>(item);
    case ItemTypes::TouchPanel: return std::make_shared<TouchPanel>(item);
    case ItemTypes::FanCoil: return std::make_shared<FanCoil>(item);
    case ItemTypes::ThermostaticController: return std::make_shared<ThermostaticController>(item);
    // The braces give the local panel its own scope; without them the later case labels would jump
    // past its initialisation, which C++ rejects.
    case ItemTypes::ThermostatPanel: {
        auto panel = std::make_shared<ThermostatPanel>(item);
        // The returned options are discarded. When this throws, the panel is released and the
        // error goes to the caller in place of a null result.
        panel->generateOptions();  // checked now; a failure drops the item
        return panel;
    }
    case ItemTypes::ATS: return std::make_shared<ATS>(item);
    // Two kinds share one class, whose kind() answers WirelessSensor for both, so an item made for
    // Signal does not report Signal through it.
    case ItemTypes::WirelessSensor:
    case ItemTypes::Signal: return std::make_shared<WirelessSensor>(item);
    case ItemTypes::VoiceRecorder: return std::make_shared<VoiceRecorder>(item);
    case ItemTypes::LevelMeter: return std::make_shared<LevelMeter>(item);
    }
    // Reached by a kind without a case; the switch has no default, so a new kind gives null until
    // a case is added.
    return nullptr;
}

}  // namespace mahal
