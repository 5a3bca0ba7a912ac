/*
 * Keeps three program-wide std::function slots that one screen fills and another calls. A setter
 * replaces whatever its slot held. The callers test the slot first, since calling an empty
 * std::function throws: the two openers then show a message and return false, while the view maker
 * returns null without a message.
 */
#include "ui/scenarios/music_step_hooks.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_dashboard.h"
#include "services/user_messages.h"

namespace mahal {
namespace {

// The static inside the function is built on first use, so a setter may run even during another
// file's static initialisation.
MusicStepEditorOpener& stepEditor() {
    static MusicStepEditorOpener opener;
    return opener;
}

VolumeSheetOpener& volumeSheet() {
    static VolumeSheetOpener opener;
    return opener;
}

CardFolderViewMaker& cardFolderView() {
    static CardFolderViewMaker maker;
    return maker;
}

void notThere(UserMessages& messages) {
    messages.display(QString(), AppLocalizations::current().text(texts::notAvailableYet));
}

}  // namespace

void setMusicStepEditorOpener(MusicStepEditorOpener opener) { stepEditor() = std::move(opener); }

bool openMusicStepEditor(UserMessages& messages, MusicStepEditorCall call) {
    if (!stepEditor()) {
        notThere(messages);
        return false;
    }
    stepEditor()(std::move(call));
    return true;
}

void setVolumeSheetOpener(VolumeSheetOpener opener) { volumeSheet() = std::move(opener); }

bool showVolumeBottomSheet(UserMessages& messages, VolumeSheetCall call) {
    if (!volumeSheet()) {
        notThere(messages);
        return false;
    }
    volumeSheet()(std::move(call));
    return true;
}

void setCardFolderViewMaker(CardFolderViewMaker maker) { cardFolderView() = std::move(maker); }

QWidget* makeCardFolderView(const std::shared_ptr<MusicPlayer>& player, QWidget* parent) {
    return cardFolderView() ? cardFolderView()(player, parent) : nullptr;
}

}  // namespace mahal
