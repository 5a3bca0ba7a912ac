/*
 * Lets the user pick one of a run of evenly spaced numbers by dragging, clicking, rolling or keys.
 * index_ is the chosen position and shown_ the position drawn at the middle, which takes fractions
 * during a drag and settles on index_ afterwards. User input goes through choose(), which clamps
 * and emits valueChanged() on a real change; setValue() sets both positions and emits nothing.
 * Painting and pointer handling share rowHeight(), so a drag follows the drawn rows.
 */
#include "ui/widgets/number_wheel.h"

#include "ui/theme/theme_manager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kWheelPage = 5;
constexpr int kDragSlop = 4;
int wheelLookRowHeight(const NumberWheel::Look& look) { return look.rowHeight > 0 ? look.rowHeight : m.wheelRow; }
}  // namespace

NumberWheel::NumberWheel(int from, int to, int step, const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), from_(from), step_(qMax(1, step)) {
    // Counts the steps that fit: 0 to 10 by 3 gives 10 / 3 + 1 = 4 values, 0, 3, 6 and 9. A
    // reversed range keeps a single value, so the wheel is never empty.
    count_ = to < from ? 1 : (to - from) / step_ + 1;
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QList<int> NumberWheel::values() const {
    QList<int> out;
    out.reserve(count_);
    for (int i = 0; i < count_; ++i) out << valueAt(i);
    return out;
}

int NumberWheel::nearestIndex(int v) const {
    // Works in 64 bits so that v - from_ cannot overflow. With from_ 0 and step_ 5, 12 is 2.4
    // steps and goes to index 2, 13 is 2.6 and goes to 3; values outside the range go to the
    // nearest end.
    const double k = double(qint64(v) - from_) / step_;
    return int(qBound(qint64(0), qint64(std::floor(k + 0.5)), qint64(count_ - 1)));
}

void NumberWheel::setValue(int v) {
    index_ = nearestIndex(v);
    shown_ = index_;
    update();
}

int NumberWheel::rowHeight() const {
    const int row = look_ ? wheelLookRowHeight(*look_) : m.wheelRow;
    // At least 1, since the mouse handlers divide by it.
    return qMax(1, qMin(row, height() / kRows));
}

QSize NumberWheel::sizeHint() const {
    if (look_) return {look_->width > 0 ? look_->width : m.wheelWidth, kRows * wheelLookRowHeight(*look_)};
    return {m.wheelWidth, kRows * m.wheelRow};
}
QSize NumberWheel::minimumSizeHint() const {
    if (look_) return {40, kRows * wheelLookRowHeight(*look_)};
    return {40, kRows * (m.wheelOtherPx + 8)};
}

void NumberWheel::setLook(const Look& look) {
    look_ = look;
    updateGeometry();
    update();
}

void NumberWheel::choose(int index) {
    index = qBound(0, index, count_ - 1);
    // During a drag mouseMoveEvent() has just set the fractional place, which must not be rounded
    // off here.
    if (!dragging_) shown_ = index;
    if (index == index_) {
        update();
        return;
    }
    index_ = index;
    update();
    Q_EMIT valueChanged(value());
}

void NumberWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setLayoutDirection(Qt::LeftToRight);  // "-3", not "3-", in every language
    const int rowH = rowHeight();
    const double mid = height() / 2.0;
    if (hasFocus()) {
        QColor ring = theme_.textColor36;
        p.setPen(QPen(ring, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, mid - rowH / 2.0, width() - 4, rowH), m.barRadius, m.barRadius);
    }
    const int centre = int(std::floor(shown_ + 0.5));
    // A wheel of its own look shows its three rows and nothing beyond.
    if (look_) p.setClipRect(QRectF(0, mid - kRows * rowH / 2.0, width(), kRows * rowH));
    for (int i = centre - 2; i <= centre + 2; ++i) {
        if (i < 0 || i >= count_) continue;
        // With shown_ at 2.3, row 2 sits 0.3 of a row above the middle and row 3 sits 0.7 below
        // it.
        const double y = mid + (i - shown_) * rowH;
        const QRectF row(0, y - rowH / 2.0, width(), rowH);
        if (row.bottom() < 0 || row.top() > height()) continue;
        const bool chosen = i == centre;
        if (look_) {
            QFont f = look_->font;
            // Smaller where the wheel is narrower than its number.
            const int w = QFontMetrics(f).horizontalAdvance(QString::number(valueAt(i)));
            if (w > width() - 4 && w > 0) f.setPixelSize(qMax(8, f.pixelSize() * (width() - 4) / w));
            p.setFont(f);
            p.setPen(chosen ? look_->chosen : theme_.textColor);
            p.drawText(row, Qt::AlignCenter, QString::number(valueAt(i)));
            continue;
        }
        QFont f = font();
        f.setPixelSize(qMin(chosen ? m.wheelValuePx : m.wheelOtherPx, qMax(8, rowH - 6)));
        f.setBold(chosen);
        p.setFont(f);
        p.setPen(chosen ? theme_.wheelValue : theme_.textColor);
        p.drawText(row, Qt::AlignCenter, QString::number(valueAt(i)));
    }
}

void NumberWheel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    dragging_ = true;
    moved_ = false;
    pressY_ = e->position().y();
    pressShown_ = shown_;
    e->accept();
}

void NumberWheel::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return QWidget::mouseMoveEvent(e);
    const double dy = pressY_ - e->position().y();  // upwards brings the next values
    // A press that wanders less than 4 pixels stays a click; once past that, moved_ holds even if
    // the pointer comes back.
    if (!moved_ && std::abs(dy) < kDragSlop) return;
    moved_ = true;
    // With rows of 40 pixels, 60 pixels upwards from position 2 gives 3.5, which picks index 4.
    shown_ = qBound(0.0, pressShown_ + dy / rowHeight(), double(count_ - 1));
    choose(int(std::floor(shown_ + 0.5)));
    e->accept();
}

void NumberWheel::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    // Cleared before choose(), which may then move shown_ too.
    dragging_ = false;
    if (moved_) {
        choose(int(std::floor(shown_ + 0.5)));
    } else {
        // A click on the row above or below turns the wheel to it.
        const double off = (e->position().y() - height() / 2.0) / rowHeight();
        if (off <= -0.5)
            choose(index_ - 1);
        else if (off >= 0.5)
            choose(index_ + 1);
    }
    shown_ = index_;
    update();
    e->accept();
}

void NumberWheel::wheelEvent(QWheelEvent* e) {
    wheelRest_ += e->angleDelta().y();
    // 120 units are one notch. Small deltas add up in wheelRest_: three of 50 make 150, which is
    // one notch with 30 left for the next event.
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0) choose(index_ - notches);  // rolled away from the user: the previous values
    e->accept();
}

void NumberWheel::keyPressEvent(QKeyEvent* e) {
    // choose() clamps, so a key may ask for a place beyond either end. A page is 5 positions, not
    // 5 units: with step_ 10 it moves the value by 50.
    switch (e->key()) {
    case Qt::Key_Up: choose(index_ - 1); break;
    case Qt::Key_Down: choose(index_ + 1); break;
    case Qt::Key_PageUp: choose(index_ - kWheelPage); break;
    case Qt::Key_PageDown: choose(index_ + kWheelPage); break;
    case Qt::Key_Home: choose(0); break;
    case Qt::Key_End: choose(count_ - 1); break;
    default: return QWidget::keyPressEvent(e);
    }
    e->accept();
}

}  // namespace mahal
