/*
 * Provides the compile-time wording for a program's actions in two nested namespaces: actions
 * holds titles, labels and notices, and action_sentences holds fragments to be joined around
 * names. A three-part initializer lists Persian, English and Arabic in that order, while tr2 takes
 * Persian and English and faOnly takes Persian alone. The fragments rely on their order and on the
 * spaces at their edges, so a change to one has to be checked in the whole joined sentence, in
 * each language. Being inline constexpr, the constants can be included by many source files
 * without duplicate definitions.
 */
#pragma once
// Texts of a program's action editors (call, SMS, items, scene, music,
// remote code, signal) and of the actions' sentences. Many are shown in
// Persian in every language; where a text has an English form and no
// Arabic one, Arabic shows the English.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts::actions {

// The call and SMS editors.
inline constexpr Tr callTitle{"تماس", "Call", "نداء"};
inline constexpr Tr callUserMode = faOnly("تماس با کاربر");
inline constexpr Tr callNumberMode = faOnly("تماس با شماره");
// The Persian text brings its own colon and the English one does not, so a colon added by the
// caller would appear twice in Persian.
inline constexpr Tr contactWith = tr2("تماس با :", "Contact with");
inline constexpr Tr chooseUser = faOnly("انتخاب کاربر");
// Same Persian words as chooseUser, but this one is translated and chooseUser stays Persian, so
// merging the two would change what English and Arabic users see.
inline constexpr Tr userPickerTitle{"انتخاب کاربر", "select user", "اختيار المستخدم"};
// Opens with "or", so it reads correctly only after the choice of a user has been offered.
inline constexpr Tr orNumber = faOnly("و یا شماره :");
inline constexpr Tr numberHint = faOnly("شماره تماس وارد کنید");
inline constexpr Tr withSim = tr2("با سیم کارت :", "Whit SimCard");
inline constexpr Tr unknownSim{"نامشخص", "Unknown", "مجهول"};
inline constexpr Tr simPickerTitle = tr2("انتخاب سیم کارت", "Select SimCard");
// Ends in a colon and a space so that a file name can follow directly.
inline constexpr Tr recordedFile = faOnly("فایل ضبط شده : ");
inline constexpr Tr chooseRecordedFile = faOnly("انتخاب فایل ضبط شده");
inline constexpr Tr recordingPickerTitle = faOnly("انتخاب پخش کننده");
inline constexpr Tr smsTitle = tr2("ارسال پیامک", "Send SMS");
inline constexpr Tr smsText = faOnly("متن پیامک");
inline constexpr Tr sendTo = tr2("ارسال به", "Send to");

// The items editor.
inline constexpr Tr itemsTitle = tr2("تغییر وضعیت آیتم", "Item status change");
inline constexpr Tr noRegions{"این ساختمان ناحیه ای ندارد", "This building has no regions",
                              "لا توجد مناطق في هذا المبنى"};
// The three state buttons of an item's tile (their tips and names).
inline constexpr Tr itemOffTip{"خاموش", "Off", "إيقاف"};
inline constexpr Tr itemOnTip{"روشن", "On", "تشغيل"};
inline constexpr Tr itemToggleTip{"تغییر وضعیت", "Toggle", "تبديل"};
// Concerns one region without controllable items; noRegions is the case where the building has no
// region to choose from at all.
inline constexpr Tr noSwitchableItems{"در این ناحیه آیتم قابل کنترلی نیست", "No switchable items in this region",
                                      "لا توجد عناصر قابلة للتبديل في هذه المنطقة"};

// The scene and music editors.
inline constexpr Tr scenarioTitle = tr2("اجرای سناریو", "Scenario executation");
inline constexpr Tr noScenarios{"این ساختمان سناریویی ندارد", "This building has no scenarios",
                                "لا توجد سيناريوهات في هذا المبنى"};
inline constexpr Tr musicTitle{"موسیقی", "Music", "موسيقى"};
inline constexpr Tr noMusicPlayers{"این ساختمان پخش کننده موسیقی ندارد", "This building has no music players",
                                   "لا يوجد مشغل موسيقى في هذا المبنى"};

// The remote-code editor.
inline constexpr Tr remoteTitle = tr2("اجرای کد ریموت", "Remote code execution");
// Hides the equally named mahal::texts::warning inside this namespace. A file with
// using-directives for both namespaces has to qualify the name, or the lookup is ambiguous.
inline constexpr Tr warning{"اخطار", "Warning", "تحذير"};
inline constexpr Tr keyWithoutCode = faOnly("دکمه انتخاب شده کد ندارد");
// The remote itself still exists here and only its transmitter is gone, unlike noRemotes, where
// there is nothing to pick.
inline constexpr Tr noTransmitter{"فرستنده این ریموت دیگر در ساختمان نیست",
                                  "This remote's transmitter is no longer in the building",
                                  "لم يعد جهاز الإرسال لهذا الريموت موجودًا في المبنى"};
