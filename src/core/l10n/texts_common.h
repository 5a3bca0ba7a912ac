#pragma once
// Texts shared across the application.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr call{"تماس", "Call", "نداء"};
inline constexpr Tr key{"کلید", "Key", "مفتاح"};
inline constexpr Tr name{"نام", "name", "name"};

}  // namespace mahal::texts
