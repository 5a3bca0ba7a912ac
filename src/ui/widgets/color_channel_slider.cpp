#include "ui/widgets/color_channel_slider.h"

#include "ui/theme/theme_manager.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
constexpr int kThumb = 12;       // the thumb's radius
constexpr int kTrack = 8;        // the track's height
constexpr int kValueWidth = 36;  // the value's box after the track
}  // namespace

ColorChannelSlider::ColorChannelSlider(Channel channel, double value, const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), channel_(channel), theme_(theme), value_(std::clamp(value, 0.0, double(kMaximum))) {
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumHeight(2 * kThumb + 8);
    static const char* const names[] = {"redSlider", "greenSlider", "blueSlider"};
    setObjectName(QString::fromLatin1(names[int(channel)]));
}

void ColorChannelSlider::setValue(double v) {
    if (dragging_) return;
    value_ = std::clamp(v, 0.0, double(kMaximum));
    update();
}

double ColorChannelSlider::trackLeft() const { return kThumb + 2; }
double ColorChannelSlider::trackRight() const { return std::max(trackLeft(), double(width() - kValueWidth - kThumb)); }

double ColorChannelSlider::xFor(double v) const {
    return trackLeft() + (trackRight() - trackLeft()) * std::clamp(v, 0.0, double(kMaximum)) / kMaximum;
}

double ColorChannelSlider::valueAtX(double x) const {
    const double span = trackRight() - trackLeft();
    return span > 0 ? std::clamp((x - trackLeft()) / span, 0.0, 1.0) * kMaximum : 0.0;
}

QString ColorChannelSlider::valueText() const { return QString::number(std::lround(value_)); }

void ColorChannelSlider::moveTo(double v) {
    value_ = std::clamp(v, 0.0, double(kMaximum));
    update();
    Q_EMIT moved(value_);
}

void ColorChannelSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = height() / 2.0;
    const QRectF bar(trackLeft() - kThumb / 2.0, cy - kTrack / 2.0, trackRight() - trackLeft() + kThumb, kTrack);
    const QColor full = channel_ == Channel::Red     ? theme_.channelRed
                        : channel_ == Channel::Green ? theme_.channelGreen
                                                     : theme_.channelBlue;
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, theme_.channelFloor);
    g.setColorAt(1, full);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(bar, kTrack / 2.0, kTrack / 2.0);
    p.setPen(QPen(theme_.thumbShadow, 1));
    p.setBrush(theme_.thumbFace);
    p.drawEllipse(QPointF(xFor(value_), cy), kThumb, kThumb);
    p.setPen(theme_.textColor);
    p.drawText(QRectF(width() - kValueWidth, 0, kValueWidth, height()), Qt::AlignCenter, valueText());
}

void ColorChannelSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    moveTo(valueAtX(e->position().x()));
}

void ColorChannelSlider::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_) moveTo(valueAtX(e->position().x()));
}

void ColorChannelSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    Q_EMIT released(value_);
}

void ColorChannelSlider::keyPressEvent(QKeyEvent* e) {
    int step = 0;
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Up) step = 1;
    else if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Down) step = -1;
    if (step == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    moveTo(std::round(value_) + step);
    Q_EMIT released(value_);
}

}  // namespace mahal
