#pragma once
// Texts of the programs' screens: the programs list and its status lines.
#include "core/l10n/localization.h"

namespace mahal::texts::scenarios {

inline constexpr Tr programReady{"برنامه آماده اجرا می باشد", "Program is ready to run", "البرنامج جاهز للتشغيل"};
inline constexpr Tr programRanWaiting{"برنامه به تازگی اجرا شده و پس از زمان مشخص شده دوباره قابل اجراست",
                                      "Program has just been run and can be run again after the specified time",
                                      "تم تشغيل البرنامج للتو ويمكن تشغيله مرة أخرى بعد الوقت المحدد"};
inline constexpr Tr programNotToday{"برنامه طبق زمان بندی امروز اجرا نخواهد شد",
                                    "Program will not run according to today's schedule",
                                    "لن يتم تشغيل البرنامج وفقًا لجدول اليوم"};
inline constexpr Tr programInactive{"برنامه غیر فعال می باشد", "Program is inactive", "البرنامج غير نشط"};
inline constexpr Tr sureToDelete{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?", "هل انت متأكد من الحذف؟"};
inline constexpr Tr enterTheName{"نام را وارد کنید", "Enter the name", "أدخل الاسم"};
// A backup restored (Persian in every language).
inline constexpr Tr backupRestored{"سناریو با موفقیت بازیابی شد.", "سناریو با موفقیت بازیابی شد.",
                                   "سناریو با موفقیت بازیابی شد."};
// The building names no main board that it holds.
inline constexpr Tr noMainBoard{"برد اصلی این ساختمان پیدا نشد", "The main board of this building was not found",
                                "لم يتم العثور على اللوحة الرئيسية لهذا المبنى"};

}  // namespace mahal::texts::scenarios
