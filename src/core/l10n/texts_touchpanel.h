/*
 * Holds the wording of the page where a touch panel shows its identity and waits for data, and of
 * the page that sets what a panel may access. This header does not include texts_shell.h, where
 * faOnly is defined; a Persian-only text is written by giving tr2 the same string twice.
 */
#pragma once
// Texts of touch-panel mode: the registration page and the panel's
// configuration page.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The registration page.
inline constexpr Tr tpTitle = tr2("تاچ پنل", "Touch Panel");
inline constexpr Tr tpDeviceId{"شناسه دستگاه", "Device ID", "معرف الجهاز"};
inline constexpr Tr tpDeviceType = tr2("نوع دستگاه", "Device Type");
inline constexpr Tr tpVersion{"نسخه", "Version", "روشتة"};
inline constexpr Tr tpWaiting = tr2("منتظر دریافت اطلاعات", "waiting for data");

// The scenario access of a panel.
inline constexpr Tr tpAccessEnable{"فعال", "Enabled", "مفعل"};
inline constexpr Tr tpAccessDisable{"غیرفعال", "Disabled", "معطل"};
// The middle level between enabled and disabled: the panel shows the scenarios without control
// over them.
inline constexpr Tr tpAccessReadOnly{"فقط مشاهده", "View only", "عرض فقط"};

// The configuration page (Persian only but the two tiles).
inline constexpr Tr tpPageTitle = tr2("دسترسی تاچ پنل", "دسترسی تاچ پنل");
// The trailing space is part of the text.
inline constexpr Tr tpTabAccess = tr2("دسترسی ", "دسترسی ");
inline constexpr Tr tpTabRegions = tr2("ناحیه ها", "ناحیه ها");
inline constexpr Tr tpTabFavorites = tr2("مورد علاقه", "مورد علاقه");
inline constexpr Tr tpTabScenarios = tr2("سناریوها", "سناریوها");
inline constexpr Tr tpScenarioAccess = tr2("دسترسی سناریوها", "دسترسی سناریوها");
inline constexpr Tr tpSettings{"تنظیمات", "Settings", "إعدادات"};
inline constexpr Tr tpSecurity{"امنیتی", "Security", "حماية"};
inline constexpr Tr tpCancelChanges = tr2("لغو تغییرات", "لغو تغییرات");
inline constexpr Tr tpSaveChanges = tr2("ذخیره تغییرات", "ذخیره تغییرات");
inline constexpr Tr tpSendToDevice = tr2("ارسال به دستگاه", "ارسال به دستگاه");
// Asks the user to save the regions first, so it fits a step that depends on regions with unsaved
// changes.
inline constexpr Tr tpSaveRegionsFirst = tr2("لطفا ابتدا ناحیه ها را ذخیره کنید", "لطفا ابتدا ناحیه ها را ذخیره کنید");
inline constexpr Tr tpSaved = tr2("تغییرات با موفقیت ذخیره شد", "تغییرات با موفقیت ذخیره شد");

}  // namespace mahal::texts
