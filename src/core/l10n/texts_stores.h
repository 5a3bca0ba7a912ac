#pragma once
// Texts of the building's shared stores: the remotes and the display
// settings.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr remoteSaved{"ریموت با موفقیت ذخیره شد", "Remote saved", "تم حفظ جهاز التحكم"};
inline constexpr Tr remoteChangesSaved{"تغییرات با موفقیت ذخیره شد", "Changes saved", "تم حفظ التغييرات"};
inline constexpr Tr remotesUploadFailed{"ریموت‌ها در سرور ذخیره نشدند؛ تغییر فقط روی این دستگاه است",
                                        "The remotes were not saved on the server; the change is on this device only",
                                        "لم يتم حفظ أجهزة التحكم على الخادم؛ التغيير على هذا الجهاز فقط"};
inline constexpr Tr remotesNotYetKnown{"ریموت‌های ساختمان هنوز از سرور دریافت نشده‌اند؛ تغییر به سرور فرستاده نشد",
                                       "The building's remotes have not been received from the server yet; the change was not sent",
                                       "لم يتم استلام أجهزة التحكم من الخادم بعد؛ لم يتم إرسال التغيير"};
inline constexpr Tr remotesCacheUnreadable{"ریموت‌های ذخیره‌شده روی این دستگاه خوانده نشدند؛ نسخه سرور دریافت می‌شود",
                                           "The remotes stored on this device could not be read; the server's copy will be fetched",
                                           "تعذرت قراءة أجهزة التحكم المخزنة على هذا الجهاز؛ سيتم جلب نسخة الخادم"};
inline constexpr Tr settingsCacheUnreadable{"تنظیمات نمایش ذخیره‌شده خوانده نشدند؛ نسخه سرور دریافت می‌شود",
                                            "The stored display settings could not be read; the server's copy will be fetched",
                                            "تعذرت قراءة إعدادات العرض المخزنة؛ سيتم جلب نسخة الخادم"};

}  // namespace mahal::texts
