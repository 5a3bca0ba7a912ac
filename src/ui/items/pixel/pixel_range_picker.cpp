/*
 * Lets the user choose the two ends of a pixel range with a two-thumb slider and with plus and
 * minus buttons beside it. In the slider, mouse and keys both end in moveThumb, which snaps the
 * value, keeps the thumbs in order and emits moved only on a change. The dialog keeps its own
 * start and end, fed by that signal and by its buttons, and redraw writes them to the labels and
 * back to the slider. setRange emits nothing, so that round trip ends there.
 */
#include "ui/items/pixel/pixel_range_picker.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_pixel_editor.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using theme_metrics::m;
using l10n_short::say;

constexpr int kRangePageStep = 10;     // divisions a Page Up or Page Down moves
constexpr int kRangeNumberPt = 16;
constexpr int kRangeDialogWidth = 600, kRangeDialogHeight = 170;

}  // namespace

// ---- the slider ----

PixelRangeSlider::PixelRangeSlider(double lower, double upper, int divisions, double start, double end,
                                   QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(qMax(lower, upper)), divisions_(divisions), start_(start), end_(end) {
    // An upper bound below the lower one has been raised to it, so the span is never negative and
    // qBound gets ordered bounds. The start and end are stored as given, even outside the bounds.
    setObjectName(QStringLiteral("pixelRangeSlider"));
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PixelRangeSlider::setRange(double start, double end) {
    start_ = start;
    end_ = end;
    update();
}

void PixelRangeSlider::setActiveThumb(Thumb t) {
    active_ = t;
    update();
}

QSize PixelRangeSlider::sizeHint() const { return {240, m.sliderHeight}; }
QSize PixelRangeSlider::minimumSizeHint() const { return {6 * m.sliderThumb, m.sliderHeight}; }

// The inset of a thumb's radius and a little more, the same on both sides, lets a thumb at a bound
// be drawn whole.
double PixelRangeSlider::trackLeft() const { return m.sliderThumb + m.tight; }
double PixelRangeSlider::trackRight() const { return width() - trackLeft(); }

// Zero means there is no grid: no divisions were asked for, or both bounds are equal. Callers must
// test for it before dividing.
double PixelRangeSlider::step() const { return divisions_ > 0 ? (upper_ - lower_) / divisions_ : 0.0; }

// The grid starts at the lower bound, not at zero. With bounds 1 and 10 and 9 divisions the step
// is 1, and 4.6 gives 1 + round(3.6) = 5. The final qMin keeps a floating-point excess from
// passing the upper bound.
double PixelRangeSlider::snap(double v) const {
    v = qBound(lower_, v, upper_);
    const double s = step();
    if (s <= 0) return v;
    return qMin(upper_, lower_ + std::round((v - lower_) / s) * s);
}

double PixelRangeSlider::shown(double v) const { return qBound(lower_, v, upper_); }

// A span of zero puts every value at the left end instead of dividing by zero. With bounds 0 and
// 100, the value 25 lies a quarter of the way along the track.
double PixelRangeSlider::xFor(double v) const {
    const double span = upper_ - lower_;
    const double f = span > 0 ? (shown(v) - lower_) / span : 0.0;
    return trackLeft() + f * (trackRight() - trackLeft());
}

// A place beyond the track counts as its nearer end, so a drag may leave the widget. A track
// without width gives the lower bound.
double PixelRangeSlider::valueAtX(double x) const {
    const double w = trackRight() - trackLeft();
    const double f = w > 0 ? qBound(0.0, (x - trackLeft()) / w, 1.0) : 0.0;
    return snap(lower_ + f * (upper_ - lower_));
}

void PixelRangeSlider::moveThumb(Thumb t, double v) {
    v = snap(v);
    // The thumbs meet but never pass: each stops at the other's place.
    if (t == Start) {
        // The limit is the other end as drawn, not as stored: with a lower bound of 0 and a stored
        // end of -5, the start stops at 0. The limit itself is not snapped, so a thumb can come to
        // rest off the grid against the other one.
        v = qMin(v, shown(end_));
        if (v == start_) return;
        start_ = v;
    } else {
        v = qMax(v, shown(start_));
        if (v == end_) return;
        end_ = v;
    }
    update();
    // Both values are stored before the signal goes out, because the dialog's handler calls
    // setRange from inside it.
    Q_EMIT moved(start_, end_);
}

void PixelRangeSlider::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
    const double half = m.sliderTrack / 2.0;
    const double a = xFor(start_), b = xFor(end_);
    p.setPen(Qt::NoPen);
    p.setBrush(t.textColor36);
    p.drawRoundedRect(QRectF(QPointF(trackLeft(), y - half), QPointF(trackRight(), y + half)), half, half);
    p.setBrush(t.textColor);
    // setRange does not check the order of its values, so the filled part is drawn from the
    // smaller place to the larger.
    p.drawRoundedRect(QRectF(QPointF(qMin(a, b), y - half), QPointF(qMax(a, b), y + half)), half, half);
    // The divisions as ticks, when they are far enough apart to read.
    if (divisions_ > 0 && (trackRight() - trackLeft()) / divisions_ >= 6) {
        // A track 240 wide shows ticks for 40 divisions, 6 apart, but none for 41. The loop
        // includes the last index because n divisions have n + 1 edges. Ticks on the filled part
        // take the background colour, or they would vanish in it.
        for (int i = 0; i <= divisions_; ++i) {
            const double x = xFor(lower_ + i * step());
            p.setBrush(x >= qMin(a, b) && x <= qMax(a, b) ? t.dialogBackground : t.textColor);
            p.drawEllipse(QPointF(x, y), 1.0, 1.0);
        }
    }
    // The end thumb is drawn second and so lies on top where the two meet.
    for (Thumb th : {Start, End}) {
        const double x = th == Start ? a : b;
        p.setBrush(t.textColor);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(x, y), m.sliderThumb, m.sliderThumb);
        if (hasFocus() && th == active_) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(t.textColor36, 6));
            // The pen is 6 wide and centred 3 outside the thumb, so the ring begins at the thumb's
            // edge and covers nothing of it.
            p.drawEllipse(QPointF(x, y), m.sliderThumb + 3, m.sliderThumb + 3);
        }
    }
}

void PixelRangeSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const double x = e->position().x();
    const double a = xFor(start_), b = xFor(end_);
    dragging_ = true;
    pressX_ = x;
    // Two thumbs at one place, pressed there: the way the finger then goes
    // says which one it pulls.
    undecided_ = std::abs(a - b) < 1 && std::abs(x - a) <= m.sliderThumb;
    // Nothing moves yet, so a plain click on the joined thumbs leaves the range as it was.
    if (undecided_) return;
    active_ = std::abs(x - a) <= std::abs(x - b) ? Start : End;
    // At equal places the distances tie and the line above picks the start, which could not move
    // right past the end. With both at 100, a press at 150 must take the end thumb.
    if (a == b) active_ = x < a ? Start : End;
    moveThumb(active_, valueAtX(x));
    // moveThumb returns without repainting when the value is unchanged, yet the ring may have to
    // go to another thumb.
    update();
}

// Answers false while the pointer is still at the x of the press. The first sideways move settles
// the thumb for the rest of the drag.
bool PixelRangeSlider::decide(double x) {
    if (!undecided_) return true;
    if (x == pressX_) return false;
    active_ = x < pressX_ ? Start : End;
    undecided_ = false;
    update();
    return true;
}

void PixelRangeSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return QWidget::mouseMoveEvent(e);
    if (decide(e->position().x())) moveThumb(active_, valueAtX(e->position().x()));
}

void PixelRangeSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_) return QWidget::mouseReleaseEvent(e);
    dragging_ = false;
    // The release may be the first event at a new place, so the choice is tried once more here. If
    // the pointer never went sideways, no value changes.
    if (decide(e->position().x())) moveThumb(active_, valueAtX(e->position().x()));
    undecided_ = false;
}

void PixelRangeSlider::keyPressEvent(QKeyEvent* e) {
    const double s = step() > 0 ? step() : 1.0;
    // Steps count from the place drawn: a stored 150 under an upper bound of 100 goes to 99 on
    // Left with a step of 1. Overshoot needs no check here, since moveThumb brings it back to the
    // bounds or the other thumb.
    const double from = shown(active_ == Start ? start_ : end_);
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: moveThumb(active_, from - s); break;
    case Qt::Key_Right:
    case Qt::Key_Up: moveThumb(active_, from + s); break;
    case Qt::Key_PageDown: moveThumb(active_, from - kRangePageStep * s); break;
    case Qt::Key_PageUp: moveThumb(active_, from + kRangePageStep * s); break;
    case Qt::Key_Home: moveThumb(active_, lower_); break;
    case Qt::Key_End: moveThumb(active_, upper_); break;
    // The base class ignores the key, which lets it travel on to the parent widget.
    default: return QWidget::keyPressEvent(e);
    }
}

// Entering by Tab starts at the first thumb and by Shift+Tab at the last, so focusNextPrevChild
// can walk both. Focus gained in another way keeps the thumb in hand.
void PixelRangeSlider::focusInEvent(QFocusEvent* e) {
    if (e->reason() == Qt::TabFocusReason) active_ = Start;
    else if (e->reason() == Qt::BacktabFocusReason) active_ = End;
    QWidget::focusInEvent(e);
    update();
}

void PixelRangeSlider::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

