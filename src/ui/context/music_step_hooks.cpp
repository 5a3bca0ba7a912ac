/*
 * Finds the wanted entry in ctx.openers and calls it only when it is filled, since calling an
 * empty std::function throws std::bad_function_call.
 */
#include "ui/context/music_step_hooks.h"

#include "core/log/categories.h"
#include "ui/context/shell_context.h"

namespace mahal {

bool openMusicStepEditor(const ShellContext& ctx, MusicStepEditorCall call) {
    const auto& open = ctx.openers.musicStepEditor;
    if (!open) {
        qCInfo(lcUiScenarios) << "no music step editor in this shell";
        return false;
    }
    // The call is moved on with its step copy and its callback, so nothing may read it after this
    // line.
    open(std::move(call));
    return true;
}

bool showVolumeBottomSheet(const ShellContext& ctx, VolumeSheetCall call) {
    const auto& open = ctx.openers.volumeSheet;
    if (!open) {
        qCInfo(lcUiScenarios) << "no volume sheet in this shell";
        return false;
    }
    open(std::move(call));
    return true;
}

QWidget* makeCardFolderView(const ShellContext& ctx, const std::shared_ptr<MusicPlayer>& player, QWidget* parent) {
    return ctx.openers.cardFolderView ? ctx.openers.cardFolderView(player, parent) : nullptr;
}

}  // namespace mahal
