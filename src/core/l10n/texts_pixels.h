#pragma once
// Texts of pixel LED strips and their programs.

#include "core/l10n/localization.h"

namespace mahal::texts::pixels {

inline constexpr Tr programPrefix = Tr{"برنامه ", "Program ", "Program "};
inline constexpr Tr programRun = Tr{" اجرا شد", " run Successfully", " run Successfully"};
// "Program <strip> saved successfully": the strip's name goes between.
inline constexpr Tr savedBefore = Tr{"برنامه ", "Program ", "تم حفظ البرنامج "};
inline constexpr Tr savedAfter = Tr{" با موفقیت ذخیره شد", " saved successfully", " بنجاح"};
inline constexpr Tr saveFailedBefore = Tr{"ذخیره برنامه ", "Saving the program of ", "فشل حفظ برنامج "};
inline constexpr Tr saveFailedAfter = Tr{" ناموفق بود", " failed", ""};
inline constexpr Tr rowTitle = Tr{"ردیف ", "Row ", "Row "};
inline constexpr Tr copySuffix = Tr{"کپی", "Copy", "Copy"};

}  // namespace mahal::texts::pixels
