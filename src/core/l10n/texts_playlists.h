#pragma once
// Texts of the online library's playlists tab, the playlist, edit and
// song's playlists dialogs, and the library search.
#include "core/l10n/localization.h"

namespace mahal::texts::playlists {

// The playlists tab.
inline constexpr Tr best{"بهترین ها", "Best", "الأفضل"};
inline constexpr Tr myLists{"لیست های من", "My Lists", "قوائمي"};
inline constexpr Tr add{"افزودن", "Add", "يضيف"};
inline constexpr Tr confirmDelete{"آیا از حذف پلی لیست اطمینان دارید؟", "Are you sure to delete the playlist?",
                                  "هل أنت متأكد من حذف قائمة التشغيل؟"};
inline constexpr Tr remove{"حذف", "Delete", "يمسح"};

// The edit dialog: Persian or English only.
inline constexpr Tr editTitle = tr2("افزودن پلی لیست", "Add playlist");
inline constexpr Tr nameLabel = tr2("نام پلی لیست", "Playlist name");
inline constexpr Tr nameMissing = tr2("نام پلی لیست را وارد کنید", "Enter the playlist name");
inline constexpr Tr general = tr2("عمومی", "General");
inline constexpr Tr save = tr2("ذخیره پلی لیست", "Save playlist");
inline constexpr Tr notSaved = tr2("پلی لیست ذخیره نشد", "The playlist was not saved");
inline constexpr Tr serverUnreached = tr2("پاسخی از سرور نیامد", "The server did not answer");

// The song's playlists dialog: "Add " + the song's name + " to playlist".
inline constexpr Tr addSongBefore{"افزودن ", "Add ", "أضف "};
inline constexpr Tr addSongAfter{" به پلی لیست", " to playlist", " إلى قائمة التشغيل"};
inline constexpr Tr addToPlaylist{"افزودن به پلی لیست", "Add to playlist", "أضف إلى قائمة التشغيل"};
inline constexpr Tr removeFromPlaylist{"حذف از پلی لیست", "Remove from playlist", "إزالة من قائمة التشغيل"};
inline constexpr Tr noPlaylists{"پلی لیستی ندارید", "You have no playlists", "ليس لديك قوائم تشغيل"};

// The search (its categories are the library's section titles).
inline constexpr Tr searchHint{"جستجو", "Search", "بحث"};
inline constexpr Tr confirmCategory{"درصورت تغییر گروه لیست قبلی شما حذف میگردد، آیا از این تغییر اطمینان دارید؟",
                                    "درصورت تغییر گروه لیست قبلی شما حذف میگردد، آیا از این تغییر اطمینان دارید؟",
                                    "درصورت تغییر گروه لیست قبلی شما حذف میگردد، آیا از این تغییر اطمینان دارید؟"};
inline constexpr Tr nothingFound{"چیزی پیدا نشد", "Nothing found", "لم يتم العثور على شيء"};

}  // namespace mahal::texts::playlists
