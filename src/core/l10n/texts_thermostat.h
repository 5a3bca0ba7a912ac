#pragma once
// Texts of the thermostat dialog and its chart that the fan-coil texts do
// not hold already (the menu entry, the picker's title, the calibration
// headings and units and the series names are in texts_fancoils.h).
#include "core/l10n/localization.h"
#include "core/l10n/texts_fancoils.h"

namespace mahal::texts {

// Tips of the dialog's bar and the chart's toggles.
inline constexpr Tr thermostatCalibrationTip{"کالیبراسیون", "Calibration", "المعايرة"};
inline constexpr Tr thermostatChooseTip{"انتخاب دماسنج", "Choose a thermostat", "اختر الثرموستات"};
inline constexpr Tr thermostatInvalidTip{"اندازه‌گیری معتبر نیست", "The reading is not valid", "القراءة غير صالحة"};
inline constexpr Tr thermostatTempToggleTip{"نمودار دما", "Temperature chart", "مخطط الحرارة"};
inline constexpr Tr thermostatNoReadings{"هنوز اندازه‌ای ثبت نشده است", "No readings recorded yet", "لم تُسجَّل أي قراءات بعد"};
inline constexpr Tr thermostatHumToggleTip{"نمودار رطوبت", "Humidity chart", "مخطط الرطوبة"};

}  // namespace mahal::texts
