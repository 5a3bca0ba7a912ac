#pragma once
// A circular progress indicator: a rotating arc, animated only while shown.
#include <QColor>
#include <QTimer>
#include <QWidget>

namespace mahal {

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(int size, int stroke = 4, QColor color = Qt::white, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer timer_;
    int angle_ = 0;
    int stroke_;
    QColor color_;
};

}  // namespace mahal
