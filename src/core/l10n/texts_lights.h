#pragma once
// Texts of the light families' dialogs: the dimmer's and the tunable-white
// light's presence values, the on/off light's programs and the two-step
// schedule dialogs (Persian only, but for the continue button).
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// Presence and absence values (the Persian forms begin with a space).
inline constexpr Tr presenceIntensity{" شدت روشنایی در زمان حضور", "light intensity at the time of presence",
                                      "شدة السطوع في وقت الحضور"};
inline constexpr Tr absenceIntensity{" شدت روشنایی در زمان عدم حضور", "light intensity at the time of absence",
                                     "شدة السطوع أثناء الغياب"};
inline constexpr Tr percentSuffix{" %", " %", " %"};

// The on/off light's programs page and schedule view.
inline constexpr Tr programsTitle{"برنامه ها", "Programs", "البرامج"};
inline constexpr Tr addProgram = faOnly("افزودن برنامه");
inline constexpr Tr programPrefix = faOnly("برنامه ");
inline constexpr Tr deleteProgramQuestion = faOnly("آیا از حذف برنامه اطمینان دارید؟");
inline constexpr Tr noProgramChosen = faOnly("هیچ برنامه ای انتخاب نشده");
inline constexpr Tr repeatDays = faOnly("تکرار");

// The schedule dialogs.
inline constexpr Tr stateTitleOne = faOnly("زمان بندی ");
inline constexpr Tr stateTitleTwo = faOnly("حالت دوم ");
inline constexpr Tr timeTitleOne = faOnly("زمان اول ");
inline constexpr Tr timeTitleTwo = faOnly("زمان دوم ");
inline constexpr Tr scheduleCancel = faOnly("انصراف");
inline constexpr Tr scheduleNext = faOnly("بعدی");
inline constexpr Tr outputState = faOnly("وضعیت");
inline constexpr Tr sensorLinkLong = faOnly("متصل به سنسور");
inline constexpr Tr sensorLinkShort = faOnly("سنسور");
inline constexpr Tr keyLinkLong = faOnly("کلید تبدیل");
inline constexpr Tr keyLinkShort = faOnly("کلید");
inline constexpr Tr linkCut = faOnly("قطع");
inline constexpr Tr linkConnected = faOnly("متصل");
inline constexpr Tr clockTimeHeading = faOnly("ساعت");
inline constexpr Tr specialTimeHeading = faOnly("زمان های خاص");
inline constexpr Tr signAt = faOnly("هنگام");
inline constexpr Tr signBefore = faOnly("قبل از");
inline constexpr Tr signAfter = faOnly("بعداز");
inline constexpr Tr minutesLabel = faOnly("دقیقه");
// The description under the time wheels (the sunset's has two blanks).
inline constexpr Tr descMinutes = faOnly(" دقیقه ");
inline constexpr Tr descAt = faOnly("هنگام ");
inline constexpr Tr descBefore = faOnly("قبل از ");
inline constexpr Tr descAfter = faOnly("بعد از ");
inline constexpr Tr descDawn = faOnly("اذان صبح ");
inline constexpr Tr descSunrise = faOnly("طلوع آفتاب ");
inline constexpr Tr descNoon = faOnly("اذان ظهر ");
inline constexpr Tr descSunset = faOnly("غروب آفتاب  ");
inline constexpr Tr descEvening = faOnly("اذان مغرب ");
inline constexpr Tr saveOrContinue = faOnly("آیا همین مرحله را ذخیره می کنید یا ادامه می دهید؟");
inline constexpr Tr saveStep = faOnly("ذخیره");
inline constexpr Tr continueStep{"ادامه", "Continue", "يكمل"};

}  // namespace mahal::texts
