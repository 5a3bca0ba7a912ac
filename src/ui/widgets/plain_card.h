#pragma once
// A card of the dialogs' background colour with the narrow dialogs' round
// corners, drawn behind what a small dialog or a part of one holds.
#include <QWidget>

namespace mahal {

class PlainCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace mahal
