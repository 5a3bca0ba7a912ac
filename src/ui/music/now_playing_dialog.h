#pragma once
// The large view of the page's player: its cover and what plays, for a song
// of the online library its artist, categories and the download, like and
// add-to-playlist buttons; whether it follows another player and the way to
// the synchronised-play settings; the seek bar, the transport row and the
// master volume. Laid out left to right in every language: the top part
// over the lower one in portrait, beside it in landscape.
//
// Its state is the now-playing controller's (music_controllers.h); the
// dialog draws it again when that or the page controller's player changes,
// and only the seek bar when nothing but the position did. While the dialog
// is open the controller asks the playing player for its progress each
// second.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/music/music_controllers.h"

#include <QPointer>

#include <memory>

class QBoxLayout;
class QLabel;

namespace mahal {

class ControllerRegistry;
class MusicPlayer;
class MusicSlider;
struct ShellContext;

class MusicPlayingDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // The page controller must be registered in the shell's registry
    // (ctx.controllers).
    explicit MusicPlayingDialog(ShellContext& ctx);
    ~MusicPlayingDialog() override;

    // min(width, 1000) × min(height, 800).
    static QSize dialogSize(QSize window);

    MusicSlider* seekBar() const { return seek_; }
    MusicSlider* volumeSlider() const { return volume_; }
    MusicPlayingDialogController* controller() const { return controller_.data(); }
    int builds() const { return builds_; }

    // Draws the player's state again (only the seek bar when only the
    // position changed).
    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    QString shapeKey() const;
    QWidget* topPart(MusicPlayer& p);
    QWidget* lowerPart(MusicPlayer& p);
    QWidget* settingButton(MusicPlayer& p, QWidget* parent);
    void nextMode(MusicPlayer& p);
    void download(MusicPlayer& p);
    void closed();

    ShellContext& ctx_;
    ControllerRegistry& registry_;
    // Both live in the window's registry, which may go before its dialogs.
    QPointer<MusicPlayingDialogController> controller_;
    QPointer<MusicPlayerPageController> page_;
    QWidget* body_ = nullptr;
    MusicSlider* seek_ = nullptr;
    MusicSlider* volume_ = nullptr;
    QString builtKey_;
    bool landscape_ = false;
    bool pending_ = false;
    int builds_ = 0;
};

}  // namespace mahal
