#pragma once
// The face of the climate and actuator dialogs: the family's view in a
// 250 × 250 box (smaller when the dialog is), centred, as a flat button.
// Without a tap action the press does nothing.
#include "ui/items/item_view_child.h"

#include <functional>

class QPushButton;

namespace mahal {

class ClimateFace : public QWidget {
    Q_OBJECT
public:
    ClimateFace(ItemViewChild* view, std::function<void()> onTap, QWidget* parent = nullptr);
    ItemViewChild* view() const { return view_; }
    QPushButton* button() const { return button_; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ItemViewChild* view_;
    QPushButton* button_;
};

// An image that rotates about its centre, for views that turn a picture.
QPixmap turnedPixmap(ImagesList image, int side, double degrees);

}  // namespace mahal
