#pragma once
// The face of the dimmer's and the tunable-white light's dialogs: the
// circular brightness slider with the light's picture inside it (a tap on
// the picture switches the light) and, for the dimmer, the slider's value
// under the picture.
#include <QWidget>

class QLabel;
class QPushButton;

namespace mahal {

class ArcSlider;
class ItemViewChild;

class LightFace : public QWidget {
    Q_OBJECT
public:
    LightFace(ItemViewChild* picture, bool withValue, double brightness, QWidget* parent = nullptr);

    ArcSlider* slider() const { return slider_; }
    QPushButton* pictureButton() const { return pictureButton_; }
    ItemViewChild* picture() const { return picture_; }
    QLabel* valueLabel() const { return value_; }
    // Redraws the picture and, unless the user holds it, puts the slider at
    // the brightness.
    void refresh(double brightness);

private:
    void showValue(double v);

    ArcSlider* slider_ = nullptr;
    QPushButton* pictureButton_ = nullptr;
    ItemViewChild* picture_ = nullptr;
    QLabel* value_ = nullptr;
};

// Halves away from zero, as the dialogs send values.
long long roundedValue(double v);

}  // namespace mahal
