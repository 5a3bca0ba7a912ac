#pragma once
// Texts of the scene list, its tiles' edit dialog, saving a scene, and the
// music step editor with its folder and playlist choosers (whose texts are
// Persian in every language).
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts::scene_list {

inline constexpr Tr title{"سناریوها", "Scenarios", "سيناريوهات"};
inline constexpr Tr edit{"ویرایش", "Edit", "يحرر"};
inline constexpr Tr remove{"حذف", "Delete", "يمسح"};
// The run message: title, then the text around the scene's name.
inline constexpr Tr runTitle = tr2("اجرای سناریو", "Scenario executation");
inline constexpr Tr runBefore = tr2("درخواست اجرای سناریو ", "Scenario ");
inline constexpr Tr runAfter = tr2(" با موفقیت ارسال شد", " executation request sent");
// The saved message around the name (no title).
inline constexpr Tr savedBefore = tr2("سناریو ", "Scenario ");
inline constexpr Tr savedAfter = tr2(" با موفقیت ذخیره شد", " saved successfully");
// A save that did not reach the board, around the name.
inline constexpr Tr notSavedBefore{"سناریو ", "Scenario ", "السيناريو "};
inline constexpr Tr notSavedAfter{" روی برد ذخیره نشد", " was not saved on the board", " لم يتم حفظه على اللوحة"};
// A save while the same scene's upload still runs.
inline constexpr Tr savePending{"ذخیره قبلی این سناریو هنوز در حال ارسال است", "This scenario's previous save is still being sent",
                                "لا يزال الحفظ السابق لهذا السيناريو قيد الإرسال"};
// Edit: the scene's file is read first.
inline constexpr Tr reading{"در حال خواندن سناریو از برد...", "Reading the scenario from the board...",
                            "جارٍ قراءة السيناريو من اللوحة..."};
inline constexpr Tr readFailed{"فایل سناریو از برد خوانده نشد", "The scenario's file could not be read from the board",
                               "تعذرت قراءة ملف السيناريو من اللوحة"};
inline constexpr Tr restored{"سناریو با موفقیت بازیابی شد.", "سناریو با موفقیت بازیابی شد.", "سناریو با موفقیت بازیابی شد."};

}  // namespace mahal::texts::scene_list

namespace mahal::texts::music_step {

inline constexpr Tr volumeTitle = faOnly("تنظیم صدا");
inline constexpr Tr playTitle = faOnly("فرمان پخش صوت");
inline constexpr Tr playModeLabel = faOnly("حالت پخش");
inline constexpr Tr play = faOnly("پخش");
inline constexpr Tr stop = faOnly("توقف");
inline constexpr Tr offlineSource = faOnly("سورس آفلاین : ");
inline constexpr Tr onlinePlaylist = faOnly("پلی لیست آنلاین : ");
inline constexpr Tr memoryCard = faOnly("کارت حافظه");
inline constexpr Tr input = faOnly("ورودی : ");
inline constexpr Tr chooseInput = faOnly("ورودی مورد نظر را انتخاب کنید");
inline constexpr Tr soundSettings = faOnly("تنظیمات صدا و پخش");
inline constexpr Tr choosePlaylist = faOnly("انتخاب پلی لیست");
inline constexpr Tr publicLists = faOnly("عمومی");
inline constexpr Tr personalLists = faOnly("شخصی");
inline constexpr Tr chooseFolder = faOnly("انتخاب پوشه");

}  // namespace mahal::texts::music_step
