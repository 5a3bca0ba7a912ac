#pragma once
// Where the screens of a music step meet those of the music player without
// naming each other: the step editor (opened by a player's tile while the
// building records a scene, and by a program's music and volume actions),
// and the player's volume sheet (opened by the music page, the region
// pop-up and the step editor). Each is installed once by the screen that
// builds it; a call with nothing installed opens nothing and says so
// through the messages it is handed.

#include "model/scenarios/scenario_music.h"

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace mahal {

class Building;
class MusicPlayer;
class UserMessages;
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
using MusicStepEditorOpener = std::function<void(MusicStepEditorCall)>;
void setMusicStepEditorOpener(MusicStepEditorOpener opener);
// False (and the not-available message) when none is installed.
bool openMusicStepEditor(UserMessages& messages, MusicStepEditorCall call);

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
using VolumeSheetOpener = std::function<void(VolumeSheetCall)>;
void setVolumeSheetOpener(VolumeSheetOpener opener);
bool showVolumeBottomSheet(UserMessages& messages, VolumeSheetCall call);

// The player's SD-card view with its play bar, for a step's folder chooser:
// the music page's card view, pointed at the player. Installed by the
// music page's screens; none installed: null.
using CardFolderViewMaker = std::function<QWidget*(const std::shared_ptr<MusicPlayer>& player, QWidget* parent)>;
void setCardFolderViewMaker(CardFolderViewMaker maker);
QWidget* makeCardFolderView(const std::shared_ptr<MusicPlayer>& player, QWidget* parent);

}  // namespace mahal
