#pragma once
// The fan's view, on its tile, in its main view and on its dialog's face:
// the fan picture, turning once a second while the fan runs. Each view
// keeps its own turning: it starts from angle 0 on the first redraw after
// the fan is reported running and stops where it is when it is reported
// off (other states change nothing).
#include "ui/items/item_view_child.h"

class QVariantAnimation;

namespace mahal {

class Fan;

class FanView : public ItemViewChild {
    Q_OBJECT
public:
    explicit FanView(const std::shared_ptr<Fan>& fan, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;
    void refresh() override;

    bool turning() const { return turning_; }
    double angle() const { return angle_; }
    QVariantAnimation* rotation() const { return rotation_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void follow();

    std::weak_ptr<Fan> fan_;
    QVariantAnimation* rotation_;  // one full turn a second
    bool turning_ = false;
    double angle_ = 0;
};

}  // namespace mahal
