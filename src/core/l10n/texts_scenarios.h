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

namespace mahal::texts::scenarios {

// A program's repeat rule within a day (Arabic shows the English texts).
inline constexpr Tr inDayOnce = tr2("در شبانه روز فقط 1 بار اجرا شود", "Run only 1 time per day");
inline constexpr Tr inDayTimeoutBefore = tr2("از آخرین اجرا حداقل ", "It has been since the last execution ");
inline constexpr Tr inDayTimeoutAfter = tr2(" گذشته باشد", "");
inline constexpr Tr inDayEveryTime =
    tr2("در شبانه روز هربار شرایط برآورده شد اجرا شود", "to be executed every time the conditions are met, day and night");
inline constexpr Tr inDayIntervalBefore = tr2("بصورت ", "Run as ");
inline constexpr Tr inDayIntervalAfter = tr2(" در میان اجرا شود", " in between");
inline constexpr Tr inDayUnknown{"نامشخص", "Unknown", "مجهول"};
// The day rule.
inline constexpr Tr noDailyRepeat = tr2("بدون تکرار روزانه", "No daily repeat");
inline constexpr Tr daily{"روزانه", "Daily", "يوميًا"};
inline constexpr Tr everyDaysBefore{"", "Every ", "كل "};
inline constexpr Tr everyDaysAfter{" روز در میان", " days", " من الأيام"};
inline constexpr Tr datesBefore = tr2("در روزهای ", "run on ");
inline constexpr Tr datesAfter = tr2(" اجرا شود", "");
// An action's delay before its sentence.
inline constexpr Tr delayAfter{"بعد از", "After", "بعد"};

}  // namespace mahal::texts::scenarios
