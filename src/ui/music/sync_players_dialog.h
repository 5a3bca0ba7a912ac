#pragma once
// The followers of one player in synchronised play: a row per player of
// the building that its board says can follow it (a tick and the player's
// name, and its volume sheet), and "Ok", which sends the choice. Ticking
// changes the player's own list of followers at once, until its next full
// report; closing without "Ok" sends nothing.
#include "ui/dialogs/base_dialog_structure.h"

#include <memory>

class QCheckBox;

namespace mahal {

class MusicPlayer;

class SyncPlayingItemsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit SyncPlayingItemsDialog(std::shared_ptr<MusicPlayer> player);

    QList<QCheckBox*> rows() const { return rows_; }
    QPushButton* okButton() const { return ok_; }

private:
    void confirm();

    std::weak_ptr<MusicPlayer> player_;
    QList<QCheckBox*> rows_;
    QPushButton* ok_ = nullptr;
};

}  // namespace mahal
