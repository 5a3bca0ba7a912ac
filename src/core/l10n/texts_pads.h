#pragma once
// Texts of the digit pads (code, mobile number, security password) and of
// the Bluetooth access request.
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The code pad's default instruction and the mobile pad's.
inline constexpr Tr enterSentCode{"کد ارسال شده را وارد کنید", "Enter sent code", "أدخل الرمز المرسل"};
inline constexpr Tr enterMobileNumber{"شماره موبایل را وارد نمایید", "Enter the mobile number", "أدخل رقم الجوال"};

// The security password prompt.
inline constexpr Tr enterSecurityPassword{"رمز امنیتی را وارد کنید", "Enter Security Password",
                                          "أدخل كلمة المرور الأمنية"};
inline constexpr Tr changePassword{"تغییر کلمه عبور", "Change Password", "تغيير كلمة المرور"};
inline constexpr Tr passwordNotCorrect{"کلمه عبور صحیح نمی باشد", "Password is not correct",
                                       "كلمة المرور غير صحيحة"};

// The Bluetooth access request: its title, message pieces and code caption
// are Persian in every language; the answers are the dialogs' Ok and Cancel.
inline constexpr Tr bluetoothAccessTitle = faOnly("دسترسی به بلوتوث");
inline constexpr Tr bluetoothAccessCode = faOnly("کد");
inline constexpr const char* bluetoothMessageStart = "اگر دسترسی کاربر ";
inline constexpr const char* bluetoothMessageTo = "به بلوتوث ";
inline constexpr const char* bluetoothMessageEnd =
    " را تایید می کنید، کد ارسال شده برای کاربر را در کادر زیر وارد نمایید";

}  // namespace mahal::texts
