#pragma once
// Texts of the temperature/humidity controller's dialog and its limit
// picker. Several show the English form to Arabic users.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr thAutoControl = tr2("کنترل خودکار", "Auto Control");
inline constexpr Tr thAutoActive{"فعال", "active", "نشط"};
inline constexpr Tr thAutoInactive{"غیر فعال", "Deactive", "غير نشط"};
inline constexpr Tr thTolerance = tr2("حد تغییر", "Limit of change");
inline constexpr Tr thOutput = tr2("وضعیت خروجی", "Output status");
inline constexpr Tr thOutputOn{"روشن", "on", "على"};
inline constexpr Tr thOutputOff{"خاموش", "off", "ايقاف"};
inline constexpr Tr thLowerLimit = tr2("حداقل", "minimum");
inline constexpr Tr thUpperLimit = tr2("حداکثر", "maximum");
inline constexpr Tr thDesiredTemperature = tr2("دمای مطلوب", "desired temperature");
inline constexpr Tr thDesiredHumidity = tr2("رطوبت مطلوب", "desired humidity");
inline constexpr Tr thConfirm{"تایید", "Ok", "نعم"};

}  // namespace mahal::texts
