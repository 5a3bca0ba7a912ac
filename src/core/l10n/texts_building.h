/*
 * Supplies the wording for the building page and the menus that lead from it to features such as
 * devices, scenarios and security. Most entries carry three languages; those made with faOnly stay
 * Persian, and tr2 leaves Arabic showing English. The constants share the flat mahal::texts
 * namespace with other headers, so a new name must be unique there, or including both headers in
 * one source file fails to compile.
 */
#pragma once
// Texts of the building page, its region tiles, the flow menu and the
// feature menu.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The building page.
inline constexpr Tr buildingBack{"بازگشت", "Back", "العودة"};
inline constexpr Tr enterScenarioName = faOnly("نام سناریو را وارد کنید");
inline constexpr Tr selectFloor{"طبقه مورد نظر را انتخاب کنید", "Select Floor", "حدد الكلمة"};
inline constexpr Tr connectToModem = faOnly("اتصال به مودم");
inline constexpr Tr ticketsTooltip{"پشتیبانی", "Support", "الدعم"};
inline constexpr Tr refreshTooltip{"به روزرسانی", "Refresh", "تحديث"};
inline constexpr Tr recordingDone{"ذخیره سناریو", "Save scenario", "حفظ السيناريو"};
// Counterpart of recordingDone: both end a recording, but this one throws the recorded scenario
// away.
inline constexpr Tr recordingClose{"لغو ضبط", "Discard recording", "إلغاء التسجيل"};
inline constexpr Tr scenarioSaved{"سناریو ذخیره شد", "Scenario saved", "تم حفظ السيناريو"};
// Names the board because the scenario has to be stored there; a scenario that was recorded but
// not written counts as not saved.
inline constexpr Tr scenarioNotSaved{"سناریو روی برد ذخیره نشد", "The scenario was not saved on the board",
                                     "لم يتم حفظ السيناريو على اللوحة"};

// Region tiles.
inline constexpr Tr noItems{"No items", "No items", "No items"};

// The flow menu.
inline constexpr Tr featuresTooltip{"امکانات", "Features", "الميزات"};

// The feature menu.
inline constexpr Tr featureDevices{"دستگاه ها", "Devices", "الأجهزة"};
inline constexpr Tr featurePrograms{"برنامه ها", "Programs", "البرامج"};
inline constexpr Tr featureScenarios{"سناریوها", "Scenarios", "سيناريوهات"};
inline constexpr Tr featureSecurity{"امنیتی", "Security", "حماية"};
inline constexpr Tr featureMusic{"موسیقی", "Music", "موسيقى"};
// The same word as announcements::title but a separate constant, so renaming the feature means
// changing both.
inline constexpr Tr featureMicrophone{"Liriva", "Liriva", "Liriva"};
inline constexpr Tr featurePower{"مدیریت ولتاژ", "Power Manager", "إدارة الجهد الكهربائي"};
inline constexpr Tr featureTempHum{"دما و رطوبت", "Temp and Hum", "الحرارة والرطوبة"};
inline constexpr Tr featureSettings{"تنظیمات", "Settings", "إعدادات"};
inline constexpr Tr featureGuest{"مهمان", "Guest", "ضيف"};
inline constexpr Tr featureLogs{"گزارشات", "Logs", "السجلات"};
inline constexpr Tr featureRemotes{"ریموت ها", "Remotes", "أجهزة التحكم عن بعد"};
inline constexpr Tr featureSharedItems = tr2("آیتم های مشترک", "Shared Items");

}  // namespace mahal::texts
