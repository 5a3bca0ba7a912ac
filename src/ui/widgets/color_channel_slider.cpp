/*
 * Paints one colour channel as a gradient track with a round thumb and the value as a number. The
 * range and the value live in the LineSlider base; this class gives it the track's ends through
 * trackLeft() and trackRight(), and draws the thumb where xFor() puts the value.
 */
#include "ui/widgets/color_channel_slider.h"

#include "ui/theme/theme_manager.h"

#include <QFontMetrics>
#include <QLinearGradient>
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
    : LineSlider(0, kMaximum, value, false, parent), channel_(channel), theme_(theme) {
    setMinimumHeight(2 * kThumb + 8);
    // Indexed by the channel's number, so the order must follow the Channel enum.
    static const char* const names[] = {"redSlider", "greenSlider", "blueSlider"};
    setObjectName(QString::fromLatin1(names[int(channel)]));
}

double ColorChannelSlider::trackLeft() const { return kThumb + 2; }
// Never left of trackLeft(), so a very narrow widget gets a track of length zero and not a
// reversed one. At 260 wide the track runs from 14 to 212, and the thumb's edge then just meets
// the value's box at 224.
double ColorChannelSlider::trackRight() const { return std::max(trackLeft(), double(width() - kValueWidth - kThumb)); }

QString ColorChannelSlider::valueText() const { return QString::number(std::lround(value_)); }

void ColorChannelSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = height() / 2.0;
    // The bar reaches half a thumb radius past both track ends, so its round ends still show under
    // a thumb at 0 or 255.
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

}  // namespace mahal
