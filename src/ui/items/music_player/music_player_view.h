#pragma once
// A music player's face, on its tile and in its main view: a box in the
// player's colour with, while the player plays, the program's own drawn
// animation of moving bars (assets/animations/playing.json), else the idle
// picture. Nothing else of the player's state shows here.
#include "ui/items/item_view_child.h"

#include <vector>

class QVariantAnimation;

namespace mahal {

class MusicPlayer;

// The bars of the playing animation, as its file describes them.
struct PlayingAnimation {
    struct Bar {
        double phase = 0, low = 0.2, high = 0.8;
    };
    int periodMs = 1200;
    std::vector<Bar> bars;
    double barWidth = 0.11, gap = 0.06, radius = 0.3;

    // The program's animation, read once from its resource.
    static const PlayingAnimation& standard();
    // Each bar's height (fraction of the box) at t in [0, 1) of a period.
    std::vector<double> heightsAt(double t) const;
};

class MusicPlayerView : public ItemViewChild {
    Q_OBJECT
public:
    explicit MusicPlayerView(const std::shared_ptr<MusicPlayer>& player, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;
    void refresh() override;

    bool animating() const;
    QVariantAnimation* animation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void follow();

    std::weak_ptr<MusicPlayer> player_;
    QVariantAnimation* animation_;
    double phase_ = 0;
};

}  // namespace mahal
