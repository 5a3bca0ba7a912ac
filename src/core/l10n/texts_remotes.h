/*
 * Supplies constant texts for showing a remote, working its keys and teaching it a key's code.
 * Entries with three texts list Persian, English and Arabic in that order, and several repeat the
 * English in the Arabic place. The remote prefix is also used in texts_remote_list.h within the
 * same namespace, so check both headers before adding a name.
 */
#pragma once
// Texts of the universal remotes' screens.
#include "core/l10n/localization.h"

namespace mahal::texts {

inline constexpr Tr remoteNoName{"بدون نام", "No name", "No name"};
// Ends in a space in all three languages so that a name can follow directly: "Actions for " and
// "TV" give "Actions for TV".
inline constexpr Tr remoteActionsFor{"اقدامات ", "Actions for ", "Actions for "};
inline constexpr Tr remoteDelete{"حذف", "Delete", "يمسح"};
inline constexpr Tr remoteEdit{"ویرایش", "Edit", "يحرر"};
inline constexpr Tr remoteDeleteQuestion{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?",
                                         "هل انت متأكد من الحذف؟"};

// The key groups' bars.
inline constexpr Tr remoteOpen{"باز کردن", "open", "open"};
inline constexpr Tr remoteClose{"بستن", "close", "close"};
inline constexpr Tr remoteActivate{"فعال کردن", "Activate", "Activate"};
inline constexpr Tr remoteDeactivate{"غیر فعال کردن", "Deactivate", "Deactivate"};
inline constexpr Tr remoteOn{"روشن", "on", "على"};
inline constexpr Tr remoteOff{"خاموش", "off", "ايقاف"};

// Learning a key, and the remote's key dialog.
inline constexpr Tr learnTitle = tr2("ویرایش دستور کلید", "Edit Button Command");
inline constexpr Tr learnPrompt = tr2("دکمه ریموت را فشار دهید", "press remote key");
inline constexpr Tr learnCancel{"انصراف", "Cancel", "يلغي"};
inline constexpr Tr learnNoCode = tr2("کد دستوری تعریف نشده است", "Code not defined");
inline constexpr Tr learnHasCode = tr2("کد دستوری تعریف شده است", "Code defined");
// This label and the next differ only in the decimals, 433 against 433.92, so shortening the
// second would make the two look alike.
inline constexpr Tr learnFrequency433 = tr2("فرکانس 433", "فرکانس 433");
inline constexpr Tr learnFrequency43392 = tr2("فرکانس 433.92", "فرکانس 433.92");
inline constexpr Tr learnTest = tr2("تست کد دستوری", "Test code");
inline constexpr Tr learnLearn = tr2("لرن کردن", "Learn");
inline constexpr Tr learnAgain = tr2("مجدد", "again");
inline constexpr Tr learnDelete = tr2("حذف کد", "Delete code");
inline constexpr Tr learnMismatchTitle{"اخطار", "Warning", "تحذير"};
// Tells the user that the pressed key's data format differs from that of the remote's other keys;
// learnMismatchTitle is the matching title.
inline constexpr Tr learnMismatch =
    tr2("فرمت اطلاعات دکمه فشرده شده با بقیه دکمه های ریموت همخوانی ندارد",
        "The information format of the pressed button does not match with the rest of the remote buttons");
inline constexpr Tr remoteNoItem = tr2("ریموت به دستگاهی متصل نمی باشد", "The remote is not connected to a device");
inline constexpr Tr remoteSelectDevice = tr2("انتخاب دستگاه", "Select the device");
inline constexpr Tr remoteNotSelected = tr2("انتخاب نشده", "Not selected");

}  // namespace mahal::texts
