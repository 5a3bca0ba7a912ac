#pragma once
// Live announcements over a building's music players: the live switch
// (only for a player on the local network), the player, its master level
// and sound settings, the record button with the time recorded, and, for a
// stopped recording, save on the player's card, play on the player and play
// here, with the card transfer's progress. The dialog owns its controller
// (services/music/microphone_streaming_controller.h) and closes it when it
// closes: the stream stops on the player that streams, and the recorder,
// the local player, the socket, the keep-awake lock and the recording file
// are released.
#include "ui/dialogs/base_dialog_structure.h"

#include "services/music/microphone_streaming_controller.h"

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QSlider;

namespace mahal {

class AccountClient;
class Building;
class BusyIndicator;
struct ShellContext;
class UserMessages;

// The flow menu's announcement entry opens the dialog for the building; its
// recordings go up with the context's login state.
void installAnnouncementScreens(ShellContext& ctx);
void openMicrophoneStreaming(ShellContext& ctx, const AccountClient& account, Building& building, QWidget* owner);

class MicrophoneStreamingDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    MicrophoneStreamingDialog(ShellContext& ctx, const AccountClient& account, Building& building);
    ~MicrophoneStreamingDialog() override;

    // min(width, 400) × min(height, 800).
    static QSize dialogSize(QSize window);

    MicrophoneStreamingController& controller() const { return *controller_; }
    QWidget* liveSwitch() const { return liveBox_; }
    QPushButton* liveOnButton() const { return liveOn_; }
    QPushButton* liveOffButton() const { return liveOff_; }
    QComboBox* playerBox() const { return players_; }
    QSlider* volumeSlider() const { return volume_; }
    QPushButton* equalizerButton() const { return equalizer_; }
    QPushButton* recordButton() const { return record_; }
    QLabel* timeLabel() const { return time_; }
    QLabel* noMicrophoneLabel() const { return noMicrophone_; }
    QWidget* actions() const { return actions_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* playOnDeviceButton() const { return onDevice_; }
    QPushButton* playButton() const { return play_; }
    BusyIndicator* uploading() const { return busy_; }
    QProgressBar* sdProgressBar() const { return progress_; }

private:
    void redraw();
    void startSave();
    void saveAs(bool replace, const QString& name);
    void sayFailure(AnnouncementFailure what);

    ShellContext& ctx_;
    std::unique_ptr<MicrophoneStreamingController> controller_;
    QWidget* liveBox_ = nullptr;
    QPushButton* liveOn_ = nullptr;
    QPushButton* liveOff_ = nullptr;
    QComboBox* players_ = nullptr;
    QSlider* volume_ = nullptr;
    std::int64_t volumeShows_ = 0;  // the player whose level the slider shows
    QPushButton* equalizer_ = nullptr;
    QPushButton* record_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* noMicrophone_ = nullptr;
    QWidget* actions_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* onDevice_ = nullptr;
    QPushButton* play_ = nullptr;
    QLabel* playIcon_ = nullptr;
    QLabel* saveIcon_ = nullptr;
    BusyIndicator* busy_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool redrawing_ = false;
};

}  // namespace mahal
