/*
 * Wording for running, saving and choosing strip programs and for the strip's own dialog. Messages
 * about a named program come as a before and an after part, because the name's place in the
 * sentence depends on the language; the blanks at the joints belong to the parts. Texts made with
 * tr2 have a Persian and an English form, and Arabic shows the English. Several names here, such
 * as add, also exist in sibling namespaces, so pulling in two of them with using directives makes
 * those names ambiguous.
 */
#pragma once
// Texts of pixel LED strips and their programs.

#include "core/l10n/localization.h"

namespace mahal::texts::pixels {

// With a program named Sunset, this and programRun give "Program Sunset run Successfully".
inline constexpr Tr programPrefix = Tr{"برنامه ", "Program ", "Program "};
inline constexpr Tr programRun = Tr{" اجرا شد", " run Successfully", " run Successfully"};
// "Program <strip> saved successfully": the strip's name goes between.
inline constexpr Tr savedBefore = Tr{"برنامه ", "Program ", "تم حفظ البرنامج "};
// Belongs with savedBefore, not programPrefix: the two openings agree in Persian and English, but
// only the Arabic of savedBefore contains the verb for saving.
inline constexpr Tr savedAfter = Tr{" با موفقیت ذخیره شد", " saved successfully", " بنجاح"};
// Persian and English tell of the failure after the name, Arabic before it, so both parts must be
// used as a pair. In English, Hall gives "Saving the program of Hall failed".
inline constexpr Tr saveFailedBefore = Tr{"ذخیره برنامه ", "Saving the program of ", "فشل حفظ برنامج "};
inline constexpr Tr saveFailedAfter = Tr{" ناموفق بود", " failed", ""};
// The blank at the end lets a number follow directly: 3 gives "Row 3".
inline constexpr Tr rowTitle = Tr{"ردیف ", "Row ", "Row "};
// Has no blank on either side; joined straight to Lobby it gives "LobbyCopy", so any gap must come
// from the caller.
inline constexpr Tr copySuffix = Tr{"کپی", "Copy", "Copy"};

// The strip's dialog.
inline constexpr Tr statusPage = Tr{"وضعیت", "Status", "الحالة"};
inline constexpr Tr programsPage = Tr{"برنامه ها", "Programs", "البرامج"};
inline constexpr Tr goToDefaultControl = tr2("جهت کنترل شدت نور و رنگ، به حالت کنترل پیشفرض بروید",
                                             "Go to default control mode to control light intensity and color");
inline constexpr Tr defaultControl = tr2("کنترل پیشفرض", "Default control");
inline constexpr Tr controlWithProgram = tr2("کنترل با برنامه", "Control with program");
// Tells the user the precondition for controlWithProgram: at least one program has to exist.
inline constexpr Tr createProgramFirst =
    tr2("برای کنترل با برنامه ابتدا برنامه بسازید", "To control with the program, create a program first");
inline constexpr Tr smartControl = tr2("کنترل هوشمند", "Smart control");
inline constexpr Tr selectEffect = tr2("انتخاب افکت", "Select Effect");
inline constexpr Tr defaultProgram = tr2("برنامه پیشفرض", "Default program");
inline constexpr Tr firstSensorProgram = tr2("برنامه سنسور ابتدایی", "First sensor program");
inline constexpr Tr lastSensorProgram = tr2("برنامه سنسور انتهایی", "Last sensor program");
inline constexpr Tr noProgram = tr2("بدون برنامه", "No program");
// The prompt for making the choice; defaultProgram is the caption of the choice itself. The two
// sensor programs are paired in the same way.
inline constexpr Tr selectDefaultProgram = tr2("برنامه پیش فرض را انتخاب کنید", "Select default program");
inline constexpr Tr selectFirstSensorProgram = tr2("انتخاب برنامه سنسور ابتدایی", "Select first sensor program");
inline constexpr Tr selectLastSensorProgram = tr2("انتخاب برنامه سنسور انتهایی", "Select last sensor program");
inline constexpr Tr absenceIntensity =
    Tr{" شدت روشنایی در زمان عدم حضور", "light intensity at the time of absence", "شدة السطوع أثناء الغياب"};
inline constexpr Tr presenceIntensity =
    Tr{" شدت روشنایی در زمان حضور", "light intensity at the time of presence", "شدة السطوع في وقت الحضور"};
inline constexpr Tr add = Tr{"افزودن", "Add", "يضيف"};
inline constexpr Tr stopPrograms = tr2("توقف برنامه ها", "Stop programs");
inline constexpr Tr enterTheName = Tr{"نام را وارد کنید", "Enter the name", "أدخل الاسم"};
// The same sentence is kept separately in music_local, so a new wording here does not reach that
// one.
inline constexpr Tr sureToDelete = Tr{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?", "هل انت متأكد من الحذف؟"};

}  // namespace mahal::texts::pixels
