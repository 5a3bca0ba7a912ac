#pragma once
// The bar that shows what a music player plays: its picture and the name
// of what plays (fading out at its end when too long), which open the
// now-playing dialog (the picture, the name and the controls flying into
// it and back), then previous, play/pause and next. Left to right in every
// language. The controls are
// left out for Bluetooth (source 3) and a live stream (source 6), and
// disabled while the player follows another player; the song area is
// disabled while the building records a scenario. The bar keeps nothing of
// its own: it draws the player as it is (refresh()) and sends commands.
//
//     auto* bar = new MusicPlayBarWidget(ctx, narrow, player, parent);
#include <QWidget>

#include <memory>

class QPushButton;

namespace mahal {

class FadeLabel;
class ControllerRegistry;
class MusicPlayer;
struct ShellContext;

class MusicPlayBarWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSide = 35;
    static constexpr int kControlWidth = 50;

    // A page controller must be registered in the shell's registry
    // (ctx.controllers): the now-playing controller is initialised with it
    // when it has not been yet.
    MusicPlayBarWidget(ShellContext& ctx, bool narrowLayout, std::shared_ptr<MusicPlayer> player,
                       QWidget* parent = nullptr);

    // Draws the player's state again.
    void refresh();
    // Opens the now-playing dialog (the song area's press).
    void openNowPlaying();

    QPushButton* songArea() const { return songArea_; }
    FadeLabel* title() const { return title_; }
    QPushButton* previous() const { return prev_; }
    QPushButton* playPause() const { return play_; }
    QPushButton* next() const { return next_; }
    bool narrow() const { return narrow_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void control(int which);

    ShellContext& ctx_;
    ControllerRegistry& registry_;
    bool narrow_;
    std::weak_ptr<MusicPlayer> player_;
    QPushButton* songArea_ = nullptr;
    QWidget* picture_ = nullptr;
    FadeLabel* title_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* next_ = nullptr;
    QString shownPictureKey_;
};

}  // namespace mahal
