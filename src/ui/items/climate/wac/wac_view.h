#pragma once
// The water air cooler's view: the background shows whether the pump runs,
// and the fan over it turns while the cooler runs, once a second at high
// speed and once in two seconds at low speed; off, it stops where it is.
#include "ui/items/item_view_child.h"

class QVariantAnimation;

namespace mahal {

class Wac;

class WacView : public ItemViewChild {
    Q_OBJECT
public:
    explicit WacView(const std::shared_ptr<Wac>& wac, QWidget* parent = nullptr);
    std::optional<ImagesList> picture() const override;  // the background
    void refresh() override;
    QVariantAnimation* rotation() const { return rotation_; }
    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void follow();

    std::weak_ptr<Wac> wac_;
    QVariantAnimation* rotation_;
    double angle_ = 0;
};

}  // namespace mahal
