/*
 * Supplies the wording for browsing stored songs, following uploads to the memory card and
 * managing the card's folders. Each constant holds its Persian, English and Arabic forms in that
 * order, and a few repeat the Persian in all three. The nested namespace keeps short names such as
 * play, add-like verbs and remove apart from those of other text headers, so callers should
 * qualify them.
 */
#pragma once
// Texts of the music player's "My Storage" tabs, the upload list and the
// SD-card view.
#include "core/l10n/localization.h"

namespace mahal::texts::music_local {

// The local library's tabs.
inline constexpr Tr noSong{"آهنگی وجود ندارد", "There is no song", "لا توجد أغنية"};
inline constexpr Tr defaultFolders{"پیشفرض", "Default", "افتراضي"};
inline constexpr Tr addFolder{"افزودن", "Add", "يضيف"};
inline constexpr Tr favourites{"مورد علاقه های من", "My Favorites", "مفضلتي"};
inline constexpr Tr chooseFolder{"انتخاب پوشه", "Choose a folder", "اختر مجلدا"};
// Speaks of a folder, unlike deleteFiles and remove further down, which say only "Delete".
inline constexpr Tr deleteFolder{"حذف پوشه", "Remove the folder", "إزالة المجلد"};
inline constexpr Tr selectAll{"انتخاب همه", "Select all", "تحديد الكل"};
inline constexpr Tr upload{"ارسال به کارت حافظه", "Upload to the memory card", "رفع إلى بطاقة الذاكرة"};
inline constexpr Tr play{"پخش", "Play", "تشغيل"};
inline constexpr Tr endSelection{"پایان انتخاب", "End the selection", "إنهاء التحديد"};

// The upload list (its title and its button are the same in every language).
inline constexpr Tr uploadList{"لیست آپلود", "لیست آپلود", "لیست آپلود"};
// All three slots must be changed together, or the button would differ between languages.
inline constexpr Tr stopAll{"توقف همه", "توقف همه", "توقف همه"};
// Meant for an entry still waiting in the list; clearEnded is the counterpart for those that are
// over.
inline constexpr Tr removeWaiting{"حذف از لیست", "Take out of the list", "إزالة من القائمة"};
// The general result; the failed... texts after it give the cause. Their English forms start in
// lower case and bring no separator, so one has to be added when joining them, as in "Not
// uploaded: stopped".
inline constexpr Tr uploadFailed{"ارسال نشد", "Not uploaded", "لم يتم الرفع"};
inline constexpr Tr failedTimedOut{"بورد پاسخ نداد", "the board did not answer", "لم تستجب اللوحة"};
// States a cause after the fact, while askReplace puts the same situation to the user as a
// question.
inline constexpr Tr failedExists{"این فایل روی کارت هست", "the card has this file", "البطاقة تحتوي على هذا الملف"};
inline constexpr Tr failedCancelled{"متوقف شد", "stopped", "توقف"};
inline constexpr Tr failedUnreadable{"فایل خوانده نشد", "the file could not be read", "تعذرت قراءة الملف"};
inline constexpr Tr failedNoBoard{"بورد پخش کننده پیدا نشد", "the player's board is not known", "لوحة المشغل غير معروفة"};
// Names no particular cause, so it fits a failure that the five reasons above do not describe.
inline constexpr Tr failedOther{"خطا در ارسال", "the transfer failed", "فشل النقل"};
inline constexpr Tr askReplace{"این فایل روی کارت حافظه هست. جایگزین شود؟", "The memory card has this file. Replace it?",
                               "بطاقة الذاكرة تحتوي على هذا الملف. هل تريد استبداله؟"};
inline constexpr Tr clearEnded{"پاک کردن پایان یافته ها", "Clear the ended ones", "مسح المنتهية"};

// The SD card.
inline constexpr Tr back{"بازگشت", "Back", "العودة"};
inline constexpr Tr refresh{"تازه کردن", "Refresh", "تحديث"};
inline constexpr Tr cut{"برش", "Cut", "قص"};
inline constexpr Tr paste{"چسباندن", "Paste", "لصق"};
inline constexpr Tr newFolder{"پوشه جدید", "New folder", "مجلد جديد"};
inline constexpr Tr deleteFiles{"حذف", "Delete", "يمسح"};
inline constexpr Tr enterFolderName{"نام پوشه را وارد نمایید", "Enter the folder name", "أدخل اسم المجلد"};
inline constexpr Tr rename{"تغییر نام", "Rename", "تغيير الاسم"};
// Same words as deleteFiles in every language, but a separate constant: rewording one leaves the
// other as it was.
inline constexpr Tr remove{"حذف", "Delete", "يمسح"};
inline constexpr Tr sureDelete{"آیا از حذف اطمینان دارید؟", "Are you sure to delete?", "هل انت متأكد من الحذف؟"};
// Says that the name is refused without saying which rule it broke.
inline constexpr Tr badFolderName{"این نام برای پوشه پذیرفته نیست", "This name cannot be a folder's",
                                  "لا يمكن أن يكون هذا الاسم اسم مجلد"};

}  // namespace mahal::texts::music_local
