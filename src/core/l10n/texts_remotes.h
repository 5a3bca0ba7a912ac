#pragma once
// Texts of the universal remotes' screens.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr remoteNoName{"بدون نام", "No name", "No name"};
inline constexpr Tr remoteActionsFor{"اقدامات ", "Actions for ", "Actions for "};
inline constexpr Tr remoteDelete{"حذف", "Delete", "يمسح"};
inline constexpr Tr remoteEdit{"ویرایش", "Edit", "يحرر"};
inline constexpr Tr remoteDeleteQuestion{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?",
                                         "هل انت متأكد من الحذف؟"};

}  // namespace mahal::texts
