#pragma once
// Texts of the building model: scene names, durations and schedule cards.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr newScenario{"سناریو جدید", "New Scenario", "New Scenario"};
inline constexpr Tr unknownHardware{"نامشخص", "نامشخص", "نامشخص"};

// Duration words (the Arabic day word keeps the Persian yeh).
inline constexpr Tr durationDay{"روز", "Day", "یوم"};
inline constexpr Tr durationHour{"ساعت", "Hour", "ساعة"};
inline constexpr Tr durationMinute{"دقیقه", "Minute", "دقيقة"};
inline constexpr Tr durationSecond{"ثانیه", "Second", "ثانية"};
inline constexpr Tr durationMillisecond{"میلی ثانیه", "Millisecond", "ميلي ثانية"};
inline constexpr Tr durationAnd{"و", "and", "و"};

}  // namespace mahal::texts

// Schedule cards: Persian whatever the language.
namespace mahal::texts {

inline constexpr Tr scheduleHour{"ساعت ", "ساعت ", "ساعت "};
inline constexpr Tr scheduleAnd{" و ", " و ", " و "};
inline constexpr Tr scheduleMinute{" دقیقه ", " دقیقه ", " دقیقه "};
inline constexpr Tr scheduleAt{"هنگام ", "هنگام ", "هنگام "};
inline constexpr Tr scheduleBefore{"قبل از ", "قبل از ", "قبل از "};
inline constexpr Tr scheduleAfter{"بعد از ", "بعد از ", "بعد از "};
inline constexpr Tr eventDawnPrayer{"اذان صبح", "اذان صبح", "اذان صبح"};
inline constexpr Tr eventSunrise{"طلوع آفتاب", "طلوع آفتاب", "طلوع آفتاب"};
inline constexpr Tr eventNoonPrayer{"اذان ظهر", "اذان ظهر", "اذان ظهر"};
inline constexpr Tr eventSunset{"غروب آفتاب", "غروب آفتاب", "غروب آفتاب"};
inline constexpr Tr eventEveningPrayer{"اذان مغرب", "اذان مغرب", "اذان مغرب"};
inline constexpr Tr scheduleState{"وضعیت : ", "وضعیت : ", "وضعیت : "};
inline constexpr Tr stateOn{"روشن", "روشن", "روشن"};
inline constexpr Tr stateOff{"خاموش", "خاموش", "خاموش"};
inline constexpr Tr scheduleSensor{"سنسور : ", "سنسور : ", "سنسور : "};
inline constexpr Tr scheduleChangeoverKey{"کلید تبدیل : ", "کلید تبدیل : ", "کلید تبدیل : "};
inline constexpr Tr active{"فعال", "فعال", "فعال"};
inline constexpr Tr inactive{"غیر فعال", "غیر فعال", "غیر فعال"};

}  // namespace mahal::texts

// The programs' saved message (the name between the two parts), under
// the programs' title (texts_lights.h).
namespace mahal::texts {

inline constexpr Tr programSavedBefore{"برنامه ", "Program ", "تم حفظ البرنامج "};
inline constexpr Tr programSavedAfter{" با موفقیت ذخیره شد", " saved successfully", " بنجاح"};
inline constexpr Tr programTooLongToSave{"این برنامه بلندتر از آن است که اینجا ذخیره شود",
                                         "This program is too long to be saved here",
                                         "هذا البرنامج أطول من أن يُحفظ هنا"};

}  // namespace mahal::texts
