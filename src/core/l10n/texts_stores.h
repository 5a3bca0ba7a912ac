/*
 * Holds the messages about saving, sending and reading back the remotes and the display settings.
 * Two confirm a save, and the rest tell the user where the data stands after something went wrong,
 * so choosing one means knowing whether the local copy, the server's copy or neither is current.
 */
#pragma once
// Texts of the building's shared stores: the remotes and the display
// settings.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The server-side message: one Persian text in every language.
inline constexpr Tr remoteSaved{"ریموت با موفقیت ذخیره شد", "ریموت با موفقیت ذخیره شد", "ریموت با موفقیت ذخیره شد"};
inline constexpr Tr remoteChangesSaved{"تغییرات با موفقیت ذخیره شد", "تغییرات با موفقیت ذخیره شد",
                                      "تغییرات با موفقیت ذخیره شد"};
// Says that the change exists on this device only, so it fits a failed upload whose local change
// was kept.
inline constexpr Tr remotesUploadFailed{"ریموت‌ها در سرور ذخیره نشدند؛ تغییر فقط روی این دستگاه است",
                                        "Remotes not saved on the server; the change is on this device only",
                                        "لم يتم حفظ أجهزة التحكم على الخادم؛ التغيير على هذا الجهاز فقط"};
// Differs from remotesUploadFailed: here the change was not sent at all, because the server's list
// had not arrived yet.
inline constexpr Tr remotesNotYetKnown{"ریموت‌ها هنوز از سرور دریافت نشده‌اند؛ تغییر فرستاده نشد",
                                       "Remotes not yet received from the server; the change was not sent",
                                       "لم يتم استلام أجهزة التحكم من الخادم بعد؛ لم يتم إرسال التغيير"};
// Promises that the server's copy is being fetched, so it is true only where a fetch follows the
// failed read.
inline constexpr Tr remotesCacheUnreadable{"ریموت‌های ذخیره‌شده روی این دستگاه خوانده نشدند؛ نسخه سرور دریافت می‌شود",
                                           "Stored remotes unreadable; fetching the server's copy",
                                           "تعذرت قراءة أجهزة التحكم المخزنة على هذا الجهاز؛ سيتم جلب نسخة الخادم"};
inline constexpr Tr settingsCacheUnreadable{"تنظیمات نمایش ذخیره‌شده خوانده نشدند؛ نسخه سرور دریافت می‌شود",
                                            "Stored display settings unreadable; fetching the server's copy",
                                            "تعذرت قراءة إعدادات العرض المخزنة؛ سيتم جلب نسخة الخادم"};
// Unlike the two messages above, this one promises no server copy: the damaged data is set aside
// and the program starts with fresh data.
inline constexpr Tr storeDamaged{"اطلاعات ذخیره‌شده روی این دستگاه خراب بود و کنار گذاشته شد؛ برنامه با اطلاعات تازه شروع شد",
                                 "Stored data was damaged and set aside; starting afresh",
                                 "البيانات المخزنة كانت تالفة ووُضعت جانباً؛ بدأ البرنامج من جديد"};

}  // namespace mahal::texts
