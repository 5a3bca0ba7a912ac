/*
 * Paints one-colour outline icons and packs them into a QIcon. lineIcon() prepares a transparent
 * pixmap for each of two pixel densities, scales the painter so that 24 units span the asked size,
 * sets the pen and lets draw() stroke the shape. draw() sets no pen, brush or scale itself and
 * relies on its caller for them, so coordinates, line width and dots grow in proportion. The
 * colour is baked into the pixmaps, so a change of theme needs a new icon.
 */
#include "ui/widgets/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace mahal {

namespace {
// Draws on a 24 × 24 grid.
void draw(QPainter& p, LineIcon icon) {
    // There is no default case: a LineIcon value without a case here draws nothing and yields a
    // fully transparent icon, so a new enumerator needs its shape added.
    switch (icon) {
    case LineIcon::menu:
        for (int y : {6, 12, 18}) p.drawLine(QPointF(4, y), QPointF(20, y));
        break;
    case LineIcon::help: {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QPainterPath q;
        // The hook of the question mark. The curve does not reach its control points: with ends at
        // y 9.5 and controls at y 6, its top lies at 0.25 * 9.5 + 0.75 * 6 = 6.875.
        q.moveTo(9, 9.5);
        q.cubicTo(9, 6, 15, 6, 15, 9.5);
        q.cubicTo(15, 11.5, 12, 11.5, 12, 14);
        p.drawPath(q);
        // A point gets its shape from the pen's round cap, so this is a dot 2 units across.
        p.drawPoint(QPointF(12, 17));
        break;
    }
    case LineIcon::person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and
        // counter-clockwise. 180 * 16 keeps the upper half of the ellipse: shoulders that rise
        // from y 20 to y 14.
        p.drawArc(QRectF(4, 14, 16, 12), 0, 180 * 16);
        break;
    case LineIcon::tablet:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawPoint(QPointF(18.5, 12));
        break;
    case LineIcon::mail:
        p.drawRect(QRectF(3, 6, 18, 12));
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(12, 13), QPointF(21, 6)}));
        break;
    case LineIcon::phone:
        p.drawRoundedRect(QRectF(7, 3, 10, 18), 2, 2);
        p.drawLine(QPointF(10.5, 18), QPointF(13.5, 18));
        break;
    case LineIcon::cloudDownload: {
        QPainterPath c;
        // The outline stays open between (17, 17) and (7, 17), because the arrow's shaft comes
        // down through that gap. Closing the path would draw a line across it.
        c.moveTo(7, 17);
        c.cubicTo(2, 17, 2, 10, 7, 10);
        c.cubicTo(8, 5, 16, 5, 17, 10);
        c.cubicTo(22, 10, 22, 17, 17, 17);
        p.drawPath(c);
        p.drawLine(QPointF(12, 11), QPointF(12, 20));
        p.drawPolyline(QPolygonF({QPointF(9, 17), QPointF(12, 20), QPointF(15, 17)}));
        break;
    }
    case LineIcon::search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts about 6.4 from the lens's centre (4.5 times the root of 2), so it
        // joins the ring's stroke, which covers 5 to 7, without entering the lens.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case LineIcon::archive:
        p.drawRect(QRectF(3, 4, 18, 5));
        p.drawRect(QRectF(5, 9, 14, 11));
        p.drawLine(QPointF(10, 13), QPointF(14, 13));
        break;
    case LineIcon::tiles:
        for (int x : {4, 13})
            for (int y : {4, 13}) p.drawRect(QRectF(x, y, 7, 7));
        break;
    case LineIcon::download:
        p.drawLine(QPointF(12, 3), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        break;
    case LineIcon::settings:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        // Eight teeth, 45 degrees apart, from the outer ring's radius 7 out to 9.5. For i = 1 the
        // tooth runs from about (16.95, 16.95) to (18.72, 18.72).
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                       QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
        }
        break;
    case LineIcon::inbox:
        p.drawRect(QRectF(3, 5, 18, 14));
        p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(8, 13), QPointF(9.5, 16), QPointF(14.5, 16),
                                  QPointF(16, 13), QPointF(21, 13)}));
        break;
    case LineIcon::logout:
        p.drawPolyline(QPolygonF({QPointF(13, 4), QPointF(4, 4), QPointF(4, 20), QPointF(13, 20)}));
        p.drawLine(QPointF(9, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
        break;
    case LineIcon::chevronDown:
        p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
        break;
    case LineIcon::headset:
        // The band's ends fall at (4, 12) and (20, 12), on the top edges of the two ear pieces,
        // which begin at y 12.
        p.drawArc(QRectF(4, 4, 16, 16), 0, 180 * 16);
        p.drawRoundedRect(QRectF(3, 12, 4, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(17, 12, 4, 7), 1.5, 1.5);
        break;
    case LineIcon::stairs:
        p.drawPolyline(QPolygonF({QPointF(3, 20), QPointF(8, 20), QPointF(8, 15), QPointF(13, 15), QPointF(13, 10),
                                  QPointF(18, 10), QPointF(18, 5), QPointF(21, 5)}));
        break;
    case LineIcon::check:
        p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6.5)}));
        break;
    case LineIcon::close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case LineIcon::sync:
        // Two arcs of 150 degrees, starting at 30 and at 210, leave gaps of 30 degrees between
        // them. The second arrowhead is the first turned half round the centre: each point (x, y)
        // becomes (24 - x, 24 - y), so (3, 8.5) gives (21, 15.5). Change both together.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(5.1, 12.3), QPointF(8.5, 10)}));
        p.drawPolyline(QPolygonF({QPointF(21, 15.5), QPointF(18.9, 11.7), QPointF(15.5, 14)}));
        break;
    case LineIcon::arrowBack:
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(10, 6), QPointF(4, 12), QPointF(10, 18)}));
        break;
    case LineIcon::attach: {
        QPainterPath c;  // a paper clip, slanted
        c.moveTo(15.5, 7);
        c.lineTo(8.5, 14);
        c.cubicTo(7, 15.5, 9, 17.5, 10.5, 16);
        c.lineTo(18, 8.5);
        c.cubicTo(21, 5.5, 17, 1.5, 14, 4.5);
        c.lineTo(6, 12.5);
        c.cubicTo(1.5, 17, 7.5, 23, 12, 18.5);
        c.lineTo(19, 11.5);
        p.drawPath(c);
        break;
    }
    case LineIcon::power:
        p.drawArc(QRectF(4, 5, 16, 16), 120 * 16, -240 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 12));
        break;
    case LineIcon::crosshair:  // a tilted lens: a ring and four ticks
        p.drawEllipse(QPointF(12, 12), 6, 6);
        p.drawEllipse(QPointF(12, 12), 1.5, 1.5);
        p.drawLine(QPointF(12, 2), QPointF(12, 6));
        p.drawLine(QPointF(12, 18), QPointF(12, 22));
        p.drawLine(QPointF(2, 12), QPointF(6, 12));
        p.drawLine(QPointF(18, 12), QPointF(22, 12));
        break;
    case LineIcon::cloudUpload: {
        QPainterPath c;
        // The same outline as cloudDownload, held in its own copy, so a change to one cloud has to
        // be made in the other to keep the pair alike. Only the arrow differs, with its head at
        // the top end.
        c.moveTo(7, 17);
        c.cubicTo(2, 17, 2, 10, 7, 10);
        c.cubicTo(8, 5, 16, 5, 17, 10);
        c.cubicTo(22, 10, 22, 17, 17, 17);
        p.drawPath(c);
        p.drawLine(QPointF(12, 20), QPointF(12, 11));
        p.drawPolyline(QPolygonF({QPointF(9, 14), QPointF(12, 11), QPointF(15, 14)}));
        break;
    }
    case LineIcon::trash:
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
        p.drawPolyline(QPolygonF({QPointF(6, 6), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6)}));
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case LineIcon::plus:
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case LineIcon::qrCode:
        // Three corner squares, each with a dot in its middle, spanning 3 to 10 or 14 to 21; the
        // fourth quarter is left to the short strokes below.
        for (QPointF at : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)}) {
            p.drawRect(QRectF(at, QSizeF(7, 7)));
            p.drawPoint(at + QPointF(3.5, 3.5));
        }
        p.drawLine(QPointF(14, 14), QPointF(17, 14));
        p.drawLine(QPointF(20, 14), QPointF(20, 17));
        p.drawLine(QPointF(14, 17), QPointF(14, 21));
        p.drawLine(QPointF(17, 20), QPointF(21, 20));
        break;
    case LineIcon::pencil: {  // slanted, its point at the bottom start
        QPainterPath body;
        body.moveTo(5.28, 18.72);
        body.lineTo(6.72, 14.4);
        body.lineTo(15.84, 5.28);
        body.lineTo(18.72, 8.16);
        body.lineTo(9.6, 17.28);
        body.closeSubpath();
        p.drawPath(body);
        // Parallel to the blunt end: both its corners are moved by (-1.92, 1.92), so (15.84, 5.28)
        // becomes (13.92, 7.2).
        p.drawLine(QPointF(13.92, 7.2), QPointF(16.8, 10.08));
        break;
    }
    case LineIcon::send:  // a paper plane towards the end of the line
        p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(21, 12), QPointF(3, 20), QPointF(6, 12)}));
        p.drawLine(QPointF(6, 12), QPointF(13, 12));
        break;
    case LineIcon::share:  // three joined dots
        p.drawEllipse(QPointF(17.5, 5.5), 2.5, 2.5);
        p.drawEllipse(QPointF(6.5, 12), 2.5, 2.5);
        p.drawEllipse(QPointF(17.5, 18.5), 2.5, 2.5);
        // The lines end about 2.56 from the dots' centres, on rims of radius 2.5. The dots are not
        // filled, so a line to the centre would show inside them.
        p.drawLine(QPointF(8.7, 10.7), QPointF(15.3, 6.8));
        p.drawLine(QPointF(8.7, 13.3), QPointF(15.3, 17.2));
        break;
    case LineIcon::timer:  // a stopwatch
        p.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        p.drawLine(QPointF(12, 3), QPointF(12, 6));
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9.5));
        break;
    case LineIcon::selectAll:  // a ticked box
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
        break;
    case LineIcon::deselectAll:  // an empty box
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        break;
    case LineIcon::copy:  // two sheets, the front one at the bottom end
        p.drawRoundedRect(QRectF(9, 9, 11, 11), 2, 2);
        // With no brush the front sheet hides nothing, so the back sheet is drawn as its visible
        // edges only and stops at 5.5, short of the front one.
        p.drawPolyline(QPolygonF({QPointF(15, 5.5), QPointF(15, 4), QPointF(4, 4), QPointF(4, 15), QPointF(5.5, 15)}));
        break;
    case LineIcon::paste:  // a clipboard
        p.drawRoundedRect(QRectF(5, 5, 14, 16), 2, 2);
        p.drawRoundedRect(QRectF(9, 3, 6, 4), 1, 1);
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(8.5, 16), QPointF(13.5, 16));
        break;
    case LineIcon::play:  // a triangle pointing right
        p.drawPolygon(QPolygonF({QPointF(7, 4.5), QPointF(19, 12), QPointF(7, 19.5)}));
        break;
    case LineIcon::pause:  // two bars
        p.drawLine(QPointF(9, 5), QPointF(9, 19));
        p.drawLine(QPointF(15, 5), QPointF(15, 19));
        break;
    case LineIcon::minus:
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case LineIcon::save:  // a diskette: its shutter at the top, its label below
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(17, 4), QPointF(20, 7), QPointF(20, 20), QPointF(4, 20)}));
        p.drawRect(QRectF(8, 4, 7, 5));
        p.drawRect(QRectF(7, 13, 10, 7));
        break;
    case LineIcon::remote:  // a hand-held remote: its body, a round key, two rows of keys
        p.drawRoundedRect(QRectF(7, 2, 10, 20), 2.5, 2.5);
        p.drawEllipse(QPointF(12, 7), 2, 2);
        for (double y : {13.0, 17.0})
            for (double x : {10.0, 14.0}) p.drawPoint(QPointF(x, y));
        break;
    case LineIcon::error:  // an exclamation mark in a circle
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13.5));
        p.drawPoint(QPointF(12, 17));
        break;
    }
}
}  // namespace

// size is in logical pixels and has to be positive: 0 would make a null pixmap, on which no
// painter can begin.
QIcon lineIcon(LineIcon icon, const QColor& color, int size) {
    QIcon out;
    // One pixmap for ordinary screens and one for screens of double density, so the lines stay
    // sharp there: size 24 gives 24 × 24 and 48 × 48 pixels.
    for (const qreal dpr : {1.0, 2.0}) {
        QPixmap pm(QSize(size, size) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        draw(p, icon);
        // Ends the painting before the pixmap is handed to the icon, so that no painter is still
        // active on it.
        p.end();
        out.addPixmap(pm);
    }
    return out;
}

}  // namespace mahal
