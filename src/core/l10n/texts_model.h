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
