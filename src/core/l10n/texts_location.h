#pragma once
// Texts of the building settings' Location tab.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"  // faOnly

namespace mahal::texts {

inline constexpr Tr locationTitle{"موقعیت مکانی", "Location", "موقع"};
inline constexpr Tr locationConfirmTip{"ثبت موقعیت", "Set the location", "تعيين الموقع"};
// After the board took the position: title and text in Persian in every language.
inline constexpr Tr locationTitlePersian = faOnly("موقعیت مکانی");
inline constexpr Tr locationSaved = faOnly("با موفقیت ثبت شد");
inline constexpr Tr locationServerRefused{"سرور موقعیت جدید را نپذیرفت", "The server did not take the new location",
                                          "لم يقبل الخادم الموقع الجديد"};

}  // namespace mahal::texts
