/*
 * Provides the building settings' labels, questions and failure messages as constants that exist
 * before any code runs, so static initialisers elsewhere can read them in any order. Each
 * three-text entry goes Persian, English, Arabic; putting a text in the wrong place still compiles
 * and shows the wrong language. A few entries are completed at run time, either through a %1 mark
 * or by joining pieces around a name. Names such as errorTitle and callTip have no tab prefix
 * although they share mahal::texts with other headers, so look for clashes before adding one.
 */
#pragma once
// Texts of the building settings dialog and its tabs.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The tabs' titles.
inline constexpr Tr settingsGeneralTitle{"مشخصات", "Details", "تفاصيل"};
inline constexpr Tr settingsUsersTitle{"کاربران", "Users", "المستخدمين"};
inline constexpr Tr settingsClockTitle{"ساعت", "Clock", "الساعة"};
inline constexpr Tr settingsHelpTip{"راهنما", "Help", "مساعدة"};

// The General tab.
inline constexpr Tr supportDisabled{"دسترسی پشتیبانی غیر فعال است", "Support access is disabled",
                                    "تم تعطيل الوصول إلى الدعم"};
// The %1 marks where the duration goes, and its place differs: inside the sentence in Persian, at
// the end in English and Arabic. With "2 hours" the English reads "Support access is active for 2
// hours". Each translation has to keep the mark, or the duration has nowhere to go.
inline constexpr Tr supportActiveFor{"دسترسی پشتیبانی به مدت %1 فعال می باشد", "Support access is active for %1",
                                     "الوصول إلى الدعم نشط لمدة %1"};
inline constexpr Tr supportCancel{"انصراف", "Cancel", "يلغي"};
inline constexpr Tr supportRenew{"تمدید", "Renew", "لتوسيع"};
inline constexpr Tr supportActivation{"فعال سازی", "Activation", "التنشيط"};
// Warns that activation opens all of the building's facilities to support, so a rewording must
// keep that consequence clear to the user.
inline constexpr Tr supportActivationQuestion{
    "در صورت فعال سازی، پشتیبان به تمامی امکانات ساختمان شما دسترسی خواهد داشت",
    "If activated, the support will have access to all the facilities of your building",
    "في حالة تفعيله، سيتمكن الدعم من الوصول إلى جميع مرافق المبنى الخاص بك"};
// The English is two adjacent literals that the compiler joins into one. The space after "backup"
// at the end of the first piece keeps the words apart; without it the text would read
// "backupaccess". The comma after the second piece is what starts the Arabic.
inline constexpr Tr supportCancelQuestion{
    "درصورتی که همزمان به سیستم متصل باشید و دستگاه شما به اینترنت متصل باشد دسترسی پشتیبان بطور کامل لغو می گردد.",
    "If you are connected to the system at the same time and your device is connected to the Internet, backup "
    "access will be completely canceled.",
    "إذا كنت متصلاً بالنظام في نفس الوقت وكان جهازك متصلاً بالإنترنت، فسيتم إلغاء الوصول الاحتياطي بالكامل."};
// The fact labels carry no colon and no trailing space, so whatever sets a value beside one must
// add the separator.
inline constexpr Tr factBuildingId{"شناسه ساختمان", "Building ID", "معرف المبنى"};
inline constexpr Tr factBuildingName{"نام ساختمان", "Building Name", "اسم المبنى"};
inline constexpr Tr factDeviceModel{"مدل دستگاه", "Device Model", "طراز الجهاز"};
inline constexpr Tr factDeviceId{"شناسه دستگاه", "Device ID", "معرف الجهاز"};
inline constexpr Tr factSoftwareVersion{"نسخه نرم افزار دستگاه", "Device Software Version", "إصدار برنامج الجهاز"};
inline constexpr Tr factDeviceIp{"آی پی دستگاه", "Device IP", "IP الجهاز"};
inline constexpr Tr factDatabaseVersion{"نسخه پایگاه داده", "Database Version", "نسخة قاعدة البيانات"};
inline constexpr Tr factUsersVersion{"نسخه کاربران", "Users Version", "إصدار المستخدمين"};
inline constexpr Tr factUnknown{"نامشخص", "Unknown", "مجهول"};
inline constexpr Tr enterBuildingName{"نام ساختمان را وارد کنید", "Enter Building Name", "أدخل اسم المبنى"};
inline constexpr Tr restartQuestion{"آیا از راه اندازی مجدد دستگاه اطمینان دارید؟",
                                    "Are you sure you want to restart the device?",
                                    "هل أنت متأكد أنك تريد إعادة تشغيل الجهاز؟"};
