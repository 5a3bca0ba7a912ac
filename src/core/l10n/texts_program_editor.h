/*
 * Wording for building a program as a sentence: if something happens, under conditions, then do
 * something, repeated by a rule. Captions name the editor's sections, the selector titles and kind
 * tiles serve the choice of a condition or action, and the repeat texts cover both how often a
 * program may run within a day and on which days. Some sentences are split into parts so that
 * values can stand between them. Entries in braces give all three languages, while tr2 takes
 * Persian and English and leaves Arabic showing the English.
 */
#pragma once
// Texts of the program editor, the selectors of a trigger's, condition's or
// action's kind, the repeat dialog and the Persian date picker.
#include "core/l10n/localization.h"

namespace mahal::texts::program_editor {

// The editor's sections.
inline constexpr Tr repeatCaption{"تکرار", "Repeat", "تكرار"};
// Kept apart from selectorIf although the words are equal: this one is a section caption, the
// other begins a sentence, so either can be reworded alone.
inline constexpr Tr ifCaption{"اگر", "If", " لو"};
inline constexpr Tr conditionsCaption{"شرایط", "Conditions", "شرط"};
inline constexpr Tr thenCaption{"آنگاه", "Then", "ثم"};
inline constexpr Tr rename{"تغییر نام", "Rename", "تغيير الاسم"};
inline constexpr Tr edit{"ویرایش", "Edit", "يحرر"};
inline constexpr Tr add{"افزودن", "Add", "يضيف"};
// An action line's delay buttons (their tips and names).
inline constexpr Tr delayTip{"تاخیر", "Delay", "تأخير"};
inline constexpr Tr delayOffTip{"حذف تاخیر", "Remove the delay", "إزالة التأخير"};

// The condition selector's title: the first word, a blank and the phrase.
inline constexpr Tr selectorIf{"اگر", "If", " لو"};
// Takes the place of selectorIf when the title should read as a continuation: "and one of the
// following conditions occurred" instead of "If one of the following conditions occurred".
inline constexpr Tr selectorAnd{"و", "and", "و"};
// Must read correctly after both first words, so it cannot hold a word of its own that fits only
// one of them.
inline constexpr Tr selectorConditionsPhrase =
    tr2(" یکی از شرایط زیر اتفاق افتاد", "one of the following conditions occurred");
// A whole title that already contains its "Then"; no first word is put before it.
inline constexpr Tr selectorActionsTitle =
    tr2("آنگاه یکی از فرامین زیر اجرا شود", "Then execute one of the following commands");

// The condition kinds' tiles.
inline constexpr Tr kindTime = tr2("زمان", "Time");
inline constexpr Tr kindPresence = tr2("حضور یا عدم حضور", "Presence or Absence");
// Given in braces because it has its own Arabic word; its neighbours made with tr2 have none.
// Adding an Arabic form later means changing tr2 to the three-part form.
inline constexpr Tr kindKey{"کلید", "Key", "مفتاح"};
inline constexpr Tr kindInput = tr2("ورودی", "Input");
inline constexpr Tr kindItemChange = tr2("تغییر وضعیت آیتم", "Item status change");
inline constexpr Tr kindSecurity{"امنیتی", "Security", "حماية"};
inline constexpr Tr kindTempHum{"دما و رطوبت", "Temp and Hum", "الحرارة والرطوبة"};
inline constexpr Tr kindRemoteKey = tr2("فشردن دکمه ریموت", "Remote key press");
inline constexpr Tr kindBrightness = tr2("تغییر شدت روشنایی", "Brightness change");
inline constexpr Tr kindMultiMeter = tr2("مولتی متر", "Multi Meter");
inline constexpr Tr kindFire = tr2("اعلان حریق", "Fire Detection");
// The same Latin text in all three slots, so this tile reads alike in every language.
inline constexpr Tr kindLevelMeter{"Level Meter", "Level Meter", "Level Meter"};
// The action kinds' tiles.
inline constexpr Tr kindScenario = tr2("اجرای سناریو", "Scenario executation");
inline constexpr Tr kindSms = tr2("ارسال پیامک", "Send SMS");
inline constexpr Tr kindCall{"تماس", "Call", "نداء"};
inline constexpr Tr kindMusic{"موسیقی", "Music", "موسيقى"};
inline constexpr Tr kindVolume = tr2("تنظیم صدا", "Set Volume");
inline constexpr Tr kindRemoteCode = tr2("اجرای کد ریموت", "Remote code execution");
// A stored action of a kind no screen edits (the signal action).
inline constexpr Tr kindSignal = tr2("سیگنال", "Signal");
// A stored record of a kind this program does not know.
inline constexpr Tr kindUnknown{"نامشخص", "Unknown", "مجهول"};

// The repeat dialog.
inline constexpr Tr repeatTitle{"نوع تکرار", "Repeat type", "نوع التكرار"};
// This tab is about repetition within one day, dayRuleTab about which days count. The first
// applies only on days that the second lets through, as inDayNote tells the user.
inline constexpr Tr inDayTab{"تکرار در طول روز", "Repeat during the day", "التكرار خلال اليوم"};
inline constexpr Tr dayRuleTab{"بازه های تکرار", "Repeat intervals", "فترات التكرار"};
// The English is two adjacent literals that the compiler joins into one; the blank after "interval
// of" keeps the words apart at the seam.
inline constexpr Tr inDayNote{"انتخاب نوع تکرار در هر روزی که شرایط و بازه تکرار فراهم باشد.",
                              "Choosing the type of repetition on any day when the conditions and interval of "
                              "repetition are available.",
                              "اختيار نوع التكرار في أي يوم تتوفر فيه الشروط ومدة التكرار."};
// If the conditions are met three times in one day, this choice promises one run, and
// modeEveryTime promises three.
inline constexpr Tr modeOnce{"در شبانه روز فقط یک بار اجرا شود", "Run only once a day", "التشغيل مرة واحدة فقط يوميًا"};
inline constexpr Tr modeEveryTime{"در شبانه روز هر بار شرایط برآورده شدند اجرا شود",
                                  "Run every day and night every time the conditions are met",
                                  "قم بالتشغيل ليلًا ونهارًا في كل مرة يتم فيها استيفاء الشروط"};
// The gap is counted from the last run, not from the start of the day. The least time goes between
// this and modeTimeoutAfter; only the Persian parts carry blanks at the joint, so other languages
// need the spacing from the layout or the caller.
inline constexpr Tr modeTimeoutBefore{"از آخرین اجرا حداقل ", "from the last run", "من الجولة الأخيرة"};
inline constexpr Tr modeTimeoutAfter{" گذشته باشد", "have passed", "لقد مرت"};
// First of three parts of one sentence, followed by modeIntervalBetween and modeIntervalRun. None
// has a blank at its edges, so whatever places values among them must also supply the spacing.
inline constexpr Tr modeIntervalAs = tr2("بصورت", "as");
inline constexpr Tr modeIntervalBetween = tr2("در میان", "in between");
inline constexpr Tr modeIntervalRun = tr2("اجرا شود", "be executed");
inline constexpr Tr warningTitle{"اخطار", "Warning", "تحذير"};
// Persian in every language.
inline constexpr Tr needsRange{"برای استفاده از تکرار دوره ای، باید شرط زمان بصورت بازه ای تعریف کرده باشید",
                               "برای استفاده از تکرار دوره ای، باید شرط زمان بصورت بازه ای تعریف کرده باشید",
                               "برای استفاده از تکرار دوره ای، باید شرط زمان بصورت بازه ای تعریف کرده باشید"};
// The first of four day rules: no repeat, daily, chosen days of the week, or a list of dates.
inline constexpr Tr typeNoRepeat = tr2("بدون تکرار", "No repeat");
inline constexpr Tr typeDaily{"روزانه", "Daily", "يوميًا"};
inline constexpr Tr typeWeekDays = tr2("روز هفته", "Week days");
inline constexpr Tr typeDateList{"انتخاب تاریخ", "Select date", "اختر التاريخ"};
// Ends in a blank in every language so that the starting date can follow directly.
inline constexpr Tr startFrom{"شروع از ", "Start from ", "البدء من"};
// Worded like typeDateList but a separate constant: that one names a kind of repetition, this one
// asks for a date.
inline constexpr Tr selectDate{"انتخاب تاریخ", "Select date", "اختر التاريخ"};
inline constexpr Tr addDate{"افزودن تاریخ", "add date", "إضافة تاريخ"};

}  // namespace mahal::texts::program_editor
