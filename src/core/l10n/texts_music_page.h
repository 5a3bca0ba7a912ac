#pragma once
// Texts of the music player page, its play bar, the volume sheet, the
// synchronised players dialog and the now-playing dialog.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The page.
inline constexpr Tr musicSelectPlayer{"انتخاب ناحیه صوتی", "Select sound area", "حدد منطقة الصوت"};
inline constexpr Tr musicSelectStorage{"انتخاب حافظه", "Select Storage", "اختر وحدة تخزين"};
inline constexpr Tr musicRename{"تغییر نام", "Rename", "تغيير الاسم"};
inline constexpr Tr musicVolumeSetting{"تنظیم صدا", "Volume setting", "إعداد مستوى الصوت"};
inline constexpr Tr musicHelp{"راهنما", "Help", " مساعدة"};
inline constexpr Tr musicBluetoothSettings{"تنظیمات بلوتوث", "Bluetooth Settings", "إعدادات البلوتوث"};
inline constexpr Tr musicMore{"بیشتر", "More", "اكثر"};
inline constexpr Tr musicEnterName{"نام را وارد کنید", "Enter the name", "أدخل الاسم"};
inline constexpr Tr musicRenameFailed{"تغییر نام انجام نشد", "The name was not changed", "لم يتم تغيير الاسم"};
inline constexpr Tr musicUploading{"در حال ارسال آهنگ", "Uploading songs", "جار تحميل الأغاني"};
// What stands in a tab whose screen is not part of this build.
inline constexpr Tr musicTabComing{"این بخش به زودی", "This part is coming soon", "هذا القسم قريبا"};

// The volume sheet.
inline constexpr Tr musicBass = Tr{"Bass", "Bass", "Bass"};
inline constexpr Tr musicMain = Tr{"Main", "Main", "Main"};
inline constexpr Tr musicTreble = Tr{"Treble", "Treble", "Treble"};
inline constexpr Tr musicRegions{"ناحیه ها", "Regions", "المناطق"};

// The synchronised players.
inline constexpr Tr musicSyncSettings{"تنظیمات پخش همزمان", "Simultaneous play settings", "إعدادات اللعب المتزامنة"};
inline constexpr Tr musicOk{"تایید", "Ok", "نعم"};

// The now-playing dialog.
inline constexpr Tr musicSyncedIn{"پخش همزمان در", "Simultaneous play in", "التشغيل المتزامن فی"};
// What the card names when the leading player is not one of the building's.
inline constexpr Tr musicUnknownPlayer{"پخش کننده نامشخص", "an unknown player", "مشغل غير معروف"};

}  // namespace mahal::texts
