#pragma once
// One of the program's pictures drawn as large as fits the box, centred.
#include "ui/images/images_list.h"

#include <QWidget>

namespace mahal {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(ImagesList image, QWidget* parent = nullptr);
    void setImage(ImagesList image);
    ImagesList image() const { return image_; }
    QSize sizeHint() const override { return {100, 100}; }
    QSize minimumSizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ImagesList image_;
};

}  // namespace mahal
