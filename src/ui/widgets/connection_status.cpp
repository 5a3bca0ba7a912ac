/*
 * Draws two status icons with plain painter shapes, scaled from the icon's square.
 * ConnectionStatus settles its picture and its count of lit bars in the constructor and then just
 * paints them. ServerConnectionStatus asks its probe on a timer and repaints when the answer
 * changes. Both are set up by prepare() and get their pen and square from iconBox(), which takes
 * the colour from the application's theme at each paint.
 */
#include "ui/widgets/connection_status.h"

#include "model/knx_device.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mahal {

namespace {

using theme_metrics::m;

// Gives both icons the same fixed square, the icon plus the padding on each side, and keeps them
// out of the focus order.
void prepare(QToolButton* b) {
    b->setAutoRaise(true);
    b->setFixedSize(m.statusIcon + 2 * m.itemViewPadding, m.statusIcon + 2 * m.itemViewPadding);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
}

// The icon's square, centred, with a pen of the theme's text colour.
QRectF iconBox(const QWidget* w, QPainter& p, qreal size) {
    p.setRenderHint(QPainter::Antialiasing);
    // The pen's width follows the icon: a square of 24 gets a line of 2. Round caps and joins
    // matter to the shapes below, which rely on them for line ends and for the single point of the
    // warning sign.
    p.setPen(QPen(DialogOverlay::theme().textColor, size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    return {(w->width() - size) / 2.0, (w->height() - size) / 2.0, size, size};
}

void drawCloud(QPainter& p, const QRectF& r) {
    QPainterPath cloud;
    const qreal w = r.width(), h = r.height();
    cloud.moveTo(r.left() + w * 0.25, r.top() + h * 0.75);
    // Negative sweeps run clockwise, so the outline goes up the left bump, over the top one and
    // down the right one; arcTo() joins the arcs with straight lines. The left and right bumps
    // both end at 0.75 of the height, which makes the closing line a flat base.
    cloud.arcTo(QRectF(r.left() + w * 0.05, r.top() + h * 0.45, w * 0.3, h * 0.3), 270, -180);
    cloud.arcTo(QRectF(r.left() + w * 0.25, r.top() + h * 0.2, w * 0.45, h * 0.45), 160, -140);
    cloud.arcTo(QRectF(r.left() + w * 0.6, r.top() + h * 0.42, w * 0.33, h * 0.33), 110, -200);
    cloud.closeSubpath();
    p.drawPath(cloud);
}

}  // namespace

// The given mode replaces the board's own just for the picture; the connection type and the signal
// still come from the board. Nothing of the board is kept, so later changes to it do not reach the
// icon.
ConnectionStatus::ConnectionStatus(const KnxDevice& board, std::optional<ConnectionMode> mode, QWidget* parent)
    : QToolButton(parent), picture_(pictureFor(mode.value_or(board.connectionMode()), board.connType)),
      lit_(litBars(board.signal)) {
    setObjectName(QStringLiteral("connectionStatus"));
    prepare(this);
}

ConnectionStatus::Picture ConnectionStatus::pictureFor(ConnectionMode mode, std::int64_t connType) {
    switch (mode) {
    case ConnectionMode::Local: return Picture::Wifi;
    // The connection type counts in this mode alone; a wired or local board gets its picture
    // whatever its type.
    case ConnectionMode::Internet: return connType == 3 ? Picture::SignalBars : Picture::Globe;
    case ConnectionMode::Wire: return Picture::Tree;
    case ConnectionMode::Blocked: return Picture::Blocked;
    // Leaves the switch for the warning below, which also catches a value outside the enum.
    // Without a default label, the compiler can point out a mode added later.
    case ConnectionMode::NotConnected: break;
    }
    return Picture::Warning;
}

// Scales 0 to 31 onto 0 to 4 and rounds to the nearest, with 15 as half of the divisor: 3 gives 27
// / 31 = 0, 4 gives 31 / 31 = 1, and 28 gives 127 / 31 = 4. The clamp keeps a signal outside the
// range from giving fewer than no bars or more than four.
int ConnectionStatus::litBars(std::int64_t signal) {
    const std::int64_t s = std::clamp<std::int64_t>(signal, 0, 31);
    return int((s * 4 + 15) / 31);
}

void ConnectionStatus::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    const qreal size = picture_ == Picture::SignalBars ? m.signalBars : m.statusIcon;
    const QRectF r = iconBox(this, p, size);
    const qreal s = r.width();
    const QPointF c = r.center();
    switch (picture_) {
    case Picture::Wifi:
        for (int i = 1; i <= 3; ++i) {
            const qreal rad = s * 0.16 * i;
            // Angles count in sixteenths of a degree: a quarter circle from 45° to 135°, over the
            // top. The three arcs share the dot's centre.
            p.drawArc(QRectF(c.x() - rad, r.bottom() - s * 0.15 - rad, 2 * rad, 2 * rad), 45 * 16, 90 * 16);
        }
        p.setBrush(t.textColor);
        p.drawEllipse(QPointF(c.x(), r.bottom() - s * 0.15), s * 0.05, s * 0.05);
        break;
    case Picture::SignalBars: {
        p.setPen(Qt::NoPen);
        // A step is 1.45 bars, so four bars take 3 × 1.45 + 1 = 5.35 widths and fit in the 5.5
        // that the square holds.
        const qreal bar = s / 5.5;
        for (int i = 0; i < 4; ++i) {
            const qreal h = s * (i + 1) / 4.0;
            p.setBrush(i < lit_ ? t.textColor : t.textColor36);
            p.drawRect(QRectF(r.left() + i * bar * 1.45, r.bottom() - h, bar, h));
        }
        break;
    }
    case Picture::Globe: {
        const QRectF g = r.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
        p.drawEllipse(g);
        p.drawEllipse(g.adjusted(g.width() * 0.28, 0, -g.width() * 0.28, 0));
        p.drawLine(QPointF(g.left(), c.y()), QPointF(g.right(), c.y()));
        p.drawLine(QPointF(c.x(), g.top()), QPointF(c.x(), g.bottom()));
        break;
    }
    case Picture::Tree: {
        const QRectF top(c.x() - s * 0.12, r.top() + s * 0.1, s * 0.24, s * 0.2);
        const QRectF left(r.left() + s * 0.08, r.bottom() - s * 0.3, s * 0.24, s * 0.2);
        const QRectF right(r.right() - s * 0.32, r.bottom() - s * 0.3, s * 0.24, s * 0.2);
        for (const QRectF& b : {top, left, right}) p.drawRect(b);
        const qreal mid = c.y();
        // A stem runs from the upper box to the middle, a crossbar spans the centres of the two
        // lower boxes, and a drop leads down to each.
        p.drawLine(QPointF(c.x(), top.bottom()), QPointF(c.x(), mid));
        p.drawLine(QPointF(left.center().x(), mid), QPointF(right.center().x(), mid));
        p.drawLine(QPointF(left.center().x(), mid), QPointF(left.center().x(), left.top()));
        p.drawLine(QPointF(right.center().x(), mid), QPointF(right.center().x(), right.top()));
        break;
    }
    case Picture::Warning: {
        QPainterPath tri;
        tri.moveTo(c.x(), r.top() + s * 0.1);
        tri.lineTo(r.right() - s * 0.05, r.bottom() - s * 0.12);
        tri.lineTo(r.left() + s * 0.05, r.bottom() - s * 0.12);
        tri.closeSubpath();
        p.drawPath(tri);
        p.drawLine(QPointF(c.x(), r.top() + s * 0.4), QPointF(c.x(), r.top() + s * 0.62));
        p.drawPoint(QPointF(c.x(), r.top() + s * 0.74));
        break;
    }
    case Picture::Blocked: {
        const QRectF g = r.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
        p.drawEllipse(g);
        p.drawLine(QPointF(g.left() + s * 0.18, c.y()), QPointF(g.right() - s * 0.18, c.y()));
        break;
    }
    }
}

ServerConnectionStatus::ServerConnectionStatus(QWidget* parent, Probe probe)
    : QToolButton(parent), probe_(std::move(probe)) {
    setObjectName(QStringLiteral("serverConnectionStatus"));
    prepare(this);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ServerConnectionStatus::recheck);  // stops with the view
    timer_.start();
    // The first look is taken at once, so the icon does not wait a whole interval to show a
    // connection that is already there.
    recheck();
}

// A missing probe and one that throws a std::exception both count as not connected, so a failed
// look shows the crossed-out cloud and the timer goes on. An unchanged answer costs no repaint.
void ServerConnectionStatus::recheck() {
    bool now = false;
    try {
        now = probe_ && probe_();
    } catch (const std::exception&) {
        now = false;
    }
    if (now == connected_) return;
    connected_ = now;
    update();
}

void ServerConnectionStatus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r = iconBox(this, p, m.statusIcon);
    drawCloud(p, r);
    const qreal s = r.width();
    if (connected_) {
        QPainterPath tick;
        tick.moveTo(r.left() + s * 0.38, r.top() + s * 0.56);
        tick.lineTo(r.left() + s * 0.47, r.top() + s * 0.64);
        tick.lineTo(r.left() + s * 0.64, r.top() + s * 0.47);
        // The tick is drawn inside the cloud; in the other branch one line crosses the whole
        // square from the upper left to the lower right.
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(r.left() + s * 0.1, r.top() + s * 0.15), QPointF(r.right() - s * 0.1, r.bottom() - s * 0.1));
    }
}

}  // namespace mahal