inline constexpr Tr editBuildingTip{"ویرایش ساختمان", "Edit building", "تعديل المبنى"};
inline constexpr Tr debugNamesTip{"نمایش آدرس ها", "Show addresses", "إظهار العناوين"};
inline constexpr Tr restartTip{"راه اندازی مجدد", "Restart", "إعادة التشغيل"};
// What failed, said on these tabs.
inline constexpr Tr supportNoDuration{"مدت دسترسی باید حداقل یک دقیقه باشد", "The access must last at least a minute",
                                      "يجب أن يستمر الوصول دقيقة واحدة على الأقل"};
// Reports that the access stayed as it was, while supportNoDuration rejects a duration shorter
// than a minute.
inline constexpr Tr supportRequestFailed{"دسترسی پشتیبانی تغییر نکرد", "The support access was not changed",
                                         "لم يتغير الوصول إلى الدعم"};
inline constexpr Tr renameFailed{"نام ساختمان تغییر نکرد", "The building was not renamed", "لم تتم إعادة تسمية المبنى"};
// The nested scenarios namespace has its own noMainBoard with different wording. Code inside that
// namespace gets the nested one by the bare name, and code that pulls in both namespaces with
// using directives must qualify it.
inline constexpr Tr noMainBoard{"ساختمان دستگاه اصلی ندارد", "The building has no main device",
                                "ليس للمبنى جهاز رئيسي"};
inline constexpr Tr errorTitle{"خطا", "Error", "خطأ"};

// The Clock tab.
inline constexpr Tr serverTime{"ساعت سرور", "Server time", "وقت الخادم"};
inline constexpr Tr deviceTime{"ساعت دستگاه", "Device time", "وقت الجهاز"};
// Can take the place of a device time when there is none to show; the server time has no such
// entry here.
inline constexpr Tr deviceNotAvailable{"دستگاه در دسترس نیست", "Device is not available", "الجهاز غير متوفر"};
inline constexpr Tr clockSynchronize{"همگام سازی", "Synchronize", "التزامن"};

// The Users tab.
inline constexpr Tr changeAdmin{"تغییر مدیریت", "Change Admin", "إدارة التغيير"};
// Each of the three languages is split over two literals, and only the commas separate the
// languages. A comma lost or added at a line end would shift the texts into the wrong language or
// stop the build.
inline constexpr Tr anotherManager{
    "در حال حاضر مدیریت ساختمان در اختیار کاربر دیگری می باشد. اگر شما مدیر ساختمان هستید از طریق تماس با مدیر فعلی، "
    "نسبت به دریافت مدیریت ساختمان اقدام بفرمایید",
    "At the moment, the building management is in the hands of another user. If you are the building manager, "
    "contact the current manager to get the building management.",
    "في الوقت الحالي، إدارة المبنى في يد مستخدم آخر. إذا كنت مدير المبنى، فاتصل بالمدير الحالي للحصول على إدارة "
    "المبنى."};
inline constexpr Tr adminBadge{"مدیر", "Admin", "المدير"};
inline constexpr Tr youMark{"شما", "You", "انت"};
// Changing the administrator involves two codes, one sent to the new administrator and one to the
// old. This label and oldAdminCode tell the two apart, so they must stay with their own inputs.
inline constexpr Tr newAdminCode{"کد تایید ارسال شده برای مدیر جدید", "Verification code sent to new administrator",
                                 "تم إرسال رمز التحقق إلى المسؤول الجديد"};
inline constexpr Tr oldAdminCode{"کد تایید ارسال شده برای مدیر قبلی", "Verification code sent to old administrator",
                                 "تم إرسال رمز التحقق إلى المسؤول القدیم"};
inline constexpr Tr newAdminName{"نام مدیر جدید را وارد کنید", "Enter the name of the new administrator",
                                 "أدخل اسم المسؤول الجديد"};
