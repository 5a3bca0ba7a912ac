#pragma once
// Texts of the fan-coil, temperature/humidity controller and thermostat
// screens. Several exist in Persian only, or show the English form to
// Arabic users.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// Fan-coil dialog.
inline constexpr Tr fanCoilEnvironment{"دمای محیط", "Environment temperature", "Environment temperature"};
inline constexpr Tr fanCoilStatus{"وضعیت", "Status", "الحالة"};
inline constexpr Tr fanCoilOff{"خاموش", "off", "ايقاف"};
inline constexpr Tr fanCoilOn{"روشن", "on", "على"};
inline constexpr Tr fanCoilMinimumSpeed{"حداقل", "minimum", "minimum"};
inline constexpr Tr fanCoilAuto{"Auto", "Auto", "Auto"};
inline constexpr Tr fanCoilValveLabel = faOnly("عملکرد شیر برقی : ");
inline constexpr Tr fanCoilValveCooling = faOnly("سرمایش");
inline constexpr Tr fanCoilValveHeating = faOnly("گرمایش");
inline constexpr Tr fanCoilValveBoth = faOnly("سرمایش و گرمایش");
inline constexpr Tr fanCoilValvePicker = faOnly("انتخاب عملکرد شیر برقی");

// Thermostat dialog and chart.
inline constexpr Tr thermostatMenuEntry{"دما و رطوبت", "Temp and Hum", "الحرارة والرطوبة"};
inline constexpr Tr thermostatPicker = faOnly("ناحیه مورد نظر را انتخاب کنید");
inline constexpr Tr thermostatTempCalibration = faOnly("کالیبر دما");
inline constexpr Tr thermostatHumCalibration = faOnly("کالیبر رطوبت");
inline constexpr Tr thermostatDegree = faOnly(" درجه");
inline constexpr Tr thermostatPercent = faOnly(" درصد");
inline constexpr Tr thermostatTempSeries = faOnly("دما");
inline constexpr Tr thermostatHumSeries = faOnly("رطوبت");

}  // namespace mahal::texts
