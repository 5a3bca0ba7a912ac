#pragma once
// A player's volume sheet: Bass (0 to 15), Main (the master level on its
// logarithmic scale, positions 0 to 60) and Treble (0 to 15), and a row per
// speaker region of the player (the first output of each region; only the
// region asked for when one is), whose level sets every output of that
// region to its share of the output's cap. Each change sends the levels
// once; the master, bass and treble follow the record again every second.
//
// It works on the player's own record, or on the record given (a scene
// step's copy): then the step's levels are what is sent, and the player's
// own record stays what its board last reported. In a scene step the rows
// also carry the outputs' enabled ticks, which send nothing.
//
// It opens as a bottom sheet, on the window's foot. installVolumeSheet(ctx)
// makes showVolumeBottomSheet(ctx, ...) open it.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/context/music_step_hooks.h"

#include <QTimer>

#include <array>
#include <memory>

class QCheckBox;

namespace mahal {

class MusicPlayer;
class MusicSlider;
struct ShellContext;
struct Volume;

class MusicPlayerVolumeWidget : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    explicit MusicPlayerVolumeWidget(VolumeSheetCall call);

    // min(width, 600) × min(height, 520).
    static QSize sheetSize(QSize window);

    MusicSlider* bass() const { return bass_; }
    MusicSlider* main() const { return main_; }
    MusicSlider* treble() const { return treble_; }
    // The region rows' sliders and (in a scene step) ticks, in output order.
    QList<MusicSlider*> regionSliders() const { return regions_; }
    QList<QCheckBox*> regionTicks() const { return ticks_; }
    const std::array<double, 4>& channelValues() const { return channelValues_; }
    const QTimer& timer() const { return timer_; }
    // The second's re-read of master, bass and treble.
    void tick();

private:
    Volume& record() const;
    void send();
    void regionMoved(std::int64_t regionId, std::int64_t channel, double value);

    VolumeSheetCall call_;
    std::shared_ptr<MusicPlayer> player_;
    MusicSlider* bass_ = nullptr;
    MusicSlider* main_ = nullptr;
    MusicSlider* treble_ = nullptr;
    QList<MusicSlider*> regions_;
    QList<QCheckBox*> ticks_;
    std::array<double, 4> channelValues_{};
    QTimer timer_;
};

void installVolumeSheet(ShellContext& ctx);

}  // namespace mahal
