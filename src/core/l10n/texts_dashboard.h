/*
 * Supplies the fixed words of the dashboard, its side menu, the server messages, the help topics
 * and the settings, as constants without state. How an entry is written decides what users of
 * other languages see: braces give each language its own text, tr2() gives Arabic users the
 * English one, and faOnly() keeps the Persian. The constants share the namespace mahal::texts with
 * other text headers, so a new name must be unique across them too.
 */
#pragma once
// Texts of the dashboard, its side menu, the server messages, the help
// topics and the application settings.
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The dashboard.
inline constexpr Tr dashboardTitle{"داشبورد", "Dashboard", "لوحة القيادة"};
inline constexpr Tr menuTooltip = faOnly("منو");
inline constexpr Tr helpTooltip{"راهنما", "Help", "مساعدة"};
// Says that no building is defined for the user. It ends in a blank, so pleaseContactSupport can
// follow it directly.
inline constexpr Tr noBuildingDefined = faOnly("برای شما هیچ ساختمانی تعریف نشده ");
inline constexpr Tr pleaseContactSupport = faOnly("لطفا با پشتیبانی تماس بگیرید");
inline constexpr Tr contactSupport = faOnly("ارتباط با پشتیبانی");
inline constexpr Tr cardIdentifier = faOnly("شناسه");
inline constexpr Tr cardManager = faOnly("مدیر");
inline constexpr Tr cardSerial = faOnly("سریال");
// "Unspecified", in the same Persian-only style as the card's captions for identifier, manager and
// serial.
inline constexpr Tr cardUnspecified = faOnly("نامشخص");
inline constexpr Tr warningTitle = faOnly("اخطار");
// Holds both the refusal and the advice to contact support in one text, so pleaseContactSupport
// would repeat the advice if added.
inline constexpr Tr noBuildingAccess = faOnly("شما اجازه دسترسی به ساختمان را ندارید. لطفا با پشتیبانی تماس بگیرید");

// The side menu.
inline constexpr Tr touchPanelName = tr2("تاچ پنل", "Touch Panel");
inline constexpr Tr changeUserName{"تغییر نام کاربری", "change user name", "غير اسم المستخدم"};
inline constexpr Tr registerEmail{"ثبت ایمیل", "Register Email", "سجل البريد الالكتروني"};
inline constexpr Tr confirmEmail{"تایید ایمیل", "Confirm Email", "تأكيد البريد الإلكتروني"};
inline constexpr Tr enterYourEmail{"ایمیل خود را وارد کنید", "Enter Your Email", "أدخل بريدك الإلكتروني"};
// Asks for the code that was sent by email, so it makes sense only after an address was entered
// under enterYourEmail.
inline constexpr Tr enterEmailCode = faOnly("کد ارسال شده به ایمیل را وارد نمایید");
inline constexpr Tr synchronize{"همگام سازی", "Synchronize", "التزامن"};
inline constexpr Tr addDevice{"افزودن دستگاه", "Add Device", "اضف جهاز"};
inline constexpr Tr packageManager = tr2("مدیریت پکیج", "Package manager");
inline constexpr Tr downloadVersion{"دانلود نسخه ", "Download Version", "تنزيل النسخة"};
inline constexpr Tr settingsTitle{"تنظیمات", "Settings", "إعدادات"};
inline constexpr Tr inbox{"صندوق پیام", "Inbox", "صندوق الرسائل"};
inline constexpr Tr logout{"خروج از حساب کاربری", "Logout", "تسجيل خروج"};

// The server messages (Persian only).
inline constexpr Tr messagesTitle = faOnly("پیام ها");
inline constexpr Tr messageNext = faOnly("بعدی");
inline constexpr Tr messageDownload = faOnly("دانلود");
inline constexpr Tr dontShowAgain = faOnly("دیگر این پیام را نشان نده");
// Has the same Persian words as inbox, but inbox is translated and this one stays Persian in every
// language.
inline constexpr Tr messageBox = faOnly("صندوق پیام");

// The help topics (Persian only).
inline constexpr Tr chooseFromList = faOnly("از لیست زیر انتخاب کنید");
inline constexpr Tr nothingToShow{"اطلاعاتی جهت نمایش وجود ندارد", "There is no information to show", "لا توجد معلومات لعرضها"};

// The application settings.
inline constexpr Tr advancedSettings = tr2("تنظیمات پیشرفته", "Advanced Settings");
inline constexpr Tr languageLabel{"زبان", "Language", "لغة"};
// Labels the choice whether the logout entry is shown; it repeats the Persian words of logout, so
// the two should be reworded together.
inline constexpr Tr showLogout = tr2("نمایش خروج از حساب کاربری", "Show Logout");

// The building page until it is built: the building's name and a way back.
inline constexpr Tr backToDashboard{"بازگشت", "Back", "رجوع"};

}  // namespace mahal::texts
