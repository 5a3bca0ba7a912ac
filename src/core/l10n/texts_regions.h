#pragma once
// Texts of the region pop-up, its action bar, the region colour selector and
// the item selectors.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The region pop-up.
inline constexpr Tr enterRegionName = faOnly("نام جدید ناحیه را وارد کنید");
inline constexpr Tr connectingToServer = faOnly("در حال برقراری ارتباط با سرور");
inline constexpr Tr changesDone = faOnly("تغییرات با موفقیت انجام شد");
inline constexpr Tr regionColorTooltip{"رنگ ناحیه", "Region color", "Region color"};
inline constexpr Tr regionRenameTooltip{"تغییر نام ناحیه", "Rename region", "Rename region"};
inline constexpr Tr allOffTooltip{"خاموش کردن همه", "All off", "إطفاء الكل"};
inline constexpr Tr allOnTooltip{"روشن کردن همه", "All on", "تشغيل الكل"};
inline constexpr Tr regionVolumeTooltip{"صدا", "Volume", "الصوت"};
inline constexpr Tr regionInputTooltip{"ورودی", "Input", "الإدخال"};
inline constexpr Tr chooseInput = faOnly("ورودی مورد نظر را انتخاب کنید");

// The region colour selector and the item picture selector.
inline constexpr Tr selectRegionColor{"انتخاب رنگ ناحیه", "Select region color", "Select region color"};
inline constexpr Tr resetChoice{"بازنشانی", "reset", "reset"};
inline constexpr Tr selectItemIcon{"انتخاب تصویر آیتم", "Select item icon", "Select item icon"};

}  // namespace mahal::texts
