#pragma once
// What the playlists tab's and the search tab's files share
// (playlist_tabs.cpp and playlist_tabs_search.cpp): the texts and sizes,
// the building by its id, a record of a list by its id, and the look of a
// chosen or unchosen toggle.
#include "core/l10n/localization.h"
#include "core/l10n/texts_playlists.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QPushButton>

#include <cstdint>
#include <vector>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tx = texts::playlists;

Building* playlistsBuilding(const Session* session, std::int64_t id) {
    const User* u = userOf(session);
    return u ? u->findBuilding(id) : nullptr;
}

template <class T>
const T* playlistRecord(const std::vector<T>& records, std::int64_t id) {
    for (const T& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

void styleChoice(QPushButton* b, bool chosen) {
    const ThemeManager& t = DialogOverlay::theme();
    t.applyButton(b, chosen ? t.accentButtonStyle : t.simpleButtonStyle);
}

}  // namespace

}  // namespace mahal
