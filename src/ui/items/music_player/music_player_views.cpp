#include "core/log/categories.h"
#include "model/items/music_player/music_player.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/music_player/music_player_view.h"
#include "ui/context/shell_context.h"

#include <QPointer>

namespace {

// The tap's two screens. The scenario step editor and the music player page
// are not part of this build yet: each is handed what it will open with and
// says so in the log.
void installPlayerScreens(mahal::Session& session) {
    auto& roads = mahal::musicPlayerRoads(session);
    if (!roads.openStepEditor)
        roads.openStepEditor = [](mahal::MusicPlayer& player, mahal::Json& step, QObject*) {
            qCInfo(lcUiItemsMusicPlayer) << "music step editor not available yet; player" << player.id
                                               << "step" << mahal::dumpCompactQ(step);
        };
    if (!roads.openPage)
        roads.openPage = [](mahal::MusicPlayer& player, QObject*) {
            qCInfo(lcUiItemsMusicPlayer) << "music player page not available yet; player" << player.id;
        };
}

}  // namespace

// A tap runs the player's own action (the frames redraw it after); no
// long-press dialog.
MAHAL_ITEM_VIEWS(music_player) {
    installPlayerScreens(*registry.context().engine.session);
    registry.add({.family = QStringLiteral("music player"),
                  .kinds = {ItemTypes::MUSIC_PLAYER},
                  .view = childOf<MusicPlayerView, MusicPlayer>()});
}
