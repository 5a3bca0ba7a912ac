#pragma once
// Texts of the dialog kit: the question and message dialogs, the pickers,
// the rename dialog and the duration picker.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The question's two answers (also the pickers' "Ok") and the message's
// acknowledgement.
inline constexpr Tr dialogCancel{"انصراف", "Cancel", "يلغي"};
inline constexpr Tr dialogOk{"تایید", "Ok", "نعم"};
inline constexpr Tr dialogUnderstand{"متوجه شدم", "Understand", "أدركت"};

// The rename dialog: its confirm button and the refusal of a text that does
// not match (Persian in every language).
inline constexpr Tr renameConfirm = faOnly("تایید");
inline constexpr Tr inputErrorTitle = faOnly("خطا");
inline constexpr Tr inputErrorMessage = faOnly("ورودی بصورت صحیح وارد نشده است");
// A name that must not be left empty (or blank).
inline constexpr Tr nameCannotBeEmpty{"نام نمی تواند خالی باشد", "The name cannot be empty",
                                      "لا يمكن أن يكون الاسم فارغًا"};

// The duration picker.
inline constexpr Tr selectTime{"انتخاب زمان", "Select Time", "حدد الوقت"};
inline constexpr Tr unitMillisecond{"میلی ثانیه", "Millisecond", "ميلي ثانية"};
inline constexpr Tr unitSecond{"ثانیه", "Second", "ثانية"};
inline constexpr Tr unitMinute{"دقیقه", "Minute", "دقيقة"};
inline constexpr Tr unitHour{"ساعت", "Hour", "ساعة"};
inline constexpr Tr unitDay{"روز", "Day", "یوم"};

// The language choice.
inline constexpr Tr selectLanguage{"زبان مورد نظر را انتخاب کنید", "Select Language", "اختر اللغة"};

}  // namespace mahal::texts
