#pragma once
// The logging categories: one per source folder, each named after its folder.
// The rule: the folder's path below src/, with "/" turned into ".", after
// "mahal." is the category (src/model/board_db logs as "mahal.model.board_db");
// the same path in CamelCase with the underscores dropped, after "lc", is its
// name in code (lcModelBoardDb). A file logs through its own folder's category
// only. All are defined once, in categories.cpp (the screens' folders too, so
// that there is one list; only src/ui logs through those); a new folder adds
// its line to both. Filter them with Qt's rules: "mahal.comm.mqtt.debug=false"
// takes one folder's debug lines, "mahal.model*=false" a folder and all below.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)  // src/app

Q_DECLARE_LOGGING_CATEGORY(lcComm)  // src/comm
Q_DECLARE_LOGGING_CATEGORY(lcCommFtp)  // src/comm/ftp
Q_DECLARE_LOGGING_CATEGORY(lcCommMqtt)  // src/comm/mqtt

Q_DECLARE_LOGGING_CATEGORY(lcCore)  // src/core
Q_DECLARE_LOGGING_CATEGORY(lcCoreFiles)  // src/core/files
Q_DECLARE_LOGGING_CATEGORY(lcCoreL10n)  // src/core/l10n
Q_DECLARE_LOGGING_CATEGORY(lcCoreLog)  // src/core/log

Q_DECLARE_LOGGING_CATEGORY(lcModel)  // src/model
Q_DECLARE_LOGGING_CATEGORY(lcModelBoardDb)  // src/model/board_db
Q_DECLARE_LOGGING_CATEGORY(lcModelItems)  // src/model/items
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimate)  // src/model/items/climate
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateSimpleSensors)  // src/model/items/climate/simple_sensors
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateAudioPower)  // src/model/items/climate/audio_power
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateFan)  // src/model/items/climate/fan
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateDoor)  // src/model/items/climate/door
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateDoorLock)  // src/model/items/climate/door_lock
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateWac)  // src/model/items/climate/wac
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateAts)  // src/model/items/climate/ats
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateCurtain)  // src/model/items/climate/curtain
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateFanCoilCommon)  // src/model/items/climate/fan_coil_common
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateThControl)  // src/model/items/climate/th_control
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateThermostat)  // src/model/items/climate/thermostat
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateThermostatPanel)  // src/model/items/climate/thermostat_panel
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLighting)  // src/model/items/lighting
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingKey)  // src/model/items/lighting/key
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingDimmer)  // src/model/items/lighting/dimmer
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingNewLight)  // src/model/items/lighting/new_light
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingSwl)  // src/model/items/lighting/swl
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingRgb)  // src/model/items/lighting/rgb
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingOutlet)  // src/model/items/lighting/outlet
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingTouchKeyToggle)  // src/model/items/lighting/touch_key_toggle
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsLightingStair)  // src/model/items/lighting/stair
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsMusicPlayer)  // src/model/items/music_player
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsPixel)  // src/model/items/pixel
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsSecurity)  // src/model/items/security
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsTouchPanel)  // src/model/items/touch_panel
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsUniversalRemote)  // src/model/items/universal_remote
Q_DECLARE_LOGGING_CATEGORY(lcModelScenarios)  // src/model/scenarios

Q_DECLARE_LOGGING_CATEGORY(lcProtocol)  // src/protocol
Q_DECLARE_LOGGING_CATEGORY(lcProtocolCommands)  // src/protocol/commands
Q_DECLARE_LOGGING_CATEGORY(lcProtocolCommandsAudio)  // src/protocol/commands/audio
Q_DECLARE_LOGGING_CATEGORY(lcProtocolCommandsBr)  // src/protocol/commands/br
Q_DECLARE_LOGGING_CATEGORY(lcProtocolCommandsFtp)  // src/protocol/commands/ftp
Q_DECLARE_LOGGING_CATEGORY(lcProtocolCommandsMqtt)  // src/protocol/commands/mqtt
Q_DECLARE_LOGGING_CATEGORY(lcProtocolCommandsSys)  // src/protocol/commands/sys
Q_DECLARE_LOGGING_CATEGORY(lcProtocolTelegrams)  // src/protocol/telegrams

