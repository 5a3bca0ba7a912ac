/*
 * Supplies the labels, questions and error messages for recording an announcement, playing it and
 * storing it. Button captions are largely Persian in every language through faOnly, while failures
 * are given in three languages so that the user can understand what went wrong. The nested
 * namespace allows short names such as title, save and play without clashing with other text
 * headers.
 */
#pragma once
// Texts of the live announcement dialog.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"  // faOnly

namespace mahal::texts::announcements {

// The same Latin word fills all three positions, so the title does not change with the language.
inline constexpr Tr title{"Liriva", "Liriva", "Liriva"};
// As the building's installers know them, in every language.
inline constexpr Tr live = faOnly("پخش همزمان");
inline constexpr Tr save = faOnly("ذخیره");
inline constexpr Tr playOnDevice = faOnly("پخش توسط دستگاه");
inline constexpr Tr play = faOnly("پخش");
inline constexpr Tr fileName = faOnly("نام فایل ضبط شده را وارد کنید");
// A yes-or-no question about overwriting, so it has to be answered before the existing file is
// replaced.
inline constexpr Tr replace = faOnly("فایلی با این نام موجود است آیا مایلید فایل جایگزین شود؟");
inline constexpr Tr volume{"صدا", "Volume", "الصوت"};
inline constexpr Tr equalizer{"تنظیمات صدا", "Sound settings", "إعدادات الصوت"};
inline constexpr Tr record{"ضبط", "Record", "تسجيل"};
inline constexpr Tr noMicrophone{"میکروفونی پیدا نشد؛ ضبط ممکن نیست", "No microphone was found; recording is not possible",
                                 "لم يتم العثور على ميكروفون؛ التسجيل غير ممكن"};
inline constexpr Tr failedTitle{"خطا", "Error", "خطأ"};
inline constexpr Tr recordingNotStarted{"ضبط صدا شروع نشد", "The recording could not start", "تعذر بدء التسجيل"};
// The failure texts separate the stages: starting the recording, writing its file, sending it to
// the server and saving it on the player's card.
inline constexpr Tr fileNotWritten{"فایل ضبط شده نوشته نشد", "The recording could not be written",
                                   "تعذرت كتابة التسجيل"};
inline constexpr Tr uploadFailed{"ارسال فایل به سرور انجام نشد", "The recording could not be sent to the server",
                                 "تعذر إرسال التسجيل إلى الخادم"};
inline constexpr Tr saveFailed{"ذخیره فایل روی حافظه دستگاه انجام نشد",
                               "The recording could not be saved on the player's card",
                               "تعذر حفظ التسجيل على بطاقة المشغل"};
inline constexpr Tr noBoard{"دستگاه پخش کننده پیدا نشد", "The player's device was not found",
                            "لم يتم العثور على جهاز المشغل"};
// The doubled backslash is C++ escaping; the user sees one. Slashes and ".." have a meaning in
// paths, so a name holding them could lead outside the intended folder.
inline constexpr Tr badName{"نام فایل نباید خالی باشد یا / \\ .. داشته باشد",
                            "The name must not be empty or hold / \\ or ..",
                            "يجب ألا يكون الاسم فارغا أو يحتوي على / \\ .."};

}  // namespace mahal::texts::announcements
