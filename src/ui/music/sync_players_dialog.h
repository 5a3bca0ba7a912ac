#pragma once
// The followers of one player in synchronised play: a row per player of
// the building that its board says can follow it (a tick and the player's
// name, and its volume sheet), and "Ok", which sends the choice. The ticks
// edit a copy of the player's list of followers: "Ok" puts the copy in the
// player's list (until its next full report) and sends it; closing without
// "Ok" sends nothing and leaves the player's list as it was.
#include "ui/dialogs/base_dialog_structure.h"

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;

namespace mahal {

class MusicPlayer;
struct ShellContext;

class SyncPlayingItemsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // A follower's volume button opens its sheet in ctx.
    SyncPlayingItemsDialog(ShellContext& ctx, std::shared_ptr<MusicPlayer> player);

    QList<QCheckBox*> rows() const { return rows_; }
    QPushButton* okButton() const { return ok_; }

private:
    void confirm();

    ShellContext& ctx_;
    std::weak_ptr<MusicPlayer> player_;
    std::vector<std::int64_t> chosen_;
    QList<QCheckBox*> rows_;
    QPushButton* ok_ = nullptr;
};

}  // namespace mahal
