/*
 * Supplies the words for choosing an infrared brand, testing its remotes, editing an
 * air-conditioner brand and teaching it temperatures. The tester's texts follow a trial: a frame
 * is tried, the user says whether it worked, and the end is either a named remote or an apology.
 * The learner's texts are spoken in steps, with the mode, the fan and the temperature set first,
 * the cooler turned off, and only then the start button touched. Several of those steps are split
 * into a start and an end piece around a value.
 */
#pragma once
// Texts of the IR brand database's dialogs: the device kinds of the
// infrared chooser, the brand choice, the frame tester, and the
// air-conditioner brand editor and its learner.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The chooser's device kinds.
inline constexpr Tr irSelectBelow = tr2("یا انتخاب از ریموت های زیر", "or select from below remotes");

// The brand choice.
inline constexpr Tr irSelectBrand = tr2("انتخاب برند", "Select brand");
inline constexpr Tr irAddBrand = tr2("افزودن برند", "Add brand");
inline constexpr Tr irEnterBrandName = tr2("نام برند را وارد کنید", "Enter brand name");

// The tester.
inline constexpr Tr irTestTitle = tr2("تست  ", "تست  ");
inline constexpr Tr irAdd{"افزودن", "Add", "يضيف"};
// The brand exists but has no remote to try, which is a different case from irNotInPatterns, where
// remotes exist and none matched.
inline constexpr Tr irNoFrames = tr2("ریموتی برای این برند تعریف نشده", "Remote not defined for this brand");
// Stands between a position and a total, with its own blanks: frame 3 of 12 reads "3 از 12". It is
// Persian in every language.
inline constexpr Tr irFrameOf = tr2(" از ", " از ");
inline constexpr Tr irEdit{"ویرایش", "Edit", "يحرر"};
inline constexpr Tr irActiveAccess = tr2("دسترسی فعال", "Active access");
inline constexpr Tr irDisabledAccess = tr2("دسترسی غیرفعال", "Disabled access");
inline constexpr Tr irPowerNotFound = tr2("پاور یافت نشد", "Power not found");
// This and irNotWorked are the two answers to a trial. The program cannot see the appliance, so
// the user has to judge the result.
inline constexpr Tr irWorked = tr2("عمل کرد", "Worked");
inline constexpr Tr irNotWorked = tr2("عمل نکرد", "Not Worked");
inline constexpr Tr irSorry = tr2("متاسفیم", "Sorry");
// The explanation that goes with irSorry: the remote was not found among the known patterns.
inline constexpr Tr irNotInPatterns = tr2("ریموت شما در الگوهای ما یافت نشد", "Remote not found in our patterns");
inline constexpr Tr irSelectRemote = tr2("ریموت را انتخاب کنید", "Select remote");
inline constexpr Tr irEnterRemoteName{"نام ریموت را وارد کنید", "Enter remote name", "أدخل الاسم البعيد"};

// What failed, in place of a spinner, and what cannot be used.
inline constexpr Tr irLoadFailed{"دریافت اطلاعات از سرور انجام نشد", "The server's data could not be fetched",
                                 "تعذر جلب بيانات الخادم"};
// Goes with a failed fetch such as irLoadFailed, where asking the server again may help.
inline constexpr Tr irRetry{"تلاش دوباره", "Try again", "أعد المحاولة"};
// Here the data did arrive but this one entry is unusable, so the fault lies in the entry and not
// in the connection.
inline constexpr Tr irBadRecord{"این مورد از پایگاه ریموت ها قابل استفاده نیست",
                                "This entry of the remote database cannot be used",
                                "لا يمكن استخدام هذا الإدخال من قاعدة بيانات أجهزة التحكم"};
// Says clearly that nothing was sent. Otherwise the user would take the appliance's silence as a
// sign that the remote does not fit.
inline constexpr Tr irBadTestCode{"کد تست این ریموت خوانا نیست و ارسال نشد",
                                  "The test code of this remote cannot be read and was not sent",
                                  "رمز الاختبار لهذا الجهاز غير مقروء ولم يُرسل"};
