/*
 * Gives the library's dialogs their common helpers: finding the building's selected player,
 * starting a song on it, opening a song's playlists through the shell, and making section headers
 * and window widths.
 */
#include "ui/music/library_screens.h"

#include "core/l10n/texts_music_library.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "services/music/music_manager.h"
#include "services/user_messages.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/dialog_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
}  // namespace

// Empty for no building, for a player that is gone, and for an item of another type, which the
// cast turns into null.
std::shared_ptr<MusicPlayer> librarySelectedPlayer(const Building* building) {
    return building ? std::dynamic_pointer_cast<MusicPlayer>(building->musicPlayer.lock()) : nullptr;
}

// False means that nothing was started and a message was displayed instead.
bool playLibrarySong(UserMessages& messages, const std::shared_ptr<MusicPlayer>& player, const Song& song,
                     const std::vector<Song>& songs) {
    if (!player) {
        qCInfo(lcUiMusic) << "a library song was pressed with no player chosen";
        messages.display(QString(), say(texts::musicNoPlayerChosen));
        return false;
    }
    MusicManager::playAudio(*player, song, songs);
    return true;
}

void openSongPlaylists(const ShellContext& ctx, const Song& song, QWidget* owner) {
    if (const auto& open = ctx.openers.music.songPlaylists)
        open(song, owner);
    else
        qCInfo(lcUiMusic) << "no song playlists dialog in this shell";
}

// A widget that is itself the window gives its own width, one inside a window 1200 wide gives
// 1200, and null gives 0.
int libraryWindowWidth(const QWidget* w) {
    if (!w) return 0;
    const QWidget* top = w->window();
    return top && top != w ? top->width() : w->width();
}

QHBoxLayout* librarySectionHeader(const QString& title, QWidget* parent, const QString& buttonText,
                                  QPushButton** button) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, m.gap, 0, 0);
    auto* label = page::plainLabel(title, parent, {.points = m.headlinePt});
    label->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(label);
    row->addStretch(1);
    // Null and empty differ here: QString() leaves the button out, while an empty but non-null
    // text still makes one. Without a button, the caller's pointer is not written.
    if (!buttonText.isNull()) {
        QPushButton* b = page::textButton(DialogOverlay::theme(), buttonText, parent);
        row->addWidget(b);
        if (button) *button = b;
    }
    return row;
}

}  // namespace mahal
