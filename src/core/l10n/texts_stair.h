/*
 * Holds the wording of the stair lighting dialogs in a nested namespace, which lets short names
 * such as save and saved stand beside the constants of mahal::texts. faOnly is still found without
 * a prefix, through the enclosing namespace.
 */
#pragma once
// Texts of the stair lighting dialogs. The configuration's row labels and
// its confirmation are Persian in every language.

#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts::stair {

inline constexpr Tr statusPage{"وضعیت", "Status", "الحالة"};
inline constexpr Tr smartControl{"کنترل هوشمند", "Smart control", "Smart control"};
inline constexpr Tr selectEffect{"انتخاب افکت", "Select Effect", "Select Effect"};
// Ends in a space in all three languages, ready for a name to follow.
inline constexpr Tr editPrefix{"ویرایش ", "Edit ", "يحرر "};
inline constexpr Tr save{"ذخیره", "Save", "Save"};
inline constexpr Tr selectSensor{"انتخاب سنسور", "Select sensor", "اختيار المستشعر"};
inline constexpr Tr startSensorRow = faOnly("سنسور ابتدا : ");
inline constexpr Tr endSensorRow = faOnly("سنسور انتها : ");
inline constexpr Tr typeRow = faOnly("نوع : ");
// The Row form ends in a colon and a space to precede a value; the Title form below is the bare
// phrase.
inline constexpr Tr firstOutputRow = faOnly("خروجی اول : ");
inline constexpr Tr firstOutputTitle = faOnly("خروجی اول");
inline constexpr Tr stepCountRow = faOnly("تعداد پله : ");
inline constexpr Tr stepCountTitle = faOnly("تعداد پله");
inline constexpr Tr noSensor = faOnly("نامشخص");
inline constexpr Tr saved = faOnly("تغییرات با موفقیت ذخیره شد");

}  // namespace mahal::texts::stair
