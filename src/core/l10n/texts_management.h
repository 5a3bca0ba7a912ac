/*
 * Fixed Persian texts, each built by faOnly from a single string, so switching the language
 * changes nothing here. The constants are inline constexpr: any number of sources may include them
 * without duplicate definitions, and they are ready before any start-up code runs. Most stand
 * alone as a label, button or message, while the page title is put together from a prefix, a tab
 * label and a suffix.
 */
#pragma once
// Texts of the building management page and its floor, region and item
// tabs with their edit dialogs. They are Persian in every language.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The page: "ویرایش " + the tab's label + " ها".
inline constexpr Tr manageEditPrefix = faOnly("ویرایش ");
// The blank in front is part of the text, as the one at the prefix's end is: with the floor tab
// the three pieces give "ویرایش طبقه ها". Trimming either would run the words together.
inline constexpr Tr manageEditSuffix = faOnly(" ها");
// The tab labels stay singular because the title's suffix adds the plural; a plural label here
// would be doubled there.
inline constexpr Tr manageFloorTab = faOnly("طبقه");
inline constexpr Tr manageRegionTab = faOnly("ناحیه");
inline constexpr Tr manageItemTab = faOnly("آیتم");
inline constexpr Tr manageBack = faOnly("بازگشت");
inline constexpr Tr manageRefresh = faOnly("به روز رسانی");

// Floors.
inline constexpr Tr manageFloorsCard = faOnly("طبقه ها");
inline constexpr Tr editFloorTitle = faOnly("ویرایش طبقه");
inline constexpr Tr floorNameLabel = faOnly("نام طبقه");
inline constexpr Tr floorNameMissing = faOnly("نام طبقه را وارد کنید");
inline constexpr Tr saveFloor = faOnly("ذخیره طبقه");
inline constexpr Tr choosePlan = faOnly("انتخاب نقشه");

// Regions.
inline constexpr Tr addRegion = faOnly("افزودن ناحیه");
inline constexpr Tr deleteRegionQuestion = faOnly("آیا از حذف این ناحیه اطمینان دارید؟");
// Gives the order the user has to follow: first move the items to other regions, then delete the
// region.
inline constexpr Tr regionHoldsItems = faOnly(
    "در این ناحیه تعدادی آیتم وجود دارد، ابتدا آیتم ها را به ناحیه های دیگر انتقال دهید سپس این ناحیه را حذف نمایید.");
inline constexpr Tr deleteRegionTooltip = faOnly("حذف ناحیه");
inline constexpr Tr editRegionTitle = faOnly("ویرایش ناحیه");
inline constexpr Tr regionNameLabel = faOnly("نام ناحیه");
inline constexpr Tr regionNameMissing = faOnly("نام ناحیه را وارد کنید");
inline constexpr Tr saveRegion = faOnly("ذخیره ناحیه");

// Items.
inline constexpr Tr editItemTitle = faOnly("ویرایش آیتم");
inline constexpr Tr itemNameLabel = faOnly("نام آیتم");
inline constexpr Tr itemNameMissing = faOnly("نام آیتم را وارد کنید");
inline constexpr Tr selectRegionLabel = faOnly("انتخاب ناحیه");
inline constexpr Tr regionNotSelected = faOnly("ناحیه را انتخاب کنید");
// The colon is already in the text, so a value set after it needs no other.
inline constexpr Tr logLabel = faOnly("لاگ :");
inline constexpr Tr logActive = faOnly("فعال");
inline constexpr Tr saveItem = faOnly("ذخیره آیتم");

}  // namespace mahal::texts
