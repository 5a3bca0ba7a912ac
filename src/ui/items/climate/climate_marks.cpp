/*
 * Draws the sun and snowflake with plain painter calls, runs the fan's rotation, and works out the
 * tile split the marks are placed in. A view calls follow() at a redraw to start or hold the
 * rotation; the animation then asks the owning widget for repaints, and each repaint reads angle()
 * to draw the fan at its present turn. The drawing helpers change no state of the fan.
 */
#include "ui/items/climate/climate_marks.h"

#include "ui/items/climate/climate_face.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace mahal {

// All measures are shares of the shorter side, so the mark stays round in an oblong box. At a side
// of 100 the disc has radius 22 and the rays run from 32 to 45; their round caps add 3.5, which
// stays inside the half side of 50.
void drawSunMark(QPainter& p, const QRectF& box, const QColor& color) {
    const double side = qMin(box.width(), box.height());
    const QPointF c = box.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, side * 0.22, side * 0.22);
    QPen ray(color, qMax(1.0, side * 0.07), Qt::SolidLine, Qt::RoundCap);
    p.setPen(ray);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(c.x() + std::cos(a) * side * 0.32, c.y() + std::sin(a) * side * 0.32),
                   QPointF(c.x() + std::cos(a) * side * 0.45, c.y() + std::sin(a) * side * 0.45));
    }
    p.restore();
}

void drawSnowflakeMark(QPainter& p, const QRectF& box, const QColor& color) {
    const double side = qMin(box.width(), box.height());
    const QPointF c = box.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, qMax(1.0, side * 0.06), Qt::SolidLine, Qt::RoundCap));
    const double r = side * 0.45, b = side * 0.15;
    for (int i = 0; i < 6; ++i) {
        // The quarter turn back makes the first arm point straight up, as y grows downwards.
        const double a = i * M_PI / 3 - M_PI / 2;
        const QPointF tip(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r);
        p.drawLine(c, tip);
        // The two twigs leave at 60% of the arm. At a side of 100 that is 27 from the centre, and
        // twigs of 15 at 45 degrees reach about 38 along the arm, short of its tip at 45.
        const QPointF mid(c.x() + std::cos(a) * r * 0.6, c.y() + std::sin(a) * r * 0.6);
        for (double s : {-1.0, 1.0}) {
            const double ba = a + s * M_PI / 4;
            p.drawLine(mid, QPointF(mid.x() + std::cos(ba) * b, mid.y() + std::sin(ba) * b));
        }
    }
    p.restore();
}

// The owner is the animation's parent and deletes it. The finished handler keeps the fan's own
// address, so the fan must stay where it was built for as long as its owner can run the animation.
// An owner that is no widget gets neither repaints nor the return to upright.
TurningFan::TurningFan(QObject* owner) : rotation_(new QVariantAnimation(owner)) {
    rotation_->setStartValue(0.0);
    rotation_->setEndValue(360.0);
    rotation_->setDuration(1000);
    rotation_->setLoopCount(kSpinTurns);
    if (auto* w = qobject_cast<QWidget*>(owner)) {
        QObject::connect(rotation_, &QVariantAnimation::valueChanged, w, [w] { w->update(); });
        // The spell over, the fan rests upright.
        QObject::connect(rotation_, &QVariantAnimation::finished, w, [this, w] {
            rotation_->setCurrentTime(0);
            w->update();
        });
    }
}

void TurningFan::follow(bool running) {
    if (running && !running_) {
        // A fan that was halted is only paused; stopping it first makes start() begin at 0 instead
        // of going on from the held angle.
        rotation_->stop();
        rotation_->start();
        running_ = true;
    } else if (running && rotation_->state() != QAbstractAnimation::Running) {
        // A report of a running fan: another spell.
        rotation_->start();
    } else if (!running && running_) {
        // Pausing keeps the current value, so angle() goes on giving the place where the fan
        // halted.
        rotation_->pause();
        running_ = false;
    }
}

double TurningFan::angle() const { return rotation_->currentValue().toDouble(); }

// A view of 200 × 120 gives a side of 120, a square from x = 40 and a column of 30. Left to right,
// the marks take x 40 to 69 and the readout 70 to 159; right to left, the readout takes 40 to 129
// and the marks 130 to 159. The + 1 is there because QRect::right() is the last pixel inside, not
// the edge after it.
ClimateTileSplit climateTileSplit(const QWidget& view) {
    ClimateTileSplit s;
    s.side = qMin(view.width(), view.height());
    s.square = QRect((view.width() - s.side) / 2, (view.height() - s.side) / 2, s.side, s.side);
    s.column = s.side / 4;
    const bool rtl = view.layoutDirection() == Qt::RightToLeft;
    s.marks = QRect(rtl ? s.square.right() - s.column + 1 : s.square.left(), s.square.top(), s.column, s.side);
    s.readout = QRect(rtl ? s.square.left() : s.square.left() + s.column, s.square.top(), s.side - s.column, s.side);
    return s;
}

void drawInMarkColumn(QPainter& p, const ClimateTileSplit& split, const QPixmap& pm, double share) {
    const QSizeF drawn = pm.deviceIndependentSize();
    // QRect::center() rounds down: a column from 40 to 69 gives 54, and the 1 added brings it to
    // the true middle, 55.
    p.drawPixmap(QPointF(split.marks.center().x() + 1 - drawn.width() / 2,
                         split.marks.top() + split.side * share - drawn.height() / 2),
                 pm);
}

void drawTurningFanMark(QPainter& p, const ClimateTileSplit& split, const TurningFan& fan) {
    drawInMarkColumn(p, split, turnedPixmap(ImagesList::AirConditionerFan, split.column, fan.angle()), 0.75);
}

}  // namespace mahal
