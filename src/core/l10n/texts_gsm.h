/*
 * Supplies the words for the GSM module's dialog and for recording, naming, saving and playing
 * voice files on the device. Entries of type Tr are chosen by language, while the plain const
 * char* entries are Persian fragments that a caller joins with a number, a name or an error text.
 * Those fragments differ in whether they bring their own blanks, so each must be joined the way
 * its text expects.
 */
#pragma once
// Texts of the GSM module's dialog and of the voice recorder (the
// recorder's are Persian in every language).
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"  // faOnly

namespace mahal::texts {

// The GSM dialog.
inline constexpr Tr gsmSettingsTab = faOnly("تنظیمات");
inline constexpr Tr gsmRecorderTab = faOnly("ضبط صدا");
inline constexpr Tr gsmDeviceNumber = tr2("شماره دستگاه", "Device number");
inline constexpr Tr gsmEnterMobile{"شماره موبایل را وارد نمایید", "Enter the mobile number", "أدخل رقم الجوال"};
inline constexpr Tr gsmDeleteQuestion{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?", "هل انت متأكد من الحذف؟"};
inline constexpr Tr gsmUseInternet = tr2("استفاده از اینترنت سیم کارت", "Use Sim card internet");
// USSD codes are short commands sent over the mobile network to the operator, for example to ask
// for the remaining credit.
inline constexpr Tr gsmRunUssd = tr2("اجرای کد USSD", "Run USSD");
inline constexpr Tr gsmChargeInquiry = tr2("استعلام شارژ", "Charge Inquiry");
inline constexpr Tr gsmEnterUssd = tr2("دستور مورد نظر را وارد کنید", "Enter USSD command");
// Asked because switching the SIM card's internet off can cut the user's own way back: with no
// other internet, only an SMS can switch it on again.
inline constexpr Tr gsmInternetOffQuestion =
    tr2("فعال سازی مجدد در صورت نبود اینترنت، فقط از طریق پیامک امکان پذیر می باشد. ادامه می دهید؟",
        "Reactivation is possible only through SMS if there is no internet. Do you continue?");
inline constexpr Tr gsmWaitTitle = faOnly("لطفا شکیبا باشید");
// Tells the user that the device is still processing a command; gsmWaitTitle is the matching
// "please wait".
inline constexpr Tr gsmWaitMessage = faOnly("دستگاه در حال پردازش دستور می باشد");

// The voice recorder.
inline constexpr Tr recorderTitle = faOnly("ضبط صدای جدید (حداکثر 15 ثانیه)");
inline constexpr Tr recorderStart = faOnly("شروع ضبط");
inline constexpr Tr recorderStop = faOnly("توقف");
// "زمان: " + seconds + " ثانیه".
inline constexpr const char* recorderTimePrefix = "زمان: ";
// Begins with a blank and the prefix ends with one, so the bare number goes between them: 7 gives
// "زمان: 7 ثانیه".
inline constexpr const char* recorderTimeSuffix = " ثانیه";
inline constexpr Tr recorderReady = faOnly("ضبط شده - آماده آپلود");
inline constexpr Tr recorderListTitle = faOnly("لیست صداهای ضبط شده دستگاه:");
inline constexpr Tr recorderListEmpty = faOnly("هیچ صدایی در دستگاه ذخیره نشده است.");
inline constexpr Tr recorderDeleteTitle = faOnly("حذف صدا");
inline constexpr Tr recorderDeleteQuestion = faOnly("آیا از حذف این صدا از دستگاه مطمئن هستید؟");
inline constexpr Tr recorderNo = faOnly("خیر");
inline constexpr Tr recorderYes = faOnly("بله");
inline constexpr Tr recorderNameTitle = faOnly("نام صدا را وارد کنید");
// The proposed name: this, then the number of the board's files plus one.
inline constexpr const char* recorderNamePrefix = "صدا ";
// The title for a refused name; recorderNameRefused gives the reason.
inline constexpr Tr recorderNameRefusedTitle = faOnly("نام صدا پذیرفته نیست");
// Lists what a name must not contain: a slash, a backslash, a colon, two dots in a row, or control
// characters. The doubled backslash in the source is one backslash on the screen. Keep the list
// equal to what the name check refuses.
inline constexpr Tr recorderNameRefused =
    faOnly("نام نباید « / »، « \\ »، « : »، « .. » یا نویسه‌های کنترلی داشته باشد");
// The start errors, by cause.
inline constexpr Tr recorderNoDevice =
    faOnly("هیچ دستگاه ضبط صدایی یافت نشد. لطفاً مطمئن شوید که میکروفون به درستی متصل و پیکربندی شده است.");
// Access to the microphone was denied, and the user is sent to the system's privacy settings to
// allow it.
inline constexpr Tr recorderPermissionRefused =
    faOnly("دسترسی به میکروفون رد شد. لطفاً دسترسی را در تنظیمات حریم خصوصی سیستم فعال کنید.");
inline constexpr Tr recorderNoMicrophone =
    faOnly("میکروفونی یافت نشد. لطفاً میکروفون را وصل کنید و دوباره ضبط را شروع کنید.");
// Announces a fallback, not an end: choosing the microphone failed and the default one is used
// instead. If that fails too, recorderDefaultFailed has the words for it.
inline constexpr Tr recorderFormatRefused = faOnly("خطا در انتخاب میکروفون. از میکروفون پیشفرض استفاده میشود...");
// Ends in a colon and a blank because the cause is added behind it, as with the start, stop, save
// and play errors below.
inline constexpr const char* recorderDefaultFailed = "خطا در شروع ضبط با میکروفون پیشفرض: ";
inline constexpr const char* recorderStartFailed = "خطا در شروع ضبط: ";
inline constexpr const char* recorderStopFailed = "خطا در توقف ضبط: ";
inline constexpr const char* recorderSaveFailed = "خطا در ذخیره: ";
inline constexpr Tr recorderFileMissing = faOnly("فایل صوتی یافت نشد");
inline constexpr Tr recorderFileEmpty = faOnly("فایل صوتی خالی است");
// "صدای" + " \"" + name + "\" " + "ذخیره شد".
inline constexpr const char* recorderSavedPrefix = "صدای";
// Neither this nor recorderSavedPrefix has blanks or quotes at its edges, so the caller adds both.
// For a file named Test the line is: صدای "Test" ذخیره شد.
inline constexpr const char* recorderSavedSuffix = "ذخیره شد";
inline constexpr Tr recorderPlayerFailed = faOnly("خطا در آمادهسازی پخشکنندهٔ صوتی");
inline constexpr const char* recorderPlayFailed = "خطا هنگام پخش: ";

}  // namespace mahal::texts