bool PixelRangeSlider::focusNextPrevChild(bool next) {
    // Tab walks the two thumbs before it leaves the slider.
    if (hasFocus()) {
        if (next && active_ == Start) {
            setActiveThumb(End);
            return true;
        }
        if (!next && active_ == End) {
            setActiveThumb(Start);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// ---- the dialog ----

QSize PixelRangePickerDialog::dialogSize(QSize window) {
    return {qMin(window.width(), kRangeDialogWidth), qMin(window.height(), kRangeDialogHeight)};
}

PixelRangePickerDialog::PixelRangePickerDialog(double lower, double upper, double start, double end,
                                               std::function<void(double, double)> chosen)
    : BaseDialogStructure({.title = say(texts::pixel_editor::adjustPixels),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      lower_(lower), upper_(upper), start_(start), end_(end) {
    setObjectName(QStringLiteral("pixelRangePicker"));
    const ThemeManager& t = DialogOverlay::theme();

    confirm_ = new QPushButton(lineIcon(LineIcon::check, t.textColor, m.iconButton), QString(), this);
    confirm_->setObjectName(QStringLiteral("confirmRange"));
    confirm_->setFlat(true);
    confirm_->setIconSize(QSize(m.iconButton - 4, m.iconButton - 4));
    confirm_->setFixedSize(m.iconButton + 8, m.iconButton + 8);
    leftBar()->addWidget(confirm_);
    connect(confirm_, &QPushButton::clicked, this, [this, chosen = std::move(chosen)] {
        // The values are copied out first, so the inner function reads no member of the dialog
        // when it runs. An empty callback just closes.
        const double s = start_, e = end_;
        closeThen([chosen, s, e] {
            if (chosen) chosen(s, e);
        });
    });

    // Pixel numbers grow to the right in every language.
    content()->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(content());
    row->setContentsMargins(m.gap, 0, m.gap, m.tight);
    row->setSpacing(m.gap);
    // Fills the members passed by reference and appends the column to the row. The calls must
    // therefore stay in the order start, slider, end to stand left to right.
    auto column = [&](const QString& name, QPushButton*& plus, QLabel*& text, QPushButton*& minus) {
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        plus = new QPushButton(lineIcon(LineIcon::plus, t.textColor, m.smallIcon), QString(), content());
        minus = new QPushButton(lineIcon(LineIcon::minus, t.textColor, m.smallIcon), QString(), content());
        plus->setObjectName(name + QStringLiteral("Plus"));
        minus->setObjectName(name + QStringLiteral("Minus"));
        text = page::plainLabel(QString(), content(),
                                {.points = kRangeNumberPt, .bold = true, .color = t.textColor, .align = Qt::AlignCenter});
        text->setObjectName(name + QStringLiteral("Text"));
        // Room for five digits keeps the slider from changing width as the numbers gain or lose a
        // digit.
        text->setMinimumWidth(QFontMetrics(text->font()).horizontalAdvance(QStringLiteral("00000")));
        for (QPushButton* b : {plus, minus}) {
            b->setFlat(true);
            b->setFixedSize(m.iconButton, m.iconButton - 4);
        }
        col->addWidget(plus, 0, Qt::AlignHCenter);
        col->addWidget(text);
        col->addWidget(minus, 0, Qt::AlignHCenter);
        row->addLayout(col);
    };
    column(QStringLiteral("start"), startPlus_, startText_, startMinus_);
    // One division for each whole pixel: bounds 1 and 60 give 59 divisions and a step of exactly
    // 1. Bounds that are not a whole distance apart give a step slightly over 1.
    slider_ = new PixelRangeSlider(lower_, upper_, int(std::trunc(upper_ - lower_)), start_, end_, content());
    row->addWidget(slider_, 1);
    column(QStringLiteral("end"), endPlus_, endText_, endMinus_);

    connect(slider_, &PixelRangeSlider::moved, this, [this](double s, double e) {
        start_ = s;
        end_ = e;
        redraw();
    });
    // Each button works from the stored value and keeps the ends a pixel apart.
    connect(startPlus_, &QPushButton::clicked, this, [this] {
        // With a start of 4 and an end of 5 the test is 4 < 4, and the press changes nothing.
        if (start_ < end_ - 1) start_ += 1;
        redraw();
    });
    connect(startMinus_, &QPushButton::clicked, this, [this] {
        if (start_ > lower_) start_ -= 1;
        redraw();
    });
    connect(endPlus_, &QPushButton::clicked, this, [this] {
        if (end_ < upper_) end_ += 1;
        redraw();
    });
    connect(endMinus_, &QPushButton::clicked, this, [this] {
        if (end_ > start_ + 1) end_ -= 1;
        redraw();
    });
    redraw();
}

QWidget* PixelRangePickerDialog::initialFocus() const { return slider_; }

// The labels drop a fraction, so 4.7 reads 4, while the stored value keeps it. The labels and the
// slider must exist before the first call.
void PixelRangePickerDialog::redraw() {
    startText_->setText(QString::number(std::int64_t(std::trunc(start_))));
    endText_->setText(QString::number(std::int64_t(std::trunc(end_))));
    slider_->setRange(start_, end_);
}

}  // namespace mahal
