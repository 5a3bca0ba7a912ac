/*
 * Supplies the words for a program's trigger and condition editors and for the sentences built
 * from them, as compile-time constants with no state and no code of their own. Many entries are
 * whole titles or labels; others are pieces a caller joins around a name or a number, so their
 * edge blanks and their order are part of the text. Persian often needs one form for an event and
 * another for a state, which is why near twins exist here. specialTimeNames is read by a stored
 * index, so its order must not change: index 1 is Sunrise, and an entry put before it would rename
 * saved programs.
 */
#pragma once
// Texts of a program's trigger and condition editors and of the sentences
// the program view shows for them. Where only a Persian and one other text
// exist, tr2() shows the other in English and Arabic.
#include "core/l10n/localization.h"

namespace mahal::texts::conditions {

// The row that asks for the watched state to stay unchanged for a while.
inline constexpr Tr notChangeGeneric = tr2("و در مدت تعیین شده تغییر وضعیت ندهد",
                                           "and does not change the status within the specified time");
// Goes before the duration and notChangeAfter goes behind it. With 5 minutes in the gap the
// English begins "and will not change status within 5 minutes". The blank at the end keeps the
// number apart from the words.
inline constexpr Tr notChangeBefore = tr2("و در مدت ", "and will not change status within ");
// Persian puts its verb after the duration, so the sentence needs this closing piece; its leading
// blank separates the verb from the unit.
inline constexpr Tr notChangeAfter = tr2(" تغییر وضعیت ندهد", "");

// Shown where the building holds nothing the editor could offer.
inline constexpr Tr nothingToChoose{"موردی برای انتخاب وجود ندارد", "There is nothing to choose here",
                                    "لا يوجد شيء للاختيار هنا"};

// Item, key and input.
inline constexpr Tr itemTitle = tr2("تغییر وضعیت آیتم", "Item status change");
// The brace form lists Persian, English and Arabic in that order. It is used where Arabic has
// words of its own; tr2() would show Arabic users the second text.
inline constexpr Tr keyTitle{"کلید", "Key", "مفتاح"};
inline constexpr Tr inputTitle = tr2("وضعیت ورودی", "Input status");

// Fire detector (Persian in every language).
inline constexpr Tr fireTitle = tr2("انتخاب سنسور اعلان حریق", "انتخاب سنسور اعلان حریق");
// Means "in region" and has a blank on both sides, so it can stand directly between two names.
inline constexpr Tr fireInRegion = tr2(" در ناحیه ", " در ناحیه ");

// Level meter (Persian in every language).
inline constexpr Tr levelTitle = tr2("شرط سطحسنج", "شرط سطحسنج");
// The colon is part of the caption, here and in levelSensorCaption; a caller that adds its own
// would show two.
inline constexpr Tr levelMeterCaption = tr2("سطحسنج:", "سطحسنج:");
inline constexpr Tr levelMeterPicker = tr2("انتخاب سطحسنج", "انتخاب سطحسنج");
inline constexpr Tr levelSensorCaption = tr2("سنسور:", "سنسور:");
inline constexpr Tr levelChoose = tr2("انتخاب کنید", "انتخاب کنید");
inline constexpr Tr levelSensorPicker = tr2("انتخاب سنسور", "انتخاب سنسور");
// Says that no sensor is defined for this level meter.
inline constexpr Tr levelNoSensors = tr2("سنسوری برای این سطحسنج تعریف نشده است", "سنسوری برای این سطحسنج تعریف نشده است");
// "When the level reached": an event. With 80 between this and levelReachedAfter the line reads
// "وقتی سطح به 80% رسید". The tail brings the percent sign, so the caller passes the bare number.
inline constexpr Tr levelReachedBefore = tr2("وقتی سطح به ", "وقتی سطح به ");
inline constexpr Tr levelReachedAfter = tr2("% رسید", "% رسید");
// The state form, "when the level is". The verb in levelIsAfter differs from the one in
// levelReachedAfter, so the two pairs must not be mixed.
inline constexpr Tr levelIsBefore = tr2("وقتی سطح ", "وقتی سطح ");
inline constexpr Tr levelIsAfter = tr2("% باشد", "% باشد");

// Comparisons.
inline constexpr Tr moreThan = tr2("بیشتر از", "more than");
// The comparison words carry no blanks at their edges, unlike luxMore and luxLess, so a caller
// joining them to a number has to add the blanks.
inline constexpr Tr lessThan = tr2("کمتر از", "less than");
// Needs two limits with andWord between them, as in "between 20 and 30".
inline constexpr Tr between = tr2("بین", "between");
inline constexpr Tr equalTo = tr2("برابر با", "equal to");
inline constexpr Tr andWord{"و", "and", "و"};

// Lux meter.
inline constexpr Tr luxTitle = tr2("تغییر شدت روشنایی", "Brightness change");
inline constexpr Tr luxPicker = tr2("انتخاب لوکس متر", "Select LuxMeter");

// Multimeter.
inline constexpr Tr multiTitle = tr2("مولتی متر", "Multi Meter");
inline constexpr Tr multiPicker = tr2("انتخاب آیتم", "Select Item");
inline constexpr Tr multiBadNumber{"مقدار وارد شده عدد نیست", "The value entered is not a number",
                                   "القيمة المدخلة ليست رقمًا"};

// Presence sensors.
inline constexpr Tr sensorTitle = tr2("حضور یا عدم حضور", "Presence or Absence");
inline constexpr Tr presence = tr2("حضور", "presence");
inline constexpr Tr absence = tr2("عدم حضور", "absence");
inline constexpr Tr inTheseRegions = tr2("در این ناحیه ها", "In these regions");

// Time.
inline constexpr Tr timeTitle = tr2("زمان", "Time");
// Opens a time range that "to" closes, as in "from 08:00 to 17:00".
inline constexpr Tr from = tr2("از", "from");
inline constexpr Tr to = tr2("تا", "to");
inline constexpr Tr pickTimeTitle{"انتخاب زمان", "Select Time", "حدد الوقت"};
inline constexpr Tr clock{"ساعت", "Clock", "الساعة"};
inline constexpr Tr specialTimes = tr2("زمان های خاص", "Special Times");
inline constexpr Tr warning{"اخطار", "Warning", "تحذير"};
// Sunrise, sunset and the prayer times depend on where the device stands, so a special time cannot
// be worked out until a location is registered. The text sends the user to the settings menu for
// that.
inline constexpr Tr needLocation =
    tr2("جهت استفاده از زمان های خاص ابتدا باید موقعیت مکانی دستگاه را از منوی تنظیمات ثبت نمایید",
        "In order to use specific times, you must first register the location of the device from the settings menu");
inline constexpr Tr minute{"دقیقه", "Minute", "دقيقة"};
// The offset words, by the offset's kind: at, after, before.
inline constexpr Tr offsetAt = tr2("هنگام", "during");
// For ten minutes after sunrise the parts are the number 10, minute, this word and
// specialTimeNames[1].
inline constexpr Tr offsetAfter{"بعد از", "After", "بعد"};
inline constexpr Tr offsetBefore = tr2("قبل از", "before");
// The special times, by their stored index.
inline constexpr Tr specialTimeNames[] = {tr2("اذان صبح", "Fajr Azan"), tr2("طلوع آفتاب", "Sunrise"),
                                          tr2("اذان ظهر", "Zhuhr Azan"), tr2("غروب آفتاب", "Sunset"),
                                          tr2("اذان مغرب", "Maghrib Azan")};

// Thermostat.
inline constexpr Tr thermostatTitle{"دما و رطوبت", "Temp and Hum", "الحرارة والرطوبة"};
// mahal::texts has a thermostatPicker too, with different words. Inside this namespace the plain
// name finds this one; code that opens both namespaces with using directives must qualify it, or
// the name is ambiguous.
inline constexpr Tr thermostatPicker = tr2("انتخاب ترموستات", "select thermostat");
inline constexpr Tr temperature = tr2("دما", "temperature");
inline constexpr Tr humidity = tr2("رطوبت", "humidity");
// Bare words, here and in percent. The fan-coil texts' thermostatDegree and thermostatPercent
// start with a blank, so swapping one set for the other changes the spacing.
inline constexpr Tr degree = tr2("درجه", "degree");
inline constexpr Tr percent = tr2("درصد", "percent");

// Remote code.
inline constexpr Tr remoteTitle{"ریموت", "Remote", "بعيد"};
inline constexpr Tr remoteOk{"تایید", "Ok", "نعم"};
inline constexpr Tr remoteWaiting = tr2("دکمه ریموت را فشار دهید", "press remote key");
inline constexpr Tr remoteReceived = tr2("کد ریموت دریافت شده است", "remote code received");
inline constexpr Tr remoteRemove = tr2("حذف کد", "Remove code");
inline constexpr Tr remotePressed = tr2("دکمه ریموت فشرده شد", "remote key pressed");

// Alarm panel: the condition's and the action's dialogs.
inline constexpr Tr securityConditionTitle = tr2("وضعیت امنیتی", "Security status");
inline constexpr Tr securityActionTitle{"امنیتی", "Security", "حماية"};
inline constexpr Tr securitySelect{"دزدگیر مورد نظر را انتخاب کنید", "Select the security", "اختر المنبه المطلوب"};
inline constexpr Tr securityPassword{"رمز امنیتی را وارد کنید", "Enter Security Password",
                                     "أدخل كلمة المرور الأمنية"};
// These three "if" sentences report what the alarm panel did and belong to the condition; the
// three "be" sentences below order it to do the same and belong to the action.
inline constexpr Tr securityIfEnabled = tr2("اگر امنیتی فعال شد", "If security is activated");
inline constexpr Tr securityIfDisabled = tr2("اگر امنیتی غیر فعال شد", "If security is deactivated");
inline constexpr Tr securityIfAlarm = tr2("اگر آژیر امنیتی فعال شد", "If the security horn is activated");
// Persian marks the order by the verb alone: "شود" here against "شد" in securityIfEnabled.
inline constexpr Tr securityBeEnabled = tr2("امنیتی فعال شود", "Security be activated");
inline constexpr Tr securityBeDisabled = tr2("امنیتی غیر فعال شود", "Security be deactivated");
inline constexpr Tr securityBeAlarm = tr2("آژیر امنیتی فعال شود", "Security horn be activated");

// The sentences' own words.
inline constexpr Tr onTrigger = tr2("وصل شد", "be On");
inline constexpr Tr onCondition = tr2("وصل باشد", "be On");
inline constexpr Tr offTrigger = tr2("قطع شد", "be Off");
// Has its own Arabic text, while onTrigger, onCondition and offTrigger show Arabic users the
// English words.
inline constexpr Tr offCondition{"قطع باشد", "be Off", "يكون خارجًا"};
inline constexpr Tr unknownInput = tr2("ورودی ناشناس", "Unknown input");
inline constexpr Tr unknownKey = tr2("کلید نامشخص", "Unknown key");
inline constexpr Tr unknownItem = tr2("آیتم شناسایی نشد", "Unknown item");
inline constexpr Tr unknownName{"نامشخص", "Unknown", "مجهول"};
// Starts the sentence that luxMore or luxLess and a percent ending complete. For a meter named
// Hall and a limit of 40 the English is "brightness of Hall be more than 40 percent". The blanks
// are inside the pieces, so nothing has to be added between them.
inline constexpr Tr luxOf = tr2("روشنایی ", "brightness of ");
inline constexpr Tr luxMore = tr2(" بیشتر از ", " be more than ");
inline constexpr Tr luxLess = tr2(" کمتر از ", " be less than ");
// Ends the sentence as an event ("شد"); luxPercentCondition ends it as a state ("باشد").
inline constexpr Tr luxPercentTrigger = tr2(" درصد شد", " percent");
inline constexpr Tr luxPercentCondition = tr2(" درصد باشد", " precent");
// Persian links the two nouns by placing them side by side, so its text is a single blank where
// English needs " of ".
inline constexpr Tr multiOf = tr2(" ", " of ");
inline constexpr Tr securityActivated{"فعال شود", "be activated", "يتم تفعيله"};
inline constexpr Tr securityOff{"قطع باشد", "be Off", "يكون خارجًا"};
inline constexpr Tr securityAlarm = tr2("آژیر بکشد", "sound the alarm");
inline constexpr Tr detect = tr2("تشخیص", "Detect");
inline constexpr Tr in = tr2("در", "in");
// "Fire detection in"; the blank at the end leaves room for the place name that follows.
inline constexpr Tr fireIn = tr2("تشخیص حریق در ", "تشخیص حریق در ");

}  // namespace mahal::texts::conditions