inline constexpr Tr longPressChosen = tr2("در حالت فشردن طولانی انتخاب شده", "selected in long press mode");
inline constexpr Tr shortPressChosen = tr2("در حالت فشردن کوتاه انتخاب شده", "selected in short press mode");
inline constexpr Tr noRemotes{"این ساختمان ریموتی ندارد", "This building has no remotes",
                              "لا توجد أجهزة تحكم عن بعد في هذا المبنى"};

// The signal action, which no editor changes.
inline constexpr Tr signalTitle{"سیگنال", "Signal", "إشارة"};
// Promises that the stored action survives, so code showing this text must leave the action
// unchanged.
inline constexpr Tr noSignalItems{"این ساختمان آیتم سیگنال ندارد؛ این عمل همان گونه که ذخیره شده می ماند",
                                  "This building has no signal items; the action is kept as it is stored",
                                  "لا يحتوي هذا المبنى على عناصر إشارة؛ يبقى الإجراء كما هو محفوظ"};

}  // namespace mahal::texts::actions

namespace mahal::texts::action_sentences {

// Arabic shows the English pieces unless a text is given.
inline constexpr Tr callWith = tr2("تماس با ", "Call with ");
// Spaced on both sides because it stands between two values: callWith, "Office", this text and
// "alarm" join to "Call with Office and play recorded file alarm".
inline constexpr Tr andPlayRecorded = tr2(" و پخش فایل ضبط شده ", " and play recorded file ");
inline constexpr Tr callBefore = tr2("با ", "Call with ");
// Persian puts the verb after the name, while English has already said it in callBefore. The empty
// English text lets the same before-name-after join serve both languages.
inline constexpr Tr callAfter = tr2(" تماس گرفته شود", "");
// Three pieces surround two values. With "Hello" and "Office" the English result is "send Hello
// message to Office", and smsAfter adds the closing verb in Persian only.
inline constexpr Tr smsBefore = tr2("پیام ", "send ");
inline constexpr Tr smsMiddle = tr2(" به ", " message to ");
inline constexpr Tr smsAfter = tr2(" فرستاده شود", "");
// The three item states have no space at either edge, so the code that joins them to an item's
// name must supply one.
inline constexpr Tr itemOn = tr2("وصل شود", "be On");
inline constexpr Tr itemOff = tr2("قطع شود", "be off");
inline constexpr Tr itemToggle = tr2("تغییر وضعیت دهد", "toggle status");
inline constexpr Tr setVolume = tr2("تنظیم صدا", "Set Volume");
// Unlike playOn and stopOn, which end in a space, this word is bare and needs spaces added on both
// sides; button and from are the same.
inline constexpr Tr in = tr2("در", "in");
inline constexpr Tr playOn = tr2("پخش صوت در ", "Play song on ");
inline constexpr Tr stopOn = tr2("توقف صوت در ", "Stop song on ");
inline constexpr Tr button = tr2("دکمه", "button");
inline constexpr Tr from = tr2("از", "from");
inline constexpr Tr pressedLong = tr2("برای مدت طولانی فشرده شود", "pressed for long time");
inline constexpr Tr pressedShort = tr2("برای مدت کوتاه فشرده شود", "pressed for short time");
// Carries the space before the name, and scenarioAfter the one after it: "Night" gives "scenario
// Night be executed".
inline constexpr Tr scenarioBefore = tr2("سناریو ", "scenario ");
inline constexpr Tr scenarioAfter = tr2(" اجرا شود", " be executed");
// Complete by itself, for a scenario that cannot be found and so has no name to put between the
// two pieces above.
inline constexpr Tr scenarioNotFound = tr2("سناریو یافت نشد", "scenario not found");
inline constexpr Tr securityOn{"فعال شود", "be activated", "يتم تفعيله"};
// Same words as itemOff, kept apart so that the wording for security can change without touching
// that of ordinary items.
inline constexpr Tr securityOff = tr2("قطع شود", "be off");
inline constexpr Tr securityAlarm = tr2("آژیر بکشد", "sound the alarm");
inline constexpr Tr unknownItem = tr2("آیتم شناسایی نشد", "Unknown item");

}  // namespace mahal::texts::action_sentences

namespace mahal::texts::action_sentences {

// A signal action, in Persian in every language: its opening and the word
// of its status.
inline constexpr Tr signalOpening = faOnly("سیگنال ");
// The status words follow signalOpening, whose trailing space separates them, so they need no
// leading space of their own.
inline constexpr Tr signalSuccess = faOnly("موفقیت");
inline constexpr Tr signalWarning = faOnly("هشدار");
inline constexpr Tr signalError = faOnly("خطا");

}  // namespace mahal::texts::action_sentences
