#pragma once
// A running analog clock: a faint round face with the hour numbers 1 to 12,
// hour, minute and second hands and, under the centre, a 24-hour digital
// read-out (HH:mm:ss) in a colour of the caller's. It starts at the time it
// is given and runs on by the program's clock (mahal::Clock), so a test that
// moves the clock moves the hands; its timer only repaints.
//
//     auto* clock = new AnalogClock(parent);
//     clock->start(boardTime, QColor(0x21, 0x96, 0xf3));
#include <QColor>
#include <QDateTime>
#include <QWidget>

class QTimer;

namespace mahal {

class AnalogClock : public QWidget {
    Q_OBJECT
public:
    explicit AnalogClock(QWidget* parent = nullptr);

    // Shows time from now on, running; readout: the digital read-out's colour.
    void start(const QDateTime& time, const QColor& readout);
    // The time the clock shows now.
    QDateTime shown() const;
    // The digital read-out as shown ("HH:mm:ss").
    QString readoutText() const;
    QColor readoutColor() const { return readout_; }

    QSize sizeHint() const override { return {200, 200}; }
    QSize minimumSizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QDateTime start_;
    qint64 startedAtMs_ = 0;
    QColor readout_;
    QTimer* timer_;
};

}  // namespace mahal