inline constexpr Tr addUserTip{"افزودن کاربر", "Add user", "إضافة مستخدم"};
inline constexpr Tr refreshUsersTip{"به روزرسانی", "Refresh", "تحديث"};
inline constexpr Tr callTip{"تماس", "Call", "اتصال"};
// The general message for this tab; the two after it say exactly what did not change, the
// administrator or the user.
inline constexpr Tr usersRequestFailed{"درخواست انجام نشد", "The request was not completed", "لم يكتمل الطلب"};
inline constexpr Tr adminChangeFailed{"مدیریت تغییر نکرد", "The administrator was not changed", "لم يتغير المسؤول"};
inline constexpr Tr userNotDeleted{"کاربر حذف نشد", "The user was not deleted", "لم يتم حذف المستخدم"};

// The Wi-Fi tab, the connection dialog and the board Wi-Fi dialogs.
inline constexpr Tr settingsWifiTitle{"ارتباط", "Wifi", "روابط"};
inline constexpr Tr wifiNameStart{"نام شبکه", "Wifi name", "اسم الشبكة"};
inline constexpr Tr wifiNotConnected{"متصل نیست", "Not connected", "غير متصل"};
inline constexpr Tr wifiDefaultNetwork{"شبکه پیشفرض", "Default network", "الشبكة الافتراضية"};
// Explains that the stored default network is for connecting the device automatically, and that it
// can be edited afterwards.
inline constexpr Tr wifiDefaultNetworkInfo{
    "اطلاعات شبکه پیشفرض به منظور اتصال خودکار دستگاه به شبکه مورد نظر ذخیره می شود و امکان ویرایش دارد",
    "Default network information is saved in order to automatically connect the device to the desired network and "
    "can be edited",
    "يتم حفظ معلومات الشبكة الافتراضية لتوصيل الجهاز تلقائيًا بالشبكة المطلوبة ويمكن تعديلها"};
inline constexpr Tr wifiNetworksList{"لیست شبکه ها", "Networks List", "قائمة الشبكات"};
// Asks for the modem's password, that is, the one of the wireless network.
inline constexpr Tr wifiEnterPassword{"کلمه عبور مودم را وارد کنید", "Enter the modem password",
                                      "أدخل كلمة مرور المودم"};
// Followed by the network's name and wifiJoinQuestionEnd (Persian in every
// language).
inline constexpr Tr wifiJoinQuestionStart = faOnly("آیا از اتصال به شبکه ");
// Closes the question with "are you sure?" and starts with a space, as wifiJoinQuestionStart ends
// with one, so the network's name needs no extra spacing.
inline constexpr Tr wifiJoinQuestionEnd = faOnly(" اطمینان دارید؟");
// Replaces wifiJoinQuestionEnd when joining without a password. The opening piece is the same, and
// only this ending tells the user that no password is used.
inline constexpr Tr wifiJoinWithoutPasswordEnd = faOnly(" بدون پسورد اطمینان دارید؟");
inline constexpr Tr wifiDisconnectQuestion{"آیا از قطع اتصال وای فای اطمینان دارید؟",
                                           "Are you sure you're disconnecting from Wi-Fi?",
                                           "هل أنت متأكد من قطع الاتصال بشبكة Wi-Fi؟"};
inline constexpr Tr wifiDisconnect{"قطع ارتباط", "Disconnect", "قطع الاتصال"};
// Spelled differently in Persian from refreshUsersTip although the English is the same, so editing
// one does not update the other.
inline constexpr Tr wifiRefresh{"به روز رسانی", "Refresh", "تحديث"};
// Shares its Persian and English with remoteEdit, but the Arabic differs, so replacing one with
// the other changes what Arabic users read.
inline constexpr Tr wifiEdit{"ویرایش", "Edit", "تعديل"};
inline constexpr Tr wifiSsidHint{"نام مودم", "SSID", "اسم المودم"};
inline constexpr Tr wifiPasswordHint{"کلمه عبور", "Password", "كلمة المرور"};
// Offers to take over the main device's settings in place of a name and password typed in by hand.
inline constexpr Tr wifiUseMainSettings{"استفاده از تنظیمات دستگاه اصلی", "Use main device settings",
                                        "استخدام إعدادات الجهاز الأصلية"};
// Means "confirm" and is given in Persian only, unlike its neighbours.
inline constexpr Tr wifiConfirm = faOnly("تایید");
inline constexpr Tr wifiDone{"با موفقیت انجام شد", "done successfully", "فعلت بنجاح"};

}  // namespace mahal::texts
