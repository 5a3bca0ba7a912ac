#pragma once
// Texts of the item views and the device dialog: renaming an item or a
// group, and the key and sensor pages the output families share.
#include "core/l10n/localization.h"
#include "core/l10n/texts_common.h"

namespace mahal::texts {

// Renaming from the device dialog.
inline constexpr Tr enterItemName{"نام آیتم را وارد کنید", "Enter item name", "أدخل اسم العنصر"};
inline constexpr Tr enterGroupName{"نام گروه را وارد کنید", "Enter group name", "أدخل اسم المجموعة"};
inline constexpr Tr doneSuccessfully{"با موفقیت انجام شد", "done successfully", "فعلت بنجاح"};
inline constexpr Tr renameRefused{"نام تغییر نکرد", "The name was not changed", "لم يتغير الاسم"};

// The sensor page and the key page.
inline constexpr Tr sensorStatus{"وضعیت سنسور", "Sensor status", "حالة المستشعر"};
inline constexpr Tr sensorConnected{"متصل به سنسور", "Sensor connected", "متصل بالمستشعر"};
inline constexpr Tr noSensor{"بدون سنسور", "No sensor", "لا يوجد مستشعر"};
inline constexpr Tr selectSensor{"انتخاب سنسور", "Select sensor", "اختيار المستشعر"};
inline constexpr Tr selectSensorFirst{"لطفا ابتدا سنسور را انتخاب کنید", "Please select a sensor first",
                                      "يُرجى تحديد المستشعر أولاً"};
inline constexpr Tr activateSensorFirst{"لطفا ابتدا وضعیت سنسور را به حالت فعال تغییر دهید",
                                        "Please change the sensor state to active first",
                                        "يُرجى تغيير حالة المستشعر إلى نشط أولاً"};
inline constexpr Tr noKey{"بدون کلید", "No key", "لا يوجد مفتاح"};
inline constexpr Tr selectKey{"انتخاب کلید", "Select Key", "اختر المفتاح"};

}  // namespace mahal::texts
