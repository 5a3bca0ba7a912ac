/*
 * Defines display strings as compile-time Tr constants, with no functions and no state that
 * changes. The texts in an entry are positional: Persian first, English second, and Arabic third
 * where one is given; entries built with tr2 supply no Arabic of their own. The names go straight
 * into mahal::texts, which other text headers also fill, so a new name here must not repeat one of
 * theirs.
 */
#pragma once
// Texts of the remote list, its add dialogs and the remote editor.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The list and its add flow.
inline constexpr Tr remoteNew = tr2("ریموت جدید", "New remote");
inline constexpr Tr remoteSelect = tr2("ریموت را انتخاب کنید", "Select remote");
inline constexpr Tr remoteEnterName{"نام ریموت را وارد کنید", "Enter remote name", "أدخل الاسم البعيد"};

// The infrared chooser.
inline constexpr Tr remoteAddIrTitle = tr2("افزودن ریموت IR", "Add IR Remote");
inline constexpr Tr remoteAddRaw = tr2("افزودن ریموت خام", "Add raw remote");
inline constexpr Tr remoteAddAc = tr2("افزودن کولر گازی جدید", "Add new air conditioner");
inline constexpr Tr remoteCopyExisting = tr2("کپی از ریموت های موجود", "Copy from existing remotes");

// The radio chooser.
inline constexpr Tr remoteAddRfTitle = tr2("افزودن ریموت RF", "Add RF Remote");
// Starts with "or" in both languages, so it reads properly only after another choice has been
// offered, not as a heading.
inline constexpr Tr remoteFromServer = tr2("یا انتخاب از ریموت های سرور", "or select from server remotes");
inline constexpr Tr remoteParkingDoor = tr2("درب پارکینگ", "parking door");
inline constexpr Tr remoteVerticalCurtain = tr2("پرده عمودی", "vertical curtain");
inline constexpr Tr remoteHorizontalCurtain = tr2("پرده افقی", "horizontal curtain");
inline constexpr Tr remoteChandelier = tr2("لوستر", "chandelier");

// The editor and its small dialogs.
inline constexpr Tr remoteEditTitle = tr2("ویرایش ریموت", "Edit remote");
inline constexpr Tr remoteSelectRegion = tr2("انتخاب ناحیه", "Select Region");
inline constexpr Tr remoteRename = tr2("تغییر نام ریموت", "Rename remote");
inline constexpr Tr remoteLayers = tr2("لایه ها", "Layers");
inline constexpr Tr remoteAddRow = tr2("افزودن سطر", "Add row");
// Worded as a question about some buttons, so it leaves the decision to the user.
// remoteAddOneLayer differs: it states a minimum of one layer and asks nothing.
inline constexpr Tr remoteNoCodeQuestion =
    tr2("برای برخی از دکمه ها کدی تعریف نشده. ادامه می دهید؟", "No code defined for some buttons. Continue?");
inline constexpr Tr remoteWarning{"اخطار", "Warning", "تحذير"};
inline constexpr Tr remoteAddOneLayer = tr2("حداقل یک لایه اضافه کنید", "Add at least one layer");
inline constexpr Tr remoteSelectLayer = tr2("انتخاب لایه", "Select layer");
inline constexpr Tr remoteRowSettings = tr2("تنظیمات سطر", "Row settings");
inline constexpr Tr remoteRowArrangement = tr2("نحوه چینش سطر ", "Row Arrangement");
inline constexpr Tr remoteAlignRight = tr2("راست", "right");
inline constexpr Tr remoteAlignCenter = tr2("وسط", "center");
// The Persian word means "sides" while the English says "between"; a translator should treat both
// as one arrangement, next to right, center and left.
inline constexpr Tr remoteAlignBetween = tr2("اطراف", "between");
inline constexpr Tr remoteAlignLeft = tr2("چپ", "left");
inline constexpr Tr remoteSelectIcon = tr2("انتخاب آیکن", "Select icon");
// A brand frame's buttons that did not arrive.
inline constexpr Tr remoteButtonsFailed{"دریافت دکمه های ریموت ممکن نشد", "The remote's buttons could not be fetched",
                                        "تعذر جلب أزرار جهاز التحكم"};
inline constexpr Tr remoteRetry{"تلاش دوباره", "Retry", "أعد المحاولة"};

}  // namespace mahal::texts
