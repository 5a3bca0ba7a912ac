/*
 * Builds the dialog from the player's building and sends the edited list of followers back to the
 * player. The constructor copies the list into chosen_, makes one row for each supported player
 * and lets the ticks edit that copy alone. confirm() hands the copy to an action run through
 * closeThen, which stores it in the player and sends the sync command. Players are held weakly by
 * the handlers, so an open dialog keeps none of them alive.
 */
#include "ui/music/sync_players_dialog.h"

#include "core/l10n/texts_music_page.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "protocol/commands/audio/audio_commands.h"
#include "ui/context/music_step_hooks.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"

#include <QCheckBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
QSize syncDialogSize(QSize) { return {300, 400}; }
}  // namespace

// A null player gives an empty chosen_ and no rows, and "Ok" then sends nothing.
SyncPlayingItemsDialog::SyncPlayingItemsDialog(ShellContext& ctx, std::shared_ptr<MusicPlayer> player)
    : BaseDialogStructure(
          {.title = say(texts::musicSyncSettings), .portraitSize = syncDialogSize, .landscapeSize = syncDialogSize}),
      ctx_(ctx), player_(player), chosen_(player ? player->syncedPlayers : std::vector<std::int64_t>{}) {
    setObjectName(QStringLiteral("syncPlayersDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    ok_ = page::textButton(t, say(texts::musicOk), this);
    ok_->setObjectName(QStringLiteral("syncOkButton"));
    leftBar()->addWidget(ok_);
    connect(ok_, &QPushButton::clicked, this, &SyncPlayingItemsDialog::confirm);
    auto* col = new QVBoxLayout(content());
    col->setContentsMargins(0, 0, 0, 0);
    QWidget* body = page::scrollBody(col, QStringLiteral("syncPlayersList"));
    auto* list = page::column(body, m.rowGap, QMargins(m.gap, m.gap, m.gap, m.gap));
    const Building* b = player ? player->getBuilding() : nullptr;
    if (b)
        for (const auto& item : b->items) {
            auto follower = std::dynamic_pointer_cast<MusicPlayer>(item);
            if (!follower) continue;
            const auto& support = player->syncSupportItems;
            // Ids in chosen_ that get no row here stay in it and are sent as well: with followers
            // {4, 9} and a row for 4 only, unticking 4 sends {9}.
            if (std::find(support.begin(), support.end(), follower->id) == support.end()) continue;
            auto* row = new QWidget(body);
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 0, 0, 0);
            auto* tick = new QCheckBox(row);
            tick->setObjectName(QStringLiteral("syncRow%1").arg(follower->id));
            // Set before the toggle handler is connected, so the initial state doesn't edit
            // chosen_.
            tick->setChecked(std::find(chosen_.begin(), chosen_.end(), follower->id) != chosen_.end());
            r->addWidget(tick);
            r->addWidget(page::plainLabel(follower->name(), row), 1);
            auto* volume = new QPushButton(row);
            volume->setObjectName(QStringLiteral("syncVolume%1").arg(follower->id));
            volume->setFlat(true);
            volume->setIcon(iconIcon(Icon::volume_up, t.textColor, m.smallIcon + 6));
            r->addWidget(volume);
            list->addWidget(row);
            rows_ << tick;
            const std::int64_t id = follower->id;
            // The two checks keep an id from being added twice or erased when absent. From {4},
            // ticking 7 gives {4, 7}, and unticking 4 then gives {7}.
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                const auto at = std::find(chosen_.begin(), chosen_.end(), id);
                if (on && at == chosen_.end()) chosen_.push_back(id);
                if (!on && at != chosen_.end()) chosen_.erase(at);
            });
            std::weak_ptr<MusicPlayer> held = follower;
            connect(volume, &QPushButton::clicked, this, [this, held] {
                if (const auto f = held.lock()) showVolumeBottomSheet(ctx_, {.owner = this, .player = f});
            });
        }
    list->addStretch(1);
}

void SyncPlayingItemsDialog::confirm() {
    std::weak_ptr<MusicPlayer> held = player_;
    // The action captures a weak handle and a copy of the choice, not the dialog, so it doesn't
    // need the dialog's members when it runs.
    closeThen([held, chosen = chosen_] {
        const auto p = held.lock();
        if (!p) return;
        p->syncedPlayers = chosen;
        p->sendCommand(COMM_AUDIO_SYNC(p->on, p->syncedPlayers));
    });
}

}  // namespace mahal
