#pragma once
// Texts shared across the application.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr call{"تماس", "Call", "نداء"};
inline constexpr Tr key{"کلید", "Key", "مفتاح"};
inline constexpr Tr name{"نام", "name", "name"};
inline constexpr Tr warning{"اخطار", "Warning", "تحذير"};
inline constexpr Tr pleaseWait{"لطفا شکیبا باشید", "Please Wait", "انتظر من فضلك"};
inline constexpr Tr downloadingFromServer{"دستگاه در حال دریافت اطلاعات شما از سرور می باشد",
                                          "Device is downloading from server", "يتم تنزيل الجهاز من الخادم"};

}  // namespace mahal::texts
