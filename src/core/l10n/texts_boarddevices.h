/*
 * Supplies the wording for three board screens: listing and maintaining devices, attaching devices
 * to a package, and sending the package database to a device. Some entries repeat the Persian text
 * in all three positions, which shows Persian whatever the language is. The names sit directly in
 * mahal::texts, shared with other text headers, so the board, package and uploader prefixes are
 * what keep them from colliding.
 */
#pragma once
// Texts of the board screens: the building's devices dialog, the package
// manager and the package database uploader.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The devices dialog (its title is the feature menu's "Devices").
inline constexpr Tr boardMainDevice{"دستگاه اصلی", "Main Device", "الجهاز الرئيسي"};
inline constexpr Tr boardAddress{"آدرس", "Address", "عنوان"};
inline constexpr Tr boardSynchronize{"همگام سازی", "Synchronize", "التزامن"};
inline constexpr Tr boardWifi{"تنظیمات وای فای", "Wi-Fi settings", "إعدادات الواي فاي"};
inline constexpr Tr boardRestart{"راه اندازی مجدد", "Restart", "إعادة التشغيل"};
inline constexpr Tr boardIdentify{"شناسایی", "Identify", "تعريف"};
inline constexpr Tr boardRescue{"پیکربندی سرور", "Server configuration", "إعدادات الخادم"};
inline constexpr Tr boardInStep{"همگام است", "In step", "متزامن"};

// The package manager; the texts not listed follow Persian in every language.
inline constexpr Tr packageTitle = tr2("مدیریت پکیج", "Package manager");
// Repeating the Persian text has the effect of faOnly, which comes with texts_shell.h, a header
// not included here. To translate such an entry, replace the second and third texts.
inline constexpr Tr packageSend{"ارسال به دستگاه", "ارسال به دستگاه", "ارسال به دستگاه"};
inline constexpr Tr packageSave = tr2("ذخیره", "Save");
inline constexpr Tr packageUidHint{"شناسه دستگاه", "Device ID", "معرف الجهاز"};
inline constexpr Tr packageInquiry{"استعلام", "استعلام", "استعلام"};
inline constexpr Tr packageQrOnlyAndroid = tr2("فقط در اندروید پشتیبانی می شود", "only supports on android");
// Here the parent device can take no subsets at all; packageCannotAdd covers a particular device
// that does not fit under the chosen parent.
inline constexpr Tr packageNoSubsets{"دستگاه قابلیت گرفتن زیر مجموعه ندارد", "دستگاه قابلیت گرفتن زیر مجموعه ندارد",
                                     "دستگاه قابلیت گرفتن زیر مجموعه ندارد"};
inline constexpr Tr packageAdded{"دستگاه های اضافه شده", "دستگاه های اضافه شده", "دستگاه های اضافه شده"};
inline constexpr Tr packageEnterUid = tr2("شناسه دستگاه را وارد کنید", "Enter uid");
inline constexpr Tr packageCannotAdd{"این دستگاه قابلیت اضافه شدن به عنوان زیر مجموعه دستگاه فوق را ندارد",
                                     "این دستگاه قابلیت اضافه شدن به عنوان زیر مجموعه دستگاه فوق را ندارد",
                                     "این دستگاه قابلیت اضافه شدن به عنوان زیر مجموعه دستگاه فوق را ندارد"};
// Reports a partial result: some devices were stored and others were not, so it must not be shown
// together with packageSaved.
inline constexpr Tr packageSomeNotSaved{"برخی از دستگاه های شما ذخیره نشدند", "برخی از دستگاه های شما ذخیره نشدند",
                                        "برخی از دستگاه های شما ذخیره نشدند"};
inline constexpr Tr packageSaved{"تغییرات با موفقیت ذخیره شد", "تغییرات با موفقیت ذخیره شد",
                                 "تغییرات با موفقیت ذخیره شد"};

// The package database uploader: Persian in every language.
inline constexpr Tr uploaderTitle{"ارسال دیتابیس پکیج", "ارسال دیتابیس پکیج", "ارسال دیتابیس پکیج"};
// This and the next two texts name the stages of an upload: preparing the database, connecting to
// the device and sending.
inline constexpr Tr uploaderPreparing{"آماده سازی دیتابیس", "آماده سازی دیتابیس", "آماده سازی دیتابیس"};
inline constexpr Tr uploaderConnecting{"اتصال به دستگاه", "اتصال به دستگاه", "اتصال به دستگاه"};
inline constexpr Tr uploaderSending{"ارسال دیتابیس", "ارسال دیتابیس", "ارسال دیتابیس"};
// Translated, unlike the uploader texts around it, so English and Arabic users can read why the
// upload is refused: the default items exceed the device's capacity.
inline constexpr Tr uploaderTooManyItems{"تعداد آیتم های پیش فرض بیش از ظرفیت دستگاه است",
                                         "The default items are more than the device can hold",
                                         "عدد العناصر الافتراضية أكبر من سعة الجهاز"};
inline constexpr Tr uploaderHint{"لطفا از ارتباط دستگاه اطمینان حاصل فرمایید", "لطفا از ارتباط دستگاه اطمینان حاصل فرمایید",
                                 "لطفا از ارتباط دستگاه اطمینان حاصل فرمایید"};

}  // namespace mahal::texts
