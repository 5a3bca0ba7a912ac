/*
 * Supplies the wording for managing recorders and the cameras linked to them, from the tab's menu
 * through the two entry dialogs. Labels in the dialogs are paired with a message for missing or
 * wrong input, so a new field needs both. Most texts are Persian in every language through faOnly,
 * with translations for tooltips and a few notices.
 */
#pragma once
// Texts of the building's cameras: the camera tab, its two dialogs and the
// camera view.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"  // faOnly

namespace mahal::texts {

// Given once in Persian; shown so in every language.
inline constexpr Tr cameraTabTitle = faOnly("دوربین");
inline constexpr Tr cameraManagementUnavailable{"مدیریت دوربین برای شما در دسترس نیست",
                                                "Camera management is not available to you",
                                                "إدارة الكاميرات غير متاحة لك"};
inline constexpr Tr cameraAddTip{"افزودن دستگاه", "Add a recorder", "إضافة جهاز"};
inline constexpr Tr cameraMenuTip{"گزینه ها", "Options", "خيارات"};
inline constexpr Tr cameraLinkAdd = faOnly("افزودن دوربین");
inline constexpr Tr cameraRemoveDevice = faOnly("حذف دستگاه");
// Warns that the cameras under the device go with it, whereas cameraRemoveLinkQuestion asks about
// a single camera.
inline constexpr Tr cameraRemoveDeviceQuestion = faOnly("آیا از حذف دستگاه و دوربین های زیر مجموعه آن اطمینان دارید؟");
inline constexpr Tr cameraRemoveLinkQuestion = faOnly("آیا از حذف دوربین اطمینان دارید؟");
inline constexpr Tr cameraRemoveLinkTitle = faOnly("حذف دوربین");
inline constexpr Tr cameraLinkRemoved = faOnly("دوربین با موفقیت حذف شد");
inline constexpr Tr cameraDonePersian = faOnly("با موفقیت انجام شد");
inline constexpr Tr cameraRemoveLinkTip{"حذف", "Remove", "حذف"};

// The add-camera dialog.
inline constexpr Tr cameraAddTitle = faOnly("افزودن دستگاه");
inline constexpr Tr cameraTypeLabel = faOnly("انتخاب نوع دستگاه");
inline constexpr Tr cameraTypeMissing = faOnly("نوع دستگاه را انتخاب کنید");
inline constexpr Tr cameraNameLabel = faOnly("نام دستگاه");
inline constexpr Tr cameraNameMissing = faOnly("نام دستگاه را وارد کنید");
inline constexpr Tr cameraIpLabel = faOnly("آدرس آی پی");
// Worded as "enter it correctly" rather than "enter it", so it fits a malformed address as well as
// an empty one; cameraPortWrong does the same for the port.
inline constexpr Tr cameraIpWrong = faOnly("آدرس آی پی را صحیح وارد کنید");
inline constexpr Tr cameraPortLabel = faOnly("پورت");
inline constexpr Tr cameraPortWrong = faOnly("آدرس پورت را صحیح وارد کنید");
inline constexpr Tr cameraUserLabel = faOnly("نام کاربری");
inline constexpr Tr cameraUserMissing = faOnly("نام کاربری را وارد کنید");
inline constexpr Tr cameraPasswordLabel = faOnly("کلمه عبور");
inline constexpr Tr cameraPasswordMissing = faOnly("کلمه عبور را وارد کنید");
inline constexpr Tr cameraSaveDevice = faOnly("ذخیره دستگاه");

// The link dialog.
inline constexpr Tr cameraLinkTitle = faOnly("افزودن دوربین");
// The label pairs with cameraRegionMissing, which is translated although the label itself stays
// Persian.
inline constexpr Tr cameraRegionLabel = faOnly("انتخاب ناحیه");
inline constexpr Tr cameraRegionMissing{"ناحیه را انتخاب کنید", "Choose a region", "اختر منطقة"};
// An ending, not a full message: it follows the name of the missing parameter, and its leading
// space separates the two.
inline constexpr Tr cameraParamMissingEnd = faOnly(" را وارد کنید");
inline constexpr Tr cameraSaveLink = faOnly("ذخیره دوربین");
// The English and Arabic texts blame the server, so this suits a refused save and not a field that
// failed its check.
inline constexpr Tr cameraSaveFailed{"ذخیره انجام نشد", "The server did not save it", "لم يحفظه الخادم"};

}  // namespace mahal::texts
