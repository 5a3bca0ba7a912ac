#pragma once
// Texts of the online library's screens: the music cards and the Follow
// button, the server home, songs and artists tabs, the album and artist
// dialogs.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The Follow button.
inline constexpr Tr musicFollow{"دنبال کردن", "Follow", "تابع"};
inline constexpr Tr musicFollowing{"دنبال می کنید", "Following", "متابعة"};

// The sections and their buttons.
inline constexpr Tr musicNewSongs{"آهنگ های جدید", "New Songs", "أغاني جديدة"};
inline constexpr Tr musicPlaylists{"پلی لیست ها", "Playlists", "قوائم التشغيل"};
inline constexpr Tr musicArtists{"هنرمندان", "Artists", "فنانين"};
inline constexpr Tr musicSongs{"آهنگ ها", "Songs", "أغاني"};
inline constexpr Tr musicAlbums{"آلبوم ها", "Albums", "الألبومات"};
inline constexpr Tr musicSeeAll{"مشاهده همه", "See all", "رؤية الكل"};
inline constexpr Tr musicSortBy{"مرتب سازی بر اساس", "Sort by", "فرز حسب"};

// A song pressed while the building has no selected player.
inline constexpr Tr musicNoPlayerChosen{"هیچ پخش کننده ای انتخاب نشده است", "No music player is chosen",
                                        "لم يتم اختيار أي مشغل موسيقى"};

}  // namespace mahal::texts