Q_DECLARE_LOGGING_CATEGORY(lcServices)  // src/services
Q_DECLARE_LOGGING_CATEGORY(lcServicesAudio)  // src/services/audio
Q_DECLARE_LOGGING_CATEGORY(lcServicesManagers)  // src/services/managers

Q_DECLARE_LOGGING_CATEGORY(lcUiDialogs)  // src/ui/dialogs
Q_DECLARE_LOGGING_CATEGORY(lcUiFiles)  // src/ui/files
Q_DECLARE_LOGGING_CATEGORY(lcUiImages)  // src/ui/images
Q_DECLARE_LOGGING_CATEGORY(lcUiItems)  // src/ui/items
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateSimpleSensors)  // src/ui/items/climate/simple_sensors
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateAudioPower)  // src/ui/items/climate/audio_power
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimate)  // src/ui/items/climate
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateFan)  // src/ui/items/climate/fan
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateDoor)  // src/ui/items/climate/door
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateDoorLock)  // src/ui/items/climate/door_lock
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsSecurity)  // src/ui/items/security
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateWac)  // src/ui/items/climate/wac
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateAts)  // src/ui/items/climate/ats
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateMultiMeter)  // src/model/items/climate/multi_meter
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateLevelMeter)  // src/model/items/climate/level_meter
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateLuxMeter)  // src/model/items/climate/lux_meter
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimateRangeMeter)  // src/model/items/climate/range_meter
Q_DECLARE_LOGGING_CATEGORY(lcModelItemsClimatePower)  // src/model/items/climate/power
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateMeters)  // src/ui/items/climate/meters
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateCurtain)  // src/ui/items/climate/curtain
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateFanCoilCommon)  // src/ui/items/climate/fan_coil_common
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateThControl)  // src/ui/items/climate/th_control
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateThermostat)  // src/ui/items/climate/thermostat
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsClimateThermostatPanel)  // src/ui/items/climate/thermostat_panel
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLighting)  // src/ui/items/lighting
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingKey)  // src/ui/items/lighting/key
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingDimmer)  // src/ui/items/lighting/dimmer
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingNewLight)  // src/ui/items/lighting/new_light
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingSwl)  // src/ui/items/lighting/swl
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingRgb)  // src/ui/items/lighting/rgb
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsPixel)  // src/ui/items/pixel
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingOutlet)  // src/ui/items/lighting/outlet
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingTouchKeyToggle)  // src/ui/items/lighting/touch_key_toggle
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsLightingStair)  // src/ui/items/lighting/stair
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsTouchPanel)  // src/ui/items/touch_panel
Q_DECLARE_LOGGING_CATEGORY(lcUiScenarios)  // src/ui/scenarios
Q_DECLARE_LOGGING_CATEGORY(lcUiScenariosActions)  // src/ui/scenarios/actions
Q_DECLARE_LOGGING_CATEGORY(lcUiItemsMusicPlayer)  // src/ui/items/music_player
Q_DECLARE_LOGGING_CATEGORY(lcUiMusic)  // src/ui/music
Q_DECLARE_LOGGING_CATEGORY(lcUiPages)  // src/ui/pages
Q_DECLARE_LOGGING_CATEGORY(lcUiPagesManagement)  // src/ui/pages/management
Q_DECLARE_LOGGING_CATEGORY(lcUiShell)  // src/ui/shell
Q_DECLARE_LOGGING_CATEGORY(lcUiTheme)  // src/ui/theme
Q_DECLARE_LOGGING_CATEGORY(lcUiWidgets)  // src/ui/widgets
