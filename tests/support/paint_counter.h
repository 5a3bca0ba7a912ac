#pragma once
// A widget that counts its paints and fills itself with one colour, for
// tests of what gets painted and when.
#include <QColor>
#include <QPainter>
#include <QWidget>

namespace mahal::test {

class PaintCounter : public QWidget {
public:
    explicit PaintCounter(QWidget* parent = nullptr, QColor fill = Qt::gray) : QWidget(parent), fill_(fill) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), fill_);
    }

private:
    QColor fill_;
};

}  // namespace mahal::test
