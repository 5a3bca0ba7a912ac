#pragma once
// Texts of the local network transport. The start-up failure message is
// Persian in every language.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr udpStartFailedTitle{"خطا در راه اندازی شبکه", "خطا در راه اندازی شبکه",
                                        "خطا در راه اندازی شبکه"};
inline constexpr Tr udpStartFailedText{
    "ممکن است پورت نرم افزار، توسط نرم افزار دیگری اشغال شده باشد",
    "ممکن است پورت نرم افزار، توسط نرم افزار دیگری اشغال شده باشد",
    "ممکن است پورت نرم افزار، توسط نرم افزار دیگری اشغال شده باشد"};

}  // namespace mahal::texts
