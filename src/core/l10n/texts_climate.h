#pragma once
// Texts of the fan, door, door lock, water air cooler, transfer switch and
// curtain dialogs. Many have no Arabic form (the English is shown) or exist
// in Persian only.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

inline constexpr Tr climateStatus{"وضعیت", "Status", "الحالة"};

// Door and curtain commands (English for Arabic users).
inline constexpr Tr doorOpen{"باز کردن", "open", "open"};
inline constexpr Tr doorClose{"بستن", "close", "close"};
inline constexpr Tr doorStop{"توقف", "stop", "stop"};
inline constexpr Tr shutterControl{"کنترل کرکره", "Shutter control", "Shutter control"};

// The door lock's swipe control (Persian only).
inline constexpr Tr swipeToOpen = faOnly("برای باز کردن بکشید");

// Water air cooler (English for Arabic users).
inline constexpr Tr coolerAutoOn{"روشن شدن خودکار", "Auto on", "Auto on"};
inline constexpr Tr coolerPumpOn{"پمپ روشن", "Pump On", "Pump On"};
inline constexpr Tr coolerPumpOff{"پمپ خاموش", "Pump Off", "Pump Off"};
inline constexpr Tr coolerHighSpeed{"سرعت زیاد", "High speed", "High speed"};
inline constexpr Tr coolerSlowSpeed{"سرعت کم", "Slow speed", "Slow speed"};

// Transfer switch (Persian only but for the page title).
inline constexpr Tr atsModeOff = faOnly("خاموش");
inline constexpr Tr atsModeAutomatic = faOnly("خودکار");
inline constexpr Tr atsStartByHand = faOnly("روشن کردن دستی ژنراتور");
inline constexpr Tr atsConfirmBefore = faOnly("در صورت روشن کردن دستی ژنراتور، اگر تا قبل از ");
inline constexpr Tr atsConfirmAfter = faOnly(" برق شهری قطع نشود، به حالت خاموش بر میگردد");
inline constexpr Tr atsStartCount = faOnly("تعداد دفعات استارت");
inline constexpr Tr atsTimes = faOnly(" مرتبه");
inline constexpr Tr atsStandbyTime = faOnly("حداکثر زمان آماده به کار");

}  // namespace mahal::texts
