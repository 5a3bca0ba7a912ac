#pragma once
// Texts of the pixel program editor and the pixel range picker. Where only
// a Persian and an English form exist, Arabic shows the English one; the
// texts kept in Persian alone are shown so in every language.

#include "core/l10n/localization.h"

namespace mahal::texts::pixel_editor {

inline constexpr Tr editTitle = tr2("ویرایش برنامه", "Edit program");
inline constexpr Tr save = tr2("ذخیره", "Save");
inline constexpr Tr addEffect = tr2("افزودن افکت", "Add effect");
inline constexpr Tr selectRow = tr2("انتخاب ردیف", "Select row");
inline constexpr Tr enterName = Tr{"نام را وارد کنید", "Enter the name", "أدخل الاسم"};
inline constexpr Tr repeat = Tr{"تکرار", "Repeat", "تكرار"};
inline constexpr Tr infinity = tr2("بی نهایت", "Infinity");
inline constexpr Tr repetitions = tr2(" بار تکرار", " repetitions");
inline constexpr Tr enterRepetitions = tr2("تعداد دفعات تکرار را وارد کنید", "Enter the number of repetitions");
inline constexpr Tr enterRepeatTimes = tr2("تعداد دفعات تکرار را وارد کنید", "Enter repeat times");
inline constexpr Tr warning = Tr{"اخطار", "Warning", "تحذير"};
inline constexpr Tr numberNotCorrect = tr2("عدد وارد شده صحیح نمی باشد", "The entered number is not correct");
// Persian only.
inline constexpr const char* endColor = "رنگ اتمام: ";
inline constexpr const char* endBrightnessButton = "شدت روشنایی اتمام: ";
inline constexpr const char* endBrightnessPicker = "شدت روشنایی اتمام";
inline constexpr const char* programDelay = "تاخیر در تکرار : ";

inline constexpr Tr effectTitle = tr2("افکت ", "Effect ");
inline constexpr Tr activePixels = tr2("پیکسل های فعال", "Active pixels");
// "Active after <duration>"; Persian puts the duration between two parts.
inline constexpr Tr activeAfterBefore = tr2("پس از ", "Active after ");
inline constexpr Tr activeAfterAfter = tr2(" فعال شود", "");
inline constexpr Tr direction = tr2("جهت", "direction");
inline constexpr Tr direct = tr2("مستقیم", "direct");
inline constexpr Tr reverse = tr2("معکوس", "reverse");
inline constexpr Tr transmissionTime = tr2("فاصله زمانی انتقال ", "Transmission time interval");
inline constexpr Tr transmissionType = tr2("نوع انتقال", "Transmission Type");
inline constexpr Tr continuous = tr2("پیوسته", "Continuous");
inline constexpr Tr momentary = tr2("لحظه ای", "Momentary");
inline constexpr Tr comet = tr2("دنباله دار", "Comet");
inline constexpr Tr selectTransmissionType = tr2("نوع انتقال را انتخاب کنید", "Select transmission type");
inline constexpr Tr activeBrightness = tr2("شدت روشنایی فعال", "Active brightness");
inline constexpr Tr activeColor = tr2("رنگ فعال", "Active color");
inline constexpr Tr statusChange = tr2("تغییر وضعیت", "Status change");
inline constexpr Tr changeBrightness = tr2("شدت روشنایی زمان تغییر", "Change time brightness");
inline constexpr Tr changeColor = tr2("رنگ زمان تغییر", "Change time color");
// "Change status after <duration>"; Persian puts the duration between two parts.
inline constexpr Tr changeAfterBefore = tr2("پس از ", "Change status after ");
inline constexpr Tr changeAfterAfter = tr2(" تغییر وضعیت اعمال شود", "");
inline constexpr Tr repeatDelay = tr2("تاخیر تکرار", "Repeat delay");
inline constexpr Tr effectRepeat = Tr{"تکرار", "Repeat", "تكرار"};
inline constexpr Tr effectCopied = tr2("کپی افکت", "Effect copy");
inline constexpr Tr doneSuccessfully = Tr{"با موفقیت انجام شد", "done successfully", "فعلت بنجاح"};

// A label followed by its value, and a brightness's unit.
inline constexpr const char* valueColon = " : ";
inline constexpr const char* percent = " %";

// The range picker.
inline constexpr Tr adjustPixels = tr2("تنظیم پیکسل ها", "Adjust Pixels");

}  // namespace mahal::texts::pixel_editor
