// The floor plan of the building page's landscape body (FloorMap): the
// plan picture with the shown regions as points on it.
#include "ui/pages/building_page.h"

#include "ui/pages/building_page_internal.h"
#include "ui/pages/region_view.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace mahal {

// ---- the floor map ----------------------------------------------------------

FloorMap::FloorMap(ShellContext& ctx, Building& building, const QImage& plan, QWidget* parent)
    : QWidget(parent), plan_(plan) {
    setObjectName(QStringLiteral("floorMap"));
    for (const auto& r : shownRegions(building)) {
        auto* point = new RegionView(ctx, r, building, false, this);
        // The map makes the entries of the points not wholly under others.
        point->setPopulatesWhenPainted(false);
        points_ << point;
        spots_ << std::pair{r->x, r->y};
    }
}

QRect FloorMap::planRect(QSize area, QSize plan) {
    if (plan.isEmpty()) return QRect(QPoint(), area);
    const double s = std::min(double(area.width()) / plan.width(), double(area.height()) / plan.height());
    const double w = plan.width() * s, h = plan.height() * s;
    return QRectF((area.width() - w) / 2, (area.height() - h) / 2, w, h).toRect();
}

QRect FloorMap::pointRect(QSize area, QSize plan, double x, double y) {
    const int side = int(std::lround(0.1 * area.width()));
    if (plan.isEmpty()) return QRect(0, 0, side, side);
    const double s = std::min(double(area.width()) / plan.width(), double(area.height()) / plan.height());
    const double w = plan.width() * s, h = plan.height() * s;
    const double left = x * w + (area.width() - w) / 2;
    const double top = y * h + (area.height() - h) / 2;
    return QRect(int(std::lround(left)), int(std::lround(top)), side, side);
}

void FloorMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!plan_.isNull()) p.drawImage(planRect(size(), plan_.size()), plan_);
}

void FloorMap::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

QList<QRect> FloorMap::layOut(QSize area, QSize plan, const QList<std::pair<double, double>>& spots) {
    QList<QRect> out;
    const QRect bounds = QRect(QPoint(), area);
    for (const auto& [x, y] : spots) {
        QRect r = pointRect(area, plan, x, y);
        // Moved off the points placed before it: right of the one it covers,
        // else below it, a few steps at most (a crowded plan keeps overlaps).
        for (int step = 0; step < 8; ++step) {
            const auto hit = std::find_if(out.begin(), out.end(), [&](const QRect& o) { return o.intersects(r); });
            if (hit == out.end()) break;
            QRect right = r;
            right.moveLeft(hit->right() + 1 + m.gap / 2);
            if (bounds.contains(right)) {
                r = right;
                continue;
            }
            r.moveTop(hit->bottom() + 1 + m.gap / 2);
        }
        // Whole inside the area.
        r.moveLeft(std::clamp(r.left(), 0, std::max(0, area.width() - r.width())));
        r.moveTop(std::clamp(r.top(), 0, std::max(0, area.height() - r.height())));
        out << r;
    }
    return out;
}

void FloorMap::place() {
    const QList<QRect> rects = layOut(size(), plan_.size(), spots_);
    for (int i = 0; i < points_.size(); ++i) points_[i]->setGeometry(rects[i]);
    placed_ = true;
    populateShown();
}

QList<bool> FloorMap::shownEntries(const QList<QRect>& points) {
    QList<bool> out(points.size(), false);
    // Each point is drawn over those before it. From the top down: what the
    // points above cover opaquely (inside their rounded corners, past the
    // edge's smoothing) hides whatever lies wholly beneath it.
    QRegion above;
    int side = -1;
    QRegion opaque;
    for (qsizetype i = points.size() - 1; i >= 0; --i) {
        const QRect& r = points[i];
        const int s = std::min(r.width(), r.height());
        const int inset = RegionView::pointInset(s);
        const QRect entries = r.adjusted(inset, inset, -inset, -inset);
        out[i] = !entries.isEmpty() && !QRegion(entries).subtracted(above).isEmpty();
        // The points are all of one size: its area is worked out once.
        if (s != side) {
            side = s;
            opaque = RegionView::pointOpaqueArea(s);
        }
        above += opaque.translated(r.topLeft());
    }
    return out;
}

void FloorMap::populateShown() {
    if (!placed_) return;
    QList<QRect> rects;
    for (const RegionView* p : points_) rects << p->geometry();
    const QList<bool> shown = shownEntries(rects);
    for (qsizetype i = 0; i < points_.size(); ++i) {
        if (shown[i])
            points_[i]->populate();
        else
            points_[i]->depopulate();
    }
}

}  // namespace mahal
