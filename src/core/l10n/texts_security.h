#pragma once
// Texts of the alarm panel: its messages (Persian in every language), the
// opener, the control dialog and its zones page.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The board's reports and the local refusal.
inline constexpr Tr securityArmed = faOnly("سیستم امنیتی فعال شد");
inline constexpr Tr securityDisarmed = faOnly("سیستم امنیتی غیر فعال شد");
inline constexpr Tr securityArmRefusedTitle = faOnly("خطا در فعال سازی امنیتی");
inline constexpr Tr securityArmRefused =
    faOnly("به دلیل فعال بودن ناحیه های امنیتی امکان فعال سازی امنیتی وجود ندارد");
inline constexpr Tr securityNoZoneTitle = faOnly("هشدار");
inline constexpr Tr securityNoZone = faOnly("ابتدا یکی از ناحیه های امنیتی را فعال کنید");
// A learned remote without a name: this, then its index.
inline constexpr const char* securityRemoteDefaultName = "ریموت ";

// The opener.
inline constexpr Tr securitySelect{"دزدگیر مورد نظر را انتخاب کنید", "Select the security", "اختر المنبه المطلوب"};

// The control dialog.
inline constexpr Tr securityActivated{"فعال است", "Activated", "مفعل"};
inline constexpr Tr securityDeactivated{"غیر فعال است", "Deactivated", "معطل"};
inline constexpr Tr securityActivation{"فعال سازی", "Activation", "التنشيط"};
inline constexpr Tr securityDeactivation{"غیر فعال سازی", "Deactivation", "التعطيل"};
inline constexpr Tr securityZones{"ناحیه های امنیتی", "Securiy Zones", "مناطق أمنية"};
inline constexpr Tr securityZoneUnknown{"نامشخص", "Unknown", "مجهول"};
inline constexpr Tr securityLastZone{"حداقل یکی از ناحیه های امنیتی باید فعال باشد",
                                     "At least one security zone must be active",
                                     "يجب أن تكون منطقة أمان واحدة على الأقل نشطة"};

}  // namespace mahal::texts
