#pragma once
// Texts of the RGB light's dialog, the colour picker, the outlet's dialog
// and the touch-key panel's view and dialogs.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The RGB light's dialog.
inline constexpr Tr rgbStatusPage{"وضعیت", "Status", "الحالة"};
inline constexpr Tr rgbLightOn{"روشن", "on", "على"};
inline constexpr Tr rgbLightOff{"خاموش", "off", "ايقاف"};
inline constexpr Tr rgbMultiColor{"چند رنگ", "multiple colors", "ألوان متعددة"};
inline constexpr Tr rgbSingleColor{"تک رنگ", "single color", "لون واحد"};
inline constexpr Tr rgbColorCount{"تعداد رنگ", "number of colors", "عدد الألوان"};
inline constexpr Tr rgbColorCountTitle{"تعداد رنگ رقص نور را انتخاب کنید", "Select the number of dance light colors",
                                       "اختر عدد ألوان الرقص الخفيفة"};
inline constexpr Tr rgbSetCountFirst{"لطفا ابتدا تعداد رنگ را تعیین کنید", "Please set the color count first",
                                     "يُرجى ضبط عدد الألوان أولاً"};

// The colour picker.
inline constexpr Tr colorPickerTitle{"رنگ مورد نظر را انتخاب کنید", "Select the desired color", "اختر اللون المطلوب"};

// The outlet's dialog (Arabic users read the English).
inline constexpr Tr outletStatusPage{"وضعیت", "Status", "الحالة"};
inline constexpr Tr outletProtected = tr2("محافظت شده", "protected");
inline constexpr Tr outletUnprotected = tr2("محافظت نشده", "unprotected");

// The touch-key panel's key names (Arabic users read the English, but
// where an Arabic form is given).
inline constexpr Tr keyNoAction = tr2("بدون عملکرد", "No action");
inline constexpr Tr keyIncrease = tr2("افزایش", "Increase");
inline constexpr Tr keyDecrease = tr2("کاهش", "Decrease");
inline constexpr Tr keyRed = tr2("قرمز", "red");
inline constexpr Tr keyGreen = tr2("سبز", "green");
inline constexpr Tr keyBlue = tr2("آبی", "blue");
inline constexpr Tr keyPump = tr2("پمپ", "Pump");
inline constexpr Tr keySpeed = tr2("سرعت", "Speed");
inline constexpr Tr keyClose = tr2("بستن", "close");
inline constexpr Tr keyStop = tr2("توقف", "stop");
inline constexpr Tr keyOpen = tr2("باز کردن", "open");
inline constexpr Tr keyUnknown{"نامشخص", "Unknown", "مجهول"};
inline constexpr Tr keyScenarioFallback = tr2("سناریو", "scenario");
inline constexpr Tr selectScenario = tr2("سناریو مورد نظر را انتخاب کنید", "select the scenario");

// The touch-key panel's dialog (Arabic users read the English).
inline constexpr Tr keyStatusPage = tr2("وضعیت کلید", "Key status");
inline constexpr Tr keyLock = tr2("قفل کلید", "Key Lock");
inline constexpr Tr logoColor = tr2("رنگ لوگو", "Logo color");
inline constexpr Tr keyOnColor = tr2("رنگ حالت روشن", "on color");
inline constexpr Tr keyOffColor = tr2("رنگ حالت خاموش", "off color");
inline constexpr Tr keyNightBrightness = tr2("روشنایی کلید در هنگام شب", "Key night brightness");
inline constexpr Tr logoNightBrightness = tr2("روشنایی لوگو در هنگام شب", "Logo night brightness");
inline constexpr Tr keyBrightnessTitle = tr2("شدت نور کلید", "key brightness");
inline constexpr Tr logoBrightnessTitle = tr2("شدت نور لوگو", "Logo brightness");
inline constexpr Tr saveForAllKeys = tr2("ذخیره برای همه کلیدها", "Save for all keys");
inline constexpr Tr saveForRegionKeys = tr2("ذخیره برای همه کلیدها در همین ناحیه", "Save for all keys in this region");
inline constexpr Tr lockSave = tr2("ذخیره", "Save");
inline constexpr Tr lockFor = faOnly("به مدت");

}  // namespace mahal::texts
