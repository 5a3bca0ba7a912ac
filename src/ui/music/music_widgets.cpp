/*
 * Maps a range of values onto a straight track and back, and picks the widget that shows what a
 * player plays. Painting turns a value into a pixel and pointer input turns a pixel into a value,
 * both through the same track rectangle, so the two agree. Pointer and key input end in one step
 * that rounds, stores, repaints and emits, while a value set by the program emits nothing, so
 * showing a player's state is not mistaken for user input.
 */
#include "ui/music/music_widgets.h"

#include "model/items/music_player/music_player.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/images/images_list.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/music_picture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace mahal {

namespace {
constexpr double kTrack = 6;   // the track's breadth
constexpr double kThumb = 16;  // the thumb's diameter
}  // namespace

// The maximum is kept at least 1 above the minimum, so dividing by the range cannot divide by zero
// and the clamps get ordered bounds.
MusicSlider::MusicSlider(Qt::Orientation orientation, double minimum, double maximum, QWidget* parent)
    : QWidget(parent), orientation_(orientation), min_(minimum), max_(std::max(maximum, minimum + 1)), value_(minimum) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  orientation == Qt::Horizontal ? QSizePolicy::Fixed : QSizePolicy::Expanding);
}

QSize MusicSlider::sizeHint() const {
    return orientation_ == Qt::Horizontal ? QSize(160, int(kThumb) + 8) : QSize(int(kThumb) + 8, 160);
}

void MusicSlider::setValue(double v) {
    if (dragging_) return;
    value_ = std::clamp(v, min_, max_);
    update();
}

QRectF MusicSlider::track() const {
    // Half the thumb and one pixel more stay free at each end, so the thumb is not cut off there:
    // a width of 160 leaves a track of 142 from x = 9. The length is at least 1 because valueAt
    // divides by it.
    const double inset = kThumb / 2 + 1;
    if (orientation_ == Qt::Horizontal)
        return QRectF(inset, (height() - kTrack) / 2, std::max(1.0, width() - 2 * inset), kTrack);
    return QRectF((width() - kTrack) / 2, inset, kTrack, std::max(1.0, height() - 2 * inset));
}

// With a width of 160 and a range of 0 to 60, the value 30 lies at 9 + 0.5 × 142 = 80, and valueAt
// gives 30 back for x = 80. A vertical track counts from its bottom, since y grows downwards.
QPoint MusicSlider::pointFor(double v) const {
    const QRectF t = track();
    const double f = (std::clamp(v, min_, max_) - min_) / (max_ - min_);
    if (orientation_ == Qt::Horizontal) return QPointF(t.left() + f * t.width(), t.center().y()).toPoint();
    return QPointF(t.center().x(), t.bottom() - f * t.height()).toPoint();
}

double MusicSlider::valueAt(QPoint p) const {
    const QRectF t = track();
    const double f = orientation_ == Qt::Horizontal ? (p.x() - t.left()) / t.width() : (t.bottom() - p.y()) / t.height();
    return min_ + std::clamp(f, 0.0, 1.0) * (max_ - min_);
}

// Rounding means a drag emits once per whole step crossed, not once per mouse event.
void MusicSlider::moveTo(double v) {
    v = std::round(std::clamp(v, min_, max_));
    if (v == value_) return;
    value_ = v;
    update();
    Q_EMIT moved(value_);
}

void MusicSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    moveTo(valueAt(e->position().toPoint()));
}

void MusicSlider::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) moveTo(valueAt(e->position().toPoint()));
}

void MusicSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    // The last move is made while dragging_ is still set; it is cleared before released goes out,
    // so a slot of that signal can already call setValue with effect.
    moveTo(valueAt(e->position().toPoint()));
    dragging_ = false;
    Q_EMIT released(value_);
}

void MusicSlider::keyPressEvent(QKeyEvent* e) {
    // A range of 1000 gives a page of 100, one of 60 gives 6; a range of 4 would round to 0, so
    // the page is at least 1.
    const double page = std::max(1.0, std::round((max_ - min_) / 10));
    double to = value_;
    switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: to += 1; break;
    case Qt::Key_Left:
    case Qt::Key_Down: to -= 1; break;
    case Qt::Key_PageUp: to += page; break;
    case Qt::Key_PageDown: to -= page; break;
    case Qt::Key_Home: to = min_; break;
    case Qt::Key_End: to = max_; break;
    default: return QWidget::keyPressEvent(e);
    }
    moveTo(to);
    Q_EMIT released(value_);
}

void MusicSlider::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF tr = track();
    p.setBrush(t.progressTrack);
    p.drawRoundedRect(tr, kTrack / 2, kTrack / 2);
    const QPointF at = pointFor(value_);
    QRectF fill = orientation_ == Qt::Horizontal ? QRectF(tr.topLeft(), QPointF(at.x(), tr.bottom()))
                                                 : QRectF(QPointF(tr.left(), at.y()), tr.bottomRight());
    p.setBrush(isEnabled() ? t.accent : t.captionColor);
    p.drawRoundedRect(fill, kTrack / 2, kTrack / 2);
    if (!thumb_) return;
    p.setBrush(t.thumbFace);
    p.drawEllipse(at, kThumb / 2, kThumb / 2);
}

QIcon musicIcon(Icon icon, const QColor& color, int side) {
    QIcon out;
    out.addPixmap(iconPixmap(icon, color, side), QIcon::Normal);
    QColor faint = color;
    // This replaces the colour's own alpha instead of scaling it.
    faint.setAlphaF(0.3);
    out.addPixmap(iconPixmap(icon, faint, side), QIcon::Disabled);
    return out;
}

QWidget* makePlayingPicture(const Settings& settings, const PlayingImage& image, const QSize& size, QWidget* parent) {
    switch (image.kind) {
    case PlayingImage::Kind::Cover: {
        MusicPicture pic;
        pic.url = image.coverUrl;
        pic.asset = MusicAsset::MusicDefault;
        return makeMusicPicture(settings, pic, size, parent);
    }
    case PlayingImage::Kind::Song:
        return makeMusicPicture(settings, image.song, size, parent);
    case PlayingImage::Kind::Bluetooth:
    case PlayingImage::Kind::Disc: {
        auto* label = new QLabel(parent);
        label->setObjectName(QStringLiteral("playingAsset"));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(size);
        label->setPixmap(imagePixmap(image.kind == PlayingImage::Kind::Bluetooth ? ImagesList::Bluetooth
                                                                                 : ImagesList::MusicDisc,
                                     size));
        return label;
    }
    }
    return new QWidget(parent);
}

}  // namespace mahal
