/*
 * Supplies the wording for viewing a player board's Bluetooth name, password and connected
 * devices, and for changing them. Its own namespace keeps general names such as title and unknown
 * apart from those of other headers.
 */
#pragma once
// Texts of a music player board's Bluetooth settings.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts::bluetooth {

inline constexpr Tr title{"تنظیمات بلوتوث", "Bluetooth Settings", "إعدادات البلوتوث"};
inline constexpr Tr devicesHeading{"لیست دستگاه های متصل شده", "List of connected devices", "قائمة الأجهزة المتصلة"};
inline constexpr Tr password{"کلمه عبور", "Password", "كلمة المرور"};
inline constexpr Tr deviceName{"نام دستگاه", "Device Name", "اسم الجهاز"};
inline constexpr Tr unknown{"نامشخص", "Unknown", "مجهول"};
// As the boards' installers know it, in both other languages.
inline constexpr Tr withoutPin{"بدون رمز", "Ithout Pin", "Ithout Pin"};
inline constexpr Tr selectSoundArea{"انتخاب ناحیه صوتی", "Select sound area", "حدد منطقة الصوت"};
inline constexpr Tr sureToDelete{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?", "هل انت متأكد من الحذف؟"};
// Persian in every language, whereas the matching prompt for the password, newPin, is translated.
inline constexpr Tr newName = faOnly("نام جدید را وارد کنید");
inline constexpr Tr newPin{"کلمه عبور جدید را وارد کنید", "Enter new password", "أدخل كلمة المرور الجديدة"};
// States the rule but does not enforce it: 12345 and 1234567 both break it. The length is written
// into all three texts, so a new length means editing each of them.
inline constexpr Tr pinRule{"کلمه عبور باید دقیقا ۶ رقم باشد", "The password must be exactly 6 digits",
                            "يجب أن تتكون كلمة المرور من 6 أرقام بالضبط"};
inline constexpr Tr showPin{"نمایش کلمه عبور", "Show password", "إظهار كلمة المرور"};
inline constexpr Tr refresh{"بارگذاری دوباره", "Refresh", "تحديث"};

}  // namespace mahal::texts::bluetooth
