#pragma once
// Texts of the scenes' and programs' backups. The dialogs' own words are
// Persian in every language, as the installers' screens have them; what
// tells of a failure is in the user's language.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts::backups {


inline constexpr Tr listTitle = faOnly("مدیریت نسخه های پشتیبان ");
inline constexpr Tr ofScenarios = faOnly("سناریو");
inline constexpr Tr ofPrograms = faOnly("برنامه");
inline constexpr Tr userFolder = faOnly("محیط کاربر");
inline constexpr Tr employeeFolder = faOnly("محیط کارمند");
inline constexpr Tr newBackup = faOnly("ایجاد نسخه پشتیبان جدید");
inline constexpr Tr listHeading = faOnly("نسخه های پشتیبان موجود:");
inline constexpr Tr noBackups = faOnly("هیچ نسخه پشتیبانی پیدا نشد.");
inline constexpr Tr limitTitle = faOnly("خطا");
inline constexpr Tr limitText =
    faOnly("شما فقط مجاز به ایجاد ۵ نسخه پشتیبان هستید. برای ادامه یکی از نسخه های پشتیبان را حذف نمایید");
inline constexpr Tr deleteQuestion = faOnly("آیا از حذف این نسخه پشتیبان اطمینان دارید؟");
inline constexpr Tr deleted = faOnly("نسخه پشتیبان با موفقیت حذف شد");
inline constexpr Tr deleteFailed = faOnly("خطا در حذف نسخه پشتیبان");
inline constexpr Tr stored = faOnly("نسخه پشتیبان با موفقیت ذخیره شد");
inline constexpr Tr makeTitle = faOnly("تهیه نسخه پشتیبان");
inline constexpr Tr save = faOnly("ذخیره");
inline constexpr Tr selectAll = faOnly("انتخاب همه");
inline constexpr Tr clearAll = faOnly("حذف همه");
inline constexpr Tr storeFailed = faOnly("خطا در ذخیره نسخه پشتیبان");
inline constexpr Tr reviewTitle = faOnly("بازبینی ");
inline constexpr Tr reviewScenarios = faOnly("سناریو ها");
inline constexpr Tr reviewPrograms = faOnly("برنامه ها ");
inline constexpr Tr restore = faOnly("تایید و بازنشانی");
inline constexpr Tr noName = faOnly("بدون نام");

// "<entry> could not be read from the main board; nothing was stored."
inline constexpr Tr entryNotReadBefore{"«", "“", "«"};
inline constexpr Tr entryNotReadAfter{"» از دستگاه اصلی خوانده نشد؛ نسخه پشتیبان ذخیره نشد",
                                      "” could not be read from the main board; no backup was stored",
                                      "» تعذرت قراءته من الجهاز الرئيسي؛ لم يتم حفظ النسخة الاحتياطية"};
// "<entries> left out of the backup: their ids name no file on the main board".
inline constexpr Tr entriesLeftOut{"«%1» در نسخه پشتیبان نیامد: شناسه آن نام فایلی روی دستگاه اصلی نیست",
                                   "“%1” left out of the backup: its id names no file on the main board",
                                   "«%1» لم يُدرج في النسخة الاحتياطية: معرّفه لا يسمّي ملفاً على الجهاز الرئيسي"};
// "Reading entry <n> of <m>".
inline constexpr Tr readingEntry{"در حال خواندن مورد %1 از %2", "Reading entry %1 of %2", "جارٍ قراءة العنصر %1 من %2"};
inline constexpr Tr unreadable{"این نسخه پشتیبان قابل خواندن نیست", "This backup cannot be read",
                               "لا يمكن قراءة هذه النسخة الاحتياطية"};
// "<n> of <m> entries were not written to the main board".
inline constexpr Tr entriesFailed{"%1 مورد از %2 مورد روی دستگاه اصلی نوشته نشد",
                                  "%1 of %2 entries were not written to the main board",
                                  "لم تتم كتابة %1 من %2 عنصر على الجهاز الرئيسي"};
inline constexpr Tr noMainBoard{"این ساختمان دستگاه اصلی ندارد", "This building has no main board",
                                "لا يحتوي هذا المبنى على جهاز رئيسي"};

}  // namespace mahal::texts::backups
