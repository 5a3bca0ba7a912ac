#pragma once
// Texts of the application shell: splash, check-phone, update page, log.
#include "core/l10n/localization.h"

namespace mahal::texts {

// Persian-only texts carry the Persian version in all three places.
constexpr Tr faOnly(const char* fa) { return Tr{fa, fa, fa}; }

inline constexpr Tr productName = faOnly("Corvello");
inline constexpr Tr versionWord{"نسخه", "Version", "روشتة"};
inline constexpr Tr retry{"تلاش مجدد", "Retry", "أعد المحاولة"};

// Check-phone page (Persian only apart from the language button and the
// e-mail note).
inline constexpr Tr languageName{"فارسی", "English", "العربیة"};
inline constexpr Tr mobileLabel = faOnly("شماره موبایل");
inline constexpr Tr mobileHint = faOnly("09xxxxxxxxx");
inline constexpr Tr fullNameLabel = faOnly("نام و نام خانوادگی");
inline constexpr Tr enterSmsCode = faOnly("کد تایید پیامک شده را وارد کنید");
inline constexpr Tr emailNotePrefix{"همچنین کد تایید به ایمیل ", "Also verification code sent to ",
                                    " تم أيضًا إرسال رمز التحقق إلى "};
inline constexpr Tr emailNoteSuffix{" نیز ارسال شد", "", ""};
inline constexpr Tr wrongCode = faOnly("کد وارد شده معتبر نمی باشد. لطفا دوباره تلاش کنید.");
inline constexpr Tr continueButton = faOnly("ادامه");
inline constexpr Tr changeButton = faOnly("تغییر");

// Update page (Persian only).
inline constexpr Tr updateNotSupported = faOnly(
    "این نسخه از نرم افزار توسط Corvello پشتیبانی نمی شود. لطفا نسبت به بروزرسانی نرم افزار اقدام نمایید");
inline constexpr Tr goToDownloadPage = faOnly("انتقال به صفحه دانلود");
inline constexpr Tr useWebApplication = faOnly("استفاده از وب اپلیکیشن");

// In-app log.
inline constexpr Tr logTitle = faOnly("لاگ");
inline constexpr Tr logInitialized = faOnly("Initialized");

// Relative day names of dates.
inline constexpr Tr today = faOnly("امروز");
inline constexpr Tr yesterday = faOnly("دیروز");

// Language table offered by the settings (display name, code), in order.
inline constexpr Tr languageEnglish = faOnly("English");
inline constexpr Tr languagePersian = faOnly("فارسی");

}  // namespace mahal::texts
