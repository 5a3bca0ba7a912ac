/*
 * Gathers the alarm panel's wording as constants, from arming messages to the dialogs for
 * passwords, users, numbers and remotes. Three-text entries are ordered Persian, English, Arabic,
 * while faOnly entries hold a single Persian text. Some entries are whole messages and others are
 * pieces of a sentence, whose leading and trailing spaces are part of the value and must survive
 * an edit. The Persian and Arabic are written directly in the source, so the file's encoding has
 * to be kept when saving.
 */
#pragma once
// Texts of the alarm panel: its messages (Persian in every language), the
// opener, the control dialog and its zones page.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The board's reports and the local refusal.
inline constexpr Tr securityArmed = faOnly("سیستم امنیتی فعال شد");
inline constexpr Tr securityDisarmed = faOnly("سیستم امنیتی غیر فعال شد");
inline constexpr Tr securityArmRefusedTitle = faOnly("خطا در فعال سازی امنیتی");
// Says that arming is impossible because security zones are active. Here an active zone is the
// obstacle, whereas securityNoZone asks for the opposite, that a zone be made active first, so the
// two messages must not be swapped.
inline constexpr Tr securityArmRefused =
    faOnly("به دلیل فعال بودن ناحیه های امنیتی امکان فعال سازی امنیتی وجود ندارد");
inline constexpr Tr securityNoZoneTitle = faOnly("هشدار");
// Asks the user to activate one of the security zones first; its title, securityNoZoneTitle, means
// "warning".
inline constexpr Tr securityNoZone = faOnly("ابتدا یکی از ناحیه های امنیتی را فعال کنید");
// A learned remote without a name: this, then its index.
inline constexpr const char* securityRemoteDefaultName = "ریموت ";

// The opener.
inline constexpr Tr securitySelect{"دزدگیر مورد نظر را انتخاب کنید", "Select the security", "اختر المنبه المطلوب"};

// The control dialog.
inline constexpr Tr securityActivated{"فعال است", "Activated", "مفعل"};
// Describes a state, as securityActivated does. The next two entries name the actions instead, so
// a status line and a button need different entries.
inline constexpr Tr securityDeactivated{"غیر فعال است", "Deactivated", "معطل"};
inline constexpr Tr securityActivation{"فعال سازی", "Activation", "التنشيط"};
inline constexpr Tr securityDeactivation{"غیر فعال سازی", "Deactivation", "التعطيل"};
inline constexpr Tr securityZones{"ناحیه های امنیتی", "Securiy Zones", "مناطق أمنية"};
inline constexpr Tr securityZoneUnknown{"نامشخص", "Unknown", "مجهول"};
// States the rule that at least one zone has to stay active, which concerns switching off the last
// one.
inline constexpr Tr securityLastZone{"حداقل یکی از ناحیه های امنیتی باید فعال باشد",
                                     "At least one security zone must be active",
                                     "يجب أن تكون منطقة أمان واحدة على الأقل نشطة"};

// The settings page.
inline constexpr Tr securitySettings{"تنظیمات امنیتی", "Security settings", "إعدادات الأمان"};
// Has a space on both sides so it can stand between two pieces of text. With 30 after it, the
// English gives " After 30"; the unit words below have no leading space, so the joining code has
// to put one between the number and the unit.
inline constexpr Tr securityAfter{" بعد از ", " After ", " بعد "};
// Padded like securityAfter, so it can take the place of the whole "after so long" part of a
// sentence. securityImmediatelyEntry has no leading space and suits standing alone.
inline constexpr Tr securityImmediately{" بلافاصله ", " immediately ", " فورا  "};
inline constexpr Tr securityImmediatelyEntry{"بلافاصله", "immediately", "فورا "};
inline constexpr Tr securityBeActivated{"فعال شود", "be activated", "يتم تفعيله"};
inline constexpr Tr securityActiveAfter{"پس از چه زمانی فعال شود", "Active after", "بعد أي وقت سيتم تفعيله"};
// A complete statement, unlike securityBeOff, which is only the end of a sentence and needs a time
// before it.
inline constexpr Tr securityNeverOff{"هرگز قطع نشود", "Alarm never off", "لا تقاطع أبدًا"};
inline constexpr Tr securityBeOff{"قطع باشد", "be Off", "يكون خارجًا"};
inline constexpr Tr securityOffAfter{"پس از چه زمانی قطع شود", "Alarm disable after", "بعد أي وقت سيتم التعطيل"};
inline constexpr Tr securitySecondWord{"ثانیه", "Second", "ثانية"};
inline constexpr Tr securityMinuteWord{"دقیقه", "Minute", "دقيقة"};
inline constexpr Tr securityChangePassword{"تغییر رمز عبور امنیتی", "Change Password", "تغيير كلمة المرور"};
// The Persian means "choose the recorded voice".
inline constexpr Tr securityChooseVoice = faOnly("انتخاب صدای ضبط شده");

// The password recovery.
inline constexpr Tr securityRecoverTitle{"بازیابی کلمه عبور", "Recover Password", "استعادة كلمة المرور"};
// Joins two numbers and brings its own spaces: 2 and 3 give "2 of 3" in English.
inline constexpr Tr securityStepOf{" از ", " of ", " من "};
inline constexpr Tr securityEnterNewPassword{"کلمه عبور جدید را وارد کنید", "Enter new password",
                                             "أدخل كلمة المرور الجديدة"};