// The changes did not reach storage on the server; irChangeRefused is for a change the server
// turned down.
inline constexpr Tr irNotSaved{"تغییرات در سرور ذخیره نشد", "The changes were not saved on the server",
                               "لم تُحفظ التغييرات على الخادم"};
inline constexpr Tr irChangeRefused{"سرور این تغییر را نپذیرفت", "The server did not take the change",
                                    "لم يقبل الخادم هذا التغيير"};

// The air-conditioner brand editor.
inline constexpr Tr irAcEditor = tr2("ویرایشگر کولر گازی", "AC Editor");
inline constexpr Tr irSave = tr2("ذخیره", "Save");
inline constexpr Tr irTurnOffRemote = tr2("خاموش کردن ریموت", "Turn off the remote");
// Asks about a single button and is Persian in every language; irDeleteQuestion is the general
// question and has all three languages.
inline constexpr Tr irDeleteButtonQuestion = tr2("آیا از حذف دکمه اطمینان دارید؟", "آیا از حذف دکمه اطمینان دارید؟");
inline constexpr Tr irRotate = tr2("چرخش", "Rotate");
inline constexpr Tr irSwingOff{"خاموش", "off", "ايقاف"};
inline constexpr Tr irSwingOn{"روشن", "on", "على"};
inline constexpr Tr irDeleteQuestion{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?", "هل انت متأكد من الحذف؟"};

// Its learner.
inline constexpr Tr irLearnTitle = tr2("لرن کردن دما", "Learn temperature");
// The mode's name follows, as in "set mode to Cool". Persian needs irSetModeEnd after the name,
// because its verb comes last.
inline constexpr Tr irSetModeStart = tr2("مد را روی ", "set mode to ");
inline constexpr Tr irSetModeEnd = tr2(" تنظیم کنید", "");
// Built like the mode sentence, with the fan speed as the value in the middle.
inline constexpr Tr irSetFanStart = tr2("فن را روی ", "set fan to ");
inline constexpr Tr irSetFanEnd = tr2(" تنظیم کنید", "");
inline constexpr Tr irBeforeStartStart = tr2("دما را روی ", "Set the temperature to ");
// Continues after the temperature: with 16 the English reads "Set the temperature to 16 and turn
// off. Then touch the start button". The button meant is irStart, so the two must keep the same
// word.
inline constexpr Tr irBeforeStartEnd =
    tr2(" تنظیم کنید و خاموش کنید. سپس دکمه شروع را لمس نمایید", " and turn off. Then touch the start button");
// The step after irStart was touched. It relies on the cooler having been turned off before, as
// irBeforeStartEnd asked.
inline constexpr Tr irTurnOnNow = tr2("حال کولر را روشن کنید", "Now turn on the cooler");
// The upper end, 32, is written into the words of both languages. If the learner's range changes,
// this text must change with it.
inline constexpr Tr irRaiseSlowly = tr2("دما را به آرامی بالا ببرید تا به عدد 32 برسید",
                                        "Raise the temperature slowly until it reaches 32");
inline constexpr Tr irStart = tr2("شروع", "Start");
inline constexpr Tr irFinished = tr2("اتمام", "Finished");
inline constexpr Tr irStartAgain = tr2("شروع مجدد", "Start again");
inline constexpr Tr irReceiveError = tr2("خطا در دریافت دیتا", "Error in receiving data");
// Names the button to press, "متوجه شدم", which is the Persian text of dialogUnderstand in the
// dialog texts. Rewording that button would leave this instruction pointing at a label that is not
// there.
inline constexpr Tr irLowerOneDegree = tr2("لطفا دما را 1 درجه کاهش دهید و روی متوجه شدم کلیک کنید",
                                           "Please lower the temperature by 1 degree and click I understand");

}  // namespace mahal::texts
