#pragma once
// Texts of the air-conditioner remotes: the page, its display, the learning
// wizard, the preset dialog and the edit dialog.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The page and its display (the same in every language).
inline constexpr Tr acTemp{"Temp", "Temp", "Temp"};
inline constexpr Tr acModeButton{"Mode", "Mode", "Mode"};
inline constexpr Tr acSwingButton{"Swing", "Swing", "Swing"};
inline constexpr Tr acFanButton{"Fan", "Fan", "Fan"};
inline constexpr Tr acBadFormat{"ریموت با فرمت صحیح وارد نشده است", "ریموت با فرمت صحیح وارد نشده است",
                                "ریموت با فرمت صحیح وارد نشده است"};

// The learning wizard and the preset dialog.
inline constexpr Tr acWizardTitle = tr2("افزودن کولر گازی جدید", "Add new air conditioner");
inline constexpr Tr acPresetTitle = tr2("افزودن دستور ", "Add command ");
inline constexpr Tr acModePrompt = tr2("مد را انتخاب کنید", "Select mode");
inline constexpr Tr acFanPrompt = tr2("سرعت فن را انتخاب کنید", "Select fan speed");
inline constexpr Tr acWizardOffPrompt =
    tr2("دما را روی حداقل و مد و فن را روی حالت انتخاب شده قرار دهید سپس کولر را خاموش کنید",
        "Set the temperature to the minimum and the mode and the fan to the selected mode, then turn off the cooler");
inline constexpr Tr acOnPrompt = tr2("کولر را روشن کنید", "Turn on the air conditioner");
// Followed by the temperature, then (Persian only) acTempPromptEnd.
inline constexpr Tr acTempPrompt = tr2("دما را روی ", "Set temperature to ");
inline constexpr Tr acTempPromptEnd{" تنظیم کنید", "", ""};
inline constexpr Tr acPresetTempPrompt =
    tr2("دما را روی مقدار مورد نظر تنظیم کنید", "Set the temperature to the desired value");
inline constexpr Tr acPresetOffPrompt =
    tr2("دما را روی مقدار انتخاب شد و مد و فن را روی حالت انتخاب شده قرار دهید سپس کولر را خاموش کنید",
        "Set the temperature to the selected value and set the mode and fan to the selected state, then turn off "
        "the cooler");
inline constexpr Tr acNextStep = tr2("مرحله بعد", "next step");
inline constexpr Tr acDone = tr2("تنظیم ریموت کولر گازی به اتمام رسید.",
                                 "Setting the remote control of the air conditioner has been completed.");
inline constexpr Tr acMismatchTitle{"اخطار", "Warning", "تحذير"};
inline constexpr Tr acMismatch =
    tr2("فرمت اطلاعات دکمه فشرده شده با بقیه دکمه های ریموت همخوانی ندارد",
        "The information format of the pressed button does not match the rest of the remote buttons");

// The edit dialog.
inline constexpr Tr acEditTitle{"ویرایش", "Edit", "يحرر"};
inline constexpr Tr acNameButton = tr2("نام", "name");
inline constexpr Tr acRegionLabel = tr2("انتخاب ناحیه", "Select Region");
inline constexpr Tr acRegionPicker = tr2("انتخاب ناحیه", "Select Region");
inline constexpr Tr acRenameTitle{"تغییر نام", "Rename", "تغيير الاسم"};
inline constexpr Tr acNoRegion = tr2("انتخاب نشده", "Not selected");

// A new air conditioner's name, asked before the wizard.
inline constexpr Tr acNewRemoteName = tr2("ریموت جدید", "New remote");
inline constexpr Tr acNameTitle{"نام ریموت را وارد کنید", "Enter remote name", "أدخل الاسم البعيد"};

}  // namespace mahal::texts