inline constexpr Tr securityEnterNewPasswordAgain{"کلمه عبور جدید را مجددا وارد کنید", "Enter new password again",
                                                  "أدخل كلمة المرور الجديدة مرة أخرى"};
// Belongs to the case where the two entries of the new password do not match, and sends the user
// back to entering the new password.
inline constexpr Tr securityPasswordsDiffer{"کلمه های عبور یکسان نیستند، دوباره وارد کنید",
                                            "The passwords differ; enter the new password again",
                                            "كلمتا المرور مختلفتان، أدخل كلمة المرور الجديدة مرة أخرى"};

// The users and numbers pages.
inline constexpr Tr securityChangeAdmin{"تغییر مدیریت", "Change Admin", "إدارة التغيير"};
inline constexpr Tr securityUsersTitle = faOnly("مدیریت کاربران");
inline constexpr Tr securityAdd{"افزودن", "Add", "يضيف"};
// Means "call" and begins with a space, so it can be added directly after other text.
inline constexpr Tr securityCall = faOnly(" تماس");
inline constexpr Tr securitySelectUser{"انتخاب کاربر", "select user", "اختيار المستخدم"};
// Asks for the new user's security code, not for a name or a phone number.
inline constexpr Tr securityNewUserCode = faOnly("رمز امنیتی کاربر جدید را وارد کنید");
inline constexpr Tr securityDeleteUser{"آیا از حذف کاربر مطمئن هستید؟", "Are you sure you want to delete the user?",
                                       "هل أنت متأكد أنك تريد حذف المستخدم؟"};
inline constexpr Tr securityNumbersTitle = faOnly("مدیریت شماره ها");
inline constexpr Tr securityAddNumberTitle = faOnly(" افزودن شماره تماس");
inline constexpr Tr securityNumberName = faOnly("نام");
inline constexpr Tr securityNumberMobile = faOnly("شماره تماس وارد کنید");
// Labels the one who receives the call; securityNumberMobile above asks for the contact number
// itself.
inline constexpr Tr securityNumberCall = faOnly("دریافت کننده تماس");
inline constexpr Tr securityNumberCancel = faOnly("انصراف");
inline constexpr Tr securityNumberAdd = faOnly("افزودن");

// The remotes page and the learning.
inline constexpr Tr securityRemotes{"ریموت ها", "Remotes", "أجهزة التحكم عن بعد"};
inline constexpr Tr securityDeleteRemote{"آیا از حذف ریموت اطمینان دارید؟", "Are you sure you want to remove the remote?",
                                         "هل تريد حذف السجل؟"};
inline constexpr Tr securityAddRemote{"افزودن ریموت", "Add Remote", "إضافة البعيد"};
inline constexpr Tr securityPressEnable{"کلید مد نظر برای فعال سازی امنیتی را فشار دهید",
                                        "Press the desired key for security activation",
                                        "اضغط على المفتاح المطلوب لتفعيل الأمان"};
// Begins with "Now" because it continues securityPressEnable: the activation key is asked for
// first and the deactivation key second. Reversing the two prompts would make the wording wrong.
inline constexpr Tr securityPressDisable{"حال کلید مد نظر برای غیر فعال سازی امنیتی را فشار دهید",
                                         "Now press the desired key for security deactivation",
                                         "الآن اضغط على المفتاح المطلوب لإلغاء التنشيط الأمني"};
// The English mentions the ok button, so a new label in securityRemoteOk needs a matching change
// here.
inline constexpr Tr securityConfirmRemote{"برای تایید نهایی ثبت را انتخاب کنید", "touch ok button for final confirmation",
                                          "اختر التسجيل للتأكيد النهائي"};
inline constexpr Tr securityRemoteOk{"تایید", "Ok", "نعم"};
inline constexpr Tr securityRemoteCancel{"انصراف", "Cancel", "يلغي"};
inline constexpr Tr securityRemoteKnown{"این ریموت قبلا اضافه شده است", "This remote has already been added",
                                        "لقد تمت إضافة جهاز التحكم هذا بالفعل"};
// Concerns a single key, while securityRemoteKnown concerns the whole remote and
// securitySameRemote two keys that come from different remotes.
inline constexpr Tr securityKeyKnown{"این کلید قبلا اضافه شده است", "This key has already been added",
                                     "لقد تمت إضافة هذا المفتاح بالفعل"};
inline constexpr Tr securitySameRemote{"دو کلید حتما باید از یک ریموت باشند", "Two keys must be from the same remote",
                                       "يجب أن يكون هناك مفتاحين من نفس جهاز التحكم عن بعد"};
inline constexpr Tr securityRemoteName{"نام ریموت را وارد کنید", "Enter remote name", "أدخل الاسم البعيد"};
// Ends in a space so that a name or number can follow. The Persian equals
// securityRemoteDefaultName, but that one is a plain string with no English or Arabic, so the two
// are not interchangeable.
inline constexpr Tr securityRemotePrefix{"ریموت ", "Remote ", "بعيد "};

}  // namespace mahal::texts
