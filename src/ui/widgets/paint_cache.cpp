/*
 * Stands between a widget and its paint events as an event filter, and answers them with a stored
 * pixmap when it has a fitting one. A paint without such a pixmap goes on to the widget and is
 * counted; enough of them queue fill(), which renders the widget into a new pixmap. invalidate()
 * undoes both the pixmap and the count.
 */
#include "ui/widgets/paint_cache.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace mahal {

// As a child of the target the cache is destroyed with it, which is why the destructor only
// removes the pixmap and does not touch target_.
PaintCache::PaintCache(QWidget* target) : QObject(target), target_(target) { target_->installEventFilter(this); }

PaintCache::~PaintCache() { drop(); }

void PaintCache::invalidate() {
    drop();
    unchangedPaints_ = 0;
}

void PaintCache::drop() {
    if (key_.isValid()) QPixmapCache::remove(key_);
    key_ = QPixmapCache::Key();
}

bool PaintCache::holds() const {
    QPixmap pm;
    return key_.isValid() && QPixmapCache::find(key_, &pm) && !animating();
}

// Searches the objects below the target at any depth, so an animation owned by a child widget
// counts too.
bool PaintCache::animating() const {
    const auto animations = target_->findChildren<QAbstractAnimation*>();
    return std::any_of(animations.begin(), animations.end(),
                       [](const QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
}

bool PaintCache::eventFilter(QObject* o, QEvent* e) {
    if (o != target_) return false;
    switch (e->type()) {
    case QEvent::Paint: {
        // The render() in fill() sends the target a paint event through this filter; it has to
        // reach the widget, or there would be nothing to capture.
        if (filling_) return false;
        if (animating()) {
            invalidate();
            return false;
        }
        QPixmap pm;
        const qreal dpr = target_->devicePixelRatioF();
        // The pixmap cache may have evicted the entry, and the window may have moved to a screen
        // of another scale. In both cases the widget paints itself; the count is still at two or
        // more, so a refill is queued right away.
        if (key_.isValid() && QPixmapCache::find(key_, &pm) && pm.deviceIndependentSize().toSize() == target_->size() &&
            qFuzzyCompare(pm.devicePixelRatio(), dpr)) {
            QPainter p(target_);
            p.drawPixmap(0, 0, pm);
            return true;
        }
        // Painted by the widget this time. The picture is made after the
        // second frame without a change: a widget that changes with every
        // frame (reports in a burst) is never drawn twice for one.
        if (++unchangedPaints_ >= 2 && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(this, &PaintCache::fill, Qt::QueuedConnection);
        }
        return false;
    }
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::EnabledChange:
        invalidate();
        return false;
    default:
        return false;
    }
}

void PaintCache::fill() {
    queued_ = false;
    // This runs later than the paint that queued it, so the widget may by now be hidden, empty or
    // animating.
    if (!target_->isVisible() || target_->size().isEmpty() || animating()) return;
    const qreal dpr = target_->devicePixelRatioF();
    // The pixmap is sized in device pixels: a width of 100 at a ratio of 1.5 needs 150. The
    // transparent fill keeps what the widget leaves unpainted see-through.
    QPixmap pm(target_->size() * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    filling_ = true;
    // The widget's own painting only: its child widgets paint themselves.
    target_->render(&pm, QPoint(), QRegion(), QWidget::RenderFlags());
    filling_ = false;
    // The old entry is removed first, since its key is about to be overwritten and could not be
    // used to remove it later.
    drop();
    key_ = QPixmapCache::insert(pm);
}

}  // namespace mahal
