#pragma once
// Texts of the guest login, the guest pages and the users service.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The guest login's wait message (Persian only).
inline constexpr Tr guestPleaseWait = tr2("لطفا شکیبا باشید", "لطفا شکیبا باشید");
inline constexpr Tr guestReceiving = tr2("در حال دریافت اطلاعات ...", "در حال دریافت اطلاعات ...");

// The guest pages (Persian only).
inline constexpr Tr guestWaitingText = tr2("لطفا تا تایید مدیر شکیبا باشید ...", "لطفا تا تایید مدیر شکیبا باشید ...");
inline constexpr Tr guestExpiredLine1 = tr2("حساب کاربری شما منقضی شده است.", "حساب کاربری شما منقضی شده است.");
inline constexpr Tr guestExpiredLine2 = tr2("لطفا کد ورود را مجددا اسکن نمایید", "لطفا کد ورود را مجددا اسکن نمایید");

// The users service uses pleaseWait and downloadingFromServer (common
// texts) and doneSuccessfully (item texts).

}  // namespace mahal::texts
