/*
 * Notice texts that repeat one Persian string in all three language slots, some of them whole and
 * some pieces to be joined around a name.
 */
#pragma once
// Texts of the broker road's notices (the server sends Persian only).
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr newTicketTitle{"توجه", "توجه", "توجه"};
inline constexpr Tr newTicketText{"شما یک پیام جدید دارید", "شما یک پیام جدید دارید",
                                  "شما یک پیام جدید دارید"};
// Ends in a blank so that the sender can follow directly.
inline constexpr Tr staffNotificationTitle{"پیام جدید از طرف ", "پیام جدید از طرف ",
                                           "پیام جدید از طرف "};
inline constexpr Tr guestAdmissionStart{"آیا اجازه دسترسی به ", "آیا اجازه دسترسی به ",
                                        "آیا اجازه دسترسی به "};
// Starts without a blank, so what is put between the two parts must end with its own.
inline constexpr Tr guestAdmissionEnd{"می دهید؟", "می دهید؟", "می دهید؟"};

}  // namespace mahal::texts
