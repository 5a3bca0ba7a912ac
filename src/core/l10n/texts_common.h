/*
 * Supplies general words, waiting notices and button tooltips that are not tied to one screen.
 * They sit directly in mahal::texts under short names such as call, key and name, so a nested
 * namespace that declares the same name hides the one here.
 */
#pragma once
// Texts shared across the application.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr call{"تماس", "Call", "نداء"};
inline constexpr Tr key{"کلید", "Key", "مفتاح"};
// Arabic deliberately repeats the English word here, in lower case.
inline constexpr Tr name{"نام", "name", "name"};
inline constexpr Tr warning{"اخطار", "Warning", "تحذير"};
inline constexpr Tr pleaseWait{"لطفا شکیبا باشید", "Please Wait", "انتظر من فضلك"};
inline constexpr Tr downloadingFromServer{"دستگاه در حال دریافت اطلاعات شما از سرور می باشد",
                                          "Device is downloading from server", "يتم تنزيل الجهاز من الخادم"};

// The names of icon-only buttons, shown as their tooltips.
inline constexpr Tr closeTip{"بستن", "Close", "إغلاق"};
inline constexpr Tr renameTip{"تغییر نام", "Rename", "إعادة التسمية"};
inline constexpr Tr doneTip{"تایید", "Done", "تم"};
inline constexpr Tr settingsTip{"تنظیمات", "Settings", "الإعدادات"};
inline constexpr Tr helpTip{"راهنما", "Help", "مساعدة"};
inline constexpr Tr addTip{"افزودن", "Add", "إضافة"};
inline constexpr Tr deleteTip{"حذف", "Delete", "حذف"};
inline constexpr Tr refreshTip{"به روزرسانی", "Refresh", "تحديث"};
inline constexpr Tr shareTip{"اشتراک گذاری", "Share", "مشاركة"};
// One tooltip covers both directions, so it need not change when the section opens or closes.
inline constexpr Tr expandTip{"باز و بسته کردن", "Expand or collapse", "توسيع أو طي"};

}  // namespace mahal::texts
