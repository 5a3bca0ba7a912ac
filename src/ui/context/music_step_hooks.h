#pragma once
// Where the screens of a music step meet those of the music player without
// naming each other: the step editor (opened by a player's tile while the
// building records a scene, and by a program's music and volume actions),
// and the player's volume sheet (opened by the music page, the region
// pop-up and the step editor). Each is in the shell's table (openers.h),
// put there by the screen that builds it; a call with nothing there opens
// nothing.

#include "model/scenarios/scenario_music.h"
#include "ui/context/openers.h"

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace mahal {

class Building;
class MusicPlayer;
struct ShellContext;
struct Volume;

struct MusicStepEditorCall {
    Building* building = nullptr;
    QWidget* owner = nullptr;
    std::shared_ptr<MusicPlayer> player{};  // the step's player
    ScenarioMusic step{};                   // what the editor starts from (a copy)
    bool volumeOnly = false;                // a volume action: only the volume part
    // Opened from a player's tile while the building records a scene: the
    // confirmed step also goes into the recording scenario.
    bool fromRecording = false;
    std::function<void(const ScenarioMusic&)> done{};  // the confirmed step
};
// Opens ctx's step editor; false when it has none.
bool openMusicStepEditor(const ShellContext& ctx, MusicStepEditorCall call);

struct VolumeSheetCall {
    QWidget* owner = nullptr;
    std::shared_ptr<MusicPlayer> player{};
    std::int64_t reg = -1;      // a region id: only that region's rows; -1 all
    bool scenarioMode = false;  // the rows' enabled checkboxes (a scene step)
    // The record the sheet works on, when not the player's own (a step's
    // copy); the caller keeps it alive while the sheet is open.
    Volume* volume = nullptr;
    std::function<void()> changed{};  // after each change the sheet makes
};
// Opens ctx's volume sheet; false when it has none.
bool showVolumeBottomSheet(const ShellContext& ctx, VolumeSheetCall call);

// The player's SD-card view with its play bar, for a step's folder chooser:
// the music page's card view, pointed at the player, put in ctx's table by
// the music page's screens; none there: null.
QWidget* makeCardFolderView(const ShellContext& ctx, const std::shared_ptr<MusicPlayer>& player, QWidget* parent);

}  // namespace mahal
