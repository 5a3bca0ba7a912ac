/*
 * Draws an analogue clock face with a digital read-out that runs on from a given moment. start()
 * stores that moment beside the Clock::nowMs() reading taken then, shown() adds the milliseconds
 * elapsed since, and paintEvent() draws the result. The timer only asks for repaints, so a late
 * tick delays the picture without putting the time itself out.
 */
#include "ui/widgets/analog_clock.h"

#include "core/clock.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace mahal {

namespace {
// The hand's end for a fraction of a turn from twelve o'clock.
QPointF clockHandEnd(double turn, double length) {
    // Widget y grows downwards, hence the minus on the cosine: a turn of 0.25 ends at (length, 0),
    // three o'clock.
    const double a = turn * 2 * M_PI;
    return {std::sin(a) * length, -std::cos(a) * length};
}
}  // namespace

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("analogClock"));
    // A clock reads the same in every language.
    setLayoutDirection(Qt::LeftToRight);
    // Four repaints a second keep a change of second from showing more than about 250 ms late.
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    start(Clock::now(), Qt::white);
}

void AnalogClock::start(const QDateTime& time, const QColor& readout) {
    start_ = time;
    startedAtMs_ = Clock::nowMs();
    readout_ = readout;
    timer_->start();
    update();
}

// A reading below startedAtMs_ counts as no time elapsed, so the result is never earlier than
// start_.
QDateTime AnalogClock::shown() const { return start_.addMSecs(std::max<qint64>(0, Clock::nowMs() - startedAtMs_)); }

QString AnalogClock::readoutText() const { return shown().time().toString(QStringLiteral("HH:mm:ss")); }

void AnalogClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double r = side / 2.0 - 2;
    // With the origin at the centre, clockHandEnd() results serve directly as drawing coordinates.
    p.translate(width() / 2.0, height() / 2.0);

    // The face: black at 12 % opacity.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 31));
    p.drawEllipse(QPointF(0, 0), r, r);

    // The hour numbers, white, in Latin digits.
    QFont f = font();
    f.setPixelSize(std::max(8, int(r * 0.16)));
    p.setFont(f);
    p.setPen(Qt::white);
    for (int h = 1; h <= 12; ++h) {
        const QPointF c = clockHandEnd(h / 12.0, r * 0.8);
        const QRectF box(c.x() - r * 0.15, c.y() - r * 0.12, r * 0.3, r * 0.24);
        p.drawText(box, Qt::AlignCenter, QString::number(h));
    }

    // The 24-hour read-out under the centre.
    const QDateTime now = shown();
    QFont rf = font();
    rf.setPixelSize(std::max(8, int(r * 0.17)));
    rf.setBold(true);
    p.setFont(rf);
    p.setPen(readout_);
    p.drawText(QRectF(-r * 0.6, r * 0.22, r * 1.2, r * 0.3), Qt::AlignCenter, readoutText());

    const QTime t = now.time();
    const double seconds = t.second();
    const double minutes = t.minute() + seconds / 60.0;
    // Each hand takes in the smaller unit's fraction and so creeps between marks: 15:30:00 gives
    // 3.5 hours, halfway from 3 to 4.
    const double hours = (t.hour() % 12) + minutes / 60.0;
    auto hand = [&p](double turn, double length, double width) {
        p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), clockHandEnd(turn, length));
    };
    hand(hours / 12.0, r * 0.45, std::max(2.0, r * 0.05));
    hand(minutes / 60.0, r * 0.65, std::max(1.5, r * 0.035));
    hand(seconds / 60.0, r * 0.72, 1.0);
    // Drawn last, the hub covers the point where the hands meet.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), r * 0.04, r * 0.04);
}

}  // namespace mahal
