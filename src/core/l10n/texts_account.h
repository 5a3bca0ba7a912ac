#pragma once
// Texts of the account-server client and the login service.
#include "core/l10n/localization.h"

namespace mahal::texts {

// Shown by the request client; Persian only, as the server's own messages are.
inline constexpr Tr apiErrorTitle = tr2("خطا", "خطا");
inline constexpr Tr apiErrorCodePrefix = tr2("خطای ", "خطای ");
inline constexpr Tr apiMaintenanceTitle = tr2("سرور در حال بروز رسانی است", "سرور در حال بروز رسانی است");
inline constexpr Tr apiMaintenanceText =
    tr2("لطفا پس از دقایقی دوباره امتحان کنید ...", "لطفا پس از دقایقی دوباره امتحان کنید ...");
inline constexpr Tr apiUploadWarningTitle = tr2("اخطار", "اخطار");
inline constexpr Tr apiUploadFailed = tr2("خطا در ارتباط", "خطا در ارتباط");
inline constexpr Tr apiUploadForbidden = tr2("عدم دسترسی", "عدم دسترسی");

// The login steps.
inline constexpr Tr authPleaseWait{"لطفا شکیبا باشید", "Please Wait", "انتظر من فضلك"};
inline constexpr Tr authWarning{"اخطار", "Warning", "تحذير"};
inline constexpr Tr authDisconnect{"قطع ارتباط", "Disconnect", "قطع الاتصال"};

// Synchronisation as a wall touch panel (Persian only).
inline constexpr Tr authTouchPanelSynced =
    tr2("همگام سازی تاچ پنل با موفقیت انجام شد", "همگام سازی تاچ پنل با موفقیت انجام شد");

}  // namespace mahal::texts
