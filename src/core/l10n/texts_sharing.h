/*
 * Defines the wording of item sharing as compile-time constants. Each Tr holds a Persian, an
 * English and an Arabic string in that order; faOnly puts one string in all three places, while
 * tr2 is given only a Persian and an English one. The names live in the same namespace as those of
 * texts_shell.h, so the share and shared prefixes keep them from clashing with constants such as
 * continueButton.
 */
#pragma once
// Texts of item sharing: the sharing controller's messages and the shared
// items, receive and offer dialogs. Most exist only in Persian and show as
// such in every language.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"  // faOnly

namespace mahal::texts {

// The controller's messages.
inline constexpr Tr shareWarningTitle = faOnly("هشدار");
inline constexpr Tr shareOwnBuilding = faOnly("امکان دریافت آیتم شیر شده برای ساختمان خودتان وجود ندارد");
// Asks the user to set the region of all items, so it fits a list in which at least one item still
// has none.
inline constexpr Tr shareSetAllRegions = faOnly("لطفا ناحیه همه آیتم ها را تنظیم کنید");
inline constexpr Tr shareCodeInvalid = Tr{"کد اشتراک معتبر نیست", "The share code is not valid",
                                          "رمز المشاركة غير صالح"};
inline constexpr Tr shareNothingReceived = Tr{"آیتمی برای دریافت وجود ندارد", "There are no items to receive",
                                              "لا توجد عناصر لاستلامها"};

// The shared items dialog.
inline constexpr Tr sharedItemsTitle = tr2("آیتم های مشترک", "Shared Items");
inline constexpr Tr sharedTabReceived = faOnly("دریافت شده");
inline constexpr Tr sharedTabShared = faOnly("به اشتراک گذاشته شده");
inline constexpr Tr sharedReceive = faOnly("دریافت");
inline constexpr Tr sharedShare = faOnly("به اشتراک گذاری");
inline constexpr Tr sharedAwaiting = faOnly("در انتظار تایید");
// The leading space, the colon and the trailing space belong to the label; trimming them changes
// the spacing wherever it is shown.
inline constexpr Tr sharedCodeLabel = faOnly(" کد اشتراک : ");
inline constexpr Tr sharedRemoveSharing = faOnly("حذف اشتراک گذاری");
inline constexpr Tr sharedEditItems = faOnly("ویرایش آیتم ها");
inline constexpr Tr sharedDeleteQuestion = faOnly("آیا از حذف اطمینان دارید؟");
inline constexpr Tr sharedCopyTitle = Tr{"اشتراک لینک", "link share", "مشاركة الرابط"};
inline constexpr Tr sharedCopyText = Tr{"در حافظه کپی شد", "copied in memory", "منسوخ في الذاكرة"};
inline constexpr Tr sharedNoTile = faOnly("آیتم");

// Receiving.
inline constexpr Tr shareAddTitle = faOnly("افزودن آیتم به اشتراک گذاشته شده");
inline constexpr Tr shareCodeHint = faOnly("کد اشتراک");
// Reads "without region", whereas shareRegionNone reads "region not selected"; the two are not
// interchangeable.
inline constexpr Tr shareNoRegion = faOnly("بدون ناحیه");
inline constexpr Tr shareVerifyPrompt = faOnly("کد تایید ارسال شده به مدیر ساختمان مبدا را وارد کنید");
inline constexpr Tr shareCheck = faOnly("بررسی");
inline constexpr Tr shareContinue = faOnly("ادامه");
inline constexpr Tr shareAdd = faOnly("افزودن");
inline constexpr Tr shareReceivedList = faOnly("آیتم ها");
inline constexpr Tr shareEditTitle = faOnly("ویرایش آیتم");
inline constexpr Tr shareNameLabel = faOnly("نام");
inline constexpr Tr shareRegionPrefix = faOnly("ناحیه : ");
inline constexpr Tr shareRegionNone = faOnly("ناحیه انتخاب نشده");
inline constexpr Tr shareSelectRegion = faOnly("انتخاب ناحیه");
inline constexpr Tr shareApplyToAll = faOnly("اعمال ناحیه به همه آیتم ها");
inline constexpr Tr shareConfirm = faOnly("تایید");

// Offering.
inline constexpr Tr shareSelectItemsTitle = faOnly("انتخاب آیتم ها");
inline constexpr Tr shareCancel = faOnly("انصراف");
inline constexpr Tr shareStateTitle = tr2("اشتراک گذاری وضعیت آیتم ها", "Share Item State");
// The text offers two ways, scanning the QR code or copying "the code above" in the destination
// building, so the layout has to keep the share code above this text.
inline constexpr Tr shareQrHelp = faOnly(
    "جهت به اشتراک گذاشتن آیتم ها ، QR کد را در ساختمان مقصد اسکن نمایید یا کد فوق را در ساختمان مقصد کپی کنید");

}  // namespace mahal::texts
