#pragma once
// Texts of the multi-meter, level, lux and range meters and the power
// manager. Most have no Arabic form (the English is shown); the level
// meter's status line is Persian only.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts::meters {

// Multi-meter quantities and units.
inline constexpr Tr current = tr2("جریان", "Current");
inline constexpr Tr voltage = tr2("ولتاژ", "Voltage");
inline constexpr Tr power = tr2("توان", "Power");
inline constexpr Tr unitAmper = tr2("آمپر", "amper");
inline constexpr Tr unitVolt = tr2("ولت", "volt");
inline constexpr Tr unitWatt = tr2("وات", "watt");

// Multi-meter settings dialog.
inline constexpr Tr multimeterSettings = tr2("تنظیمات مولتی متر", "Multimeter settings");
inline constexpr Tr measurementUnit = tr2("واحد اندازه گیری", "Measurement unit");
inline constexpr Tr measurementType = tr2("نوع اندازه گیری", "Measurement type");
inline constexpr Tr dc = tr2("DC", "DC");
inline constexpr Tr ac = tr2("AC", "AC");
inline constexpr Tr conversionRatio = tr2("نسبت تبدیل", "Conversion ratio");
inline constexpr Tr maximumDisplay = tr2(" رنج نمایش", "Maximum display");

// Level meter status line (Persian only).
inline constexpr Tr levelUnknown = faOnly("سطح: نامشخص");
inline constexpr Tr levelInvalid = faOnly("سطح: نامعتبر");
inline constexpr Tr levelPrefix = faOnly("سطح: ");

// Lux meter calibration picker.
inline constexpr Tr luxCalibration = tr2("میزان کالیبر روشنایی را وارد کنید", "Enter the amount of brightness caliber");

// Range meter dialog.
inline constexpr Tr distance = tr2("فاصله", "Distance");
inline constexpr Tr centimeter = tr2("سانتی متر", "centimeter");
inline constexpr Tr autoSpacing = tr2("تعیین فاصله خودکار", "Auto spacing");
inline constexpr Tr outputDisabled = tr2("خروجی غیر فعال", "Output disabled");
inline constexpr Tr outputEnabled = tr2("خروجی فعال", "Output enabled");
inline constexpr Tr outputDelayBefore = tr2("خروجی با تاخیر ", "Output enabled with ");
inline constexpr Tr outputDelayAfter = tr2(" فعال", " delay");
inline constexpr Tr minimum = tr2("حداقل", "minimum");
inline constexpr Tr maximum = tr2("حداکثر", "maximum");

// Power manager dialog.
inline constexpr Tr powerManager{"مدیریت ولتاژ", "Power Manager", "إدارة الجهد الكهربائي"};
inline constexpr Tr highVoltageLimit{"حد بالای ولتاژ", "High voltage limit", "حد الجهد العالي"};
inline constexpr Tr lowVoltageLimit{"حد پایین ولتاژ", "Low voltage limit", "حد الجهد المنخفض"};
inline constexpr Tr backupSource{"منبع پشتیبان", "Backup Source", "مصدر النسخ الاحتياطي"};
inline constexpr Tr mainSource{"منبع اصلی", "Main Source", "المصدر الرئيسي"};

}  // namespace mahal::texts::meters
