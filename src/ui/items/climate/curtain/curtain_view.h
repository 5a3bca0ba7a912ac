#pragma once
// The curtain's view, on its tile, in its main view and on its dialog's
// face, 10 pixels in from its edges: the picture of the frame the curtain
// shows. The horizontal door instead plays its own loop, closing and
// opening through its frames in five seconds, whatever its state (Qt's
// animation framework drives it): once when made and again on each redraw
// (a report), resting at its first frame between, so that an idle page
// draws nothing.
#include "ui/items/item_view_child.h"

class QVariantAnimation;

namespace mahal {

class Curtain;

class CurtainView : public ItemViewChild {
    Q_OBJECT
public:
    static constexpr int kLoopMs = 5000;

    explicit CurtainView(const std::shared_ptr<Curtain>& curtain, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;
    void refresh() override;
    // The picture of a frame name ("Curtain_V_3"), if there is one.
    static std::optional<ImagesList> framePicture(const QString& name);
    // The horizontal door's loop; null for the other kinds.
    QVariantAnimation* loop() const { return loop_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::weak_ptr<Curtain> curtain_;
    QVariantAnimation* loop_ = nullptr;
    int loopFrame_ = 1;
};

}  // namespace mahal
