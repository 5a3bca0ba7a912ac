#include "ui/dialogs/frame_beneath.h"

#include "ui/dialogs/base_dialog_structure.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace mahal {

namespace {

class FrameBeneath : public QObject {
public:
    FrameBeneath(BaseDialogStructure* frame, QAbstractScrollArea* area, QWidget* scrolled)
        : QObject(scrolled), frame_(frame), scrolled_(scrolled) {
        scrolled->setAttribute(Qt::WA_OpaquePaintEvent);
        scrolled->installEventFilter(this);
        // An item view's viewport moves its pixels as its bars move; a
        // scroll area's widget is moved.
        if (scrolled != area->viewport()) return;
        QScrollBar* down = area->verticalScrollBar();
        QScrollBar* across = area->horizontalScrollBar();
        connect(down, &QScrollBar::valueChanged, this, [this](int value) {
            edgesAgain(QPoint(0, down_ - value));
            down_ = value;
        });
        connect(across, &QScrollBar::valueChanged, this, [this](int value) {
            // Across, the way depends on the direction: both ways.
            edgesAgain(QPoint(across_ - value, 0));
            edgesAgain(QPoint(value - across_, 0));
            across_ = value;
        });
        down_ = down->value();
        across_ = across->value();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == scrolled_ && frame_) {
            if (e->type() == QEvent::Paint) {
                // Before the view's own painting, which goes over it; of a
                // tall widget, the part in sight only.
                QRegion region = static_cast<QPaintEvent*>(e)->region();
                const QRegion shown = scrolled_->visibleRegion();
                if (!shown.isEmpty()) region &= shown.boundingRect();
                QPainter p(scrolled_);
                frame_->paintBeneath(p, scrolled_, region);
            } else if (e->type() == QEvent::Move) {
                const auto* move = static_cast<QMoveEvent*>(e);
                edgesAgain(move->pos() - move->oldPos(), false);
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // A step moved the pixels shown by moved, the edges' with the rows:
    // they are painted again where they are and where the step took them.
    // An item view's viewport paints them now, the pieces that share rows
    // (the two corners at a side) in one paint, pieces rows apart each
    // alone (one paint of a piece at each end would have the view paint
    // every row between); a widget moved paints only its children in the
    // region, with the strip.
    void edgesAgain(QPoint moved, bool now = true) {
        if (!frame_ || !scrolled_ || moved.isNull()) return;
        const QRect shown = scrolled_->visibleRegion().boundingRect();
        // The edges in sight before the step or after it only.
        const QPoint inSurface = scrolled_->mapTo(frame_->surface(), QPoint());
        const QRect near = (shown | shown.translated(-moved)).translated(inSurface);
        const QRegion edges = (frame_->surfaceEdges() & near).translated(-inSurface);
        const QRegion cameIn = QRegion(shown) - shown.translated(moved);
        const QRegion again = ((edges + edges.translated(moved)) & shown) - cameIn;
        if (!now) {
            scrolled_->update(again);
            return;
        }
        // The region's rectangles come top to bottom.
        QRegion rows;
        int bottom = 0;
        for (const QRect& r : again) {
            if (!rows.isEmpty() && r.top() > bottom + 1) {
                scrolled_->repaint(rows);
                rows = QRegion();
            }
            bottom = rows.isEmpty() ? r.bottom() : std::max(bottom, r.bottom());
            rows += r;
        }
        if (!rows.isEmpty()) scrolled_->repaint(rows);
    }

    QPointer<BaseDialogStructure> frame_;
    QWidget* scrolled_;
    int down_ = 0, across_ = 0;  // the bars' values at the last step
};

}  // namespace

bool paintFrameBeneath(QAbstractScrollArea* area, QWidget* scrolled) {
    if (!area) return false;
    if (!scrolled) scrolled = area->viewport();
    BaseDialogStructure* frame = nullptr;
    for (QWidget* w = scrolled->parentWidget(); w && !frame; w = w->parentWidget())
        frame = qobject_cast<BaseDialogStructure*>(w);
    if (!frame || !frame->flatSurface() || !frame->surface()->isAncestorOf(scrolled)) return false;
    new FrameBeneath(frame, area, scrolled);
    return true;
}

}  // namespace mahal
