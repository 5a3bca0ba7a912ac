/*
 * Shows a list of texts as three rows and lets the user turn it round without an end. Wheel, arrow
 * keys and clicks all end in turn(), which moves current_, repaints and emits currentChanged();
 * setCurrent() moves it without the signal. Both store an index that has been through wrapped(),
 * and painting sends the neighbouring rows through it too, so current_ stays a valid index while
 * the list has entries.
 */
#include "ui/widgets/choice_roller.h"

#include "ui/theme/theme_manager.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace mahal {

namespace {
using theme_metrics::m;
}

ChoiceRoller::ChoiceRoller(QStringList choices, int current, const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), choices_(std::move(choices)) {
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("choiceRoller"));
    current_ = wrapped(current);
}

// Maps an index from beyond either end back into the list. The remainder of a negative number is
// negative in C++, hence the added n: with 5 choices, -1 gives -1, then 4, the last entry. An
// empty list gives 0, which avoids dividing by zero.
int ChoiceRoller::wrapped(int index) const {
    const int n = int(choices_.size());
    if (n == 0) return 0;
    return ((index % n) + n) % n;
}

void ChoiceRoller::setCurrent(int index) {
    current_ = wrapped(index);
    update();
}

void ChoiceRoller::turn(int steps) {
    if (choices_.isEmpty() || steps == 0) return;
    current_ = wrapped(current_ + steps);
    update();
    Q_EMIT currentChanged(current_);
}

int ChoiceRoller::rowHeight() const { return qMin(m.wheelRow, qMax(1, height() / 3)); }

QSize ChoiceRoller::sizeHint() const {
    QFont f = font();
    f.setPixelSize(m.wheelValuePx);
    const QFontMetrics fm(f);
    int w = 0;
    for (const QString& c : choices_) w = qMax(w, fm.horizontalAdvance(c));
    return {w + 2 * m.gap, 3 * m.wheelRow};
}

QSize ChoiceRoller::minimumSizeHint() const { return {sizeHint().width(), 3 * 24}; }

void ChoiceRoller::paintEvent(QPaintEvent*) {
    if (choices_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int rowH = rowHeight();
    const double mid = height() / 2.0;
    if (hasFocus()) {
        p.setPen(QPen(theme_.textColor36, 1));
        p.drawRoundedRect(QRectF(2, mid - rowH / 2.0, width() - 4, rowH), m.barRadius, m.barRadius);
    }
    for (int i = -1; i <= 1; ++i) {
        QFont f = font();
        f.setPixelSize(i == 0 ? m.wheelValuePx : m.wheelOtherPx);
        f.setBold(i == 0);
        p.setFont(f);
        p.setPen(i == 0 ? theme_.wheelValue : theme_.captionColor);
        const QRectF row(0, mid + i * rowH - rowH / 2.0, width(), rowH);
        p.drawText(row, Qt::AlignCenter, choices_.at(wrapped(current_ + i)));
    }
}

void ChoiceRoller::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const double offset = e->position().y() - height() / 2.0;
    if (offset < -rowHeight() / 2.0) turn(-1);
    else if (offset > rowHeight() / 2.0) turn(1);
}

// Touchpads and fine wheels send parts of a notch, so the remainder is kept for the next event:
// 180 turns one row and leaves 60, and another 60 completes the second. The sign is flipped
// because a positive delta goes up the list.
void ChoiceRoller::wheelEvent(QWheelEvent* e) {
    wheelRest_ += e->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    turn(-notches);
    e->accept();
}

void ChoiceRoller::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Up) turn(-1);
    else if (e->key() == Qt::Key_Down) turn(1);
    else QWidget::keyPressEvent(e);
}

}  // namespace mahal
