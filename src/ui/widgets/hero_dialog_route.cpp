/*
 * Carries a page from the widget that opens it to its place as a dialog. push() checks the source
 * and makes a route that covers the window, holds the page as a hidden child and repaints while
 * its animation runs. The animation's end and land() both lead to arrive(), which hands the page
 * to the owner's dialog stack, or deletes it when there is none, and then disposes of the route.
 */
#include "ui/widgets/hero_dialog_route.h"

#include "core/log/categories.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/theme/theme_manager.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace mahal {

namespace {
using theme_metrics::m;
}

HeroDialogRoute* HeroDialogRoute::push(QWidget* source, BaseDialogStructure* page, QWidget* owner) {
    QWidget* window = source ? source->window() : nullptr;
    if (!page) return nullptr;
    // A source that is itself the window is refused as well. The page has been handed over by now,
    // so it is deleted rather than leaked.
    if (!window || window == source) {
        qCInfo(lcUiWidgets) << "a hero flight without a window: the page is not opened";
        delete page;
        return nullptr;
    }
    return new HeroDialogRoute(window, source, page, owner ? owner : source);
}

HeroDialogRoute* HeroDialogRoute::flightIn(QWidget* window) {
    if (!window) return nullptr;
    for (auto* r : window->findChildren<HeroDialogRoute*>(Qt::FindDirectChildrenOnly))
        if (!r->arrived_) return r;
    return nullptr;
}

QRectF HeroDialogRoute::flightRect(const QRectF& from, const QRectF& to, double t) {
    // The curve is fast at first: at t = 0.5 e is 0.875, so a left edge going from 100 to 300 is
    // already at 275.
    const double e = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
    auto mix = [e](double a, double b) { return a + (b - a) * e; };
    return QRectF(mix(from.left(), to.left()), mix(from.top(), to.top()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}

HeroDialogRoute::HeroDialogRoute(QWidget* window, QWidget* source, BaseDialogStructure* page, QWidget* owner)
    : QWidget(window), owner_(owner), page_(page), tag_(source->property("heroTag").toString()) {
    setObjectName(QStringLiteral("heroFlight"));
    page->hide();
    page->setParent(this);
    // The tile alone, on a clear ground (not the page behind it).
    const qreal dpr = source->devicePixelRatioF();
    // Sized in device pixels to stay sharp: a tile of 100 by 80 at a ratio of 2 gets 200 by 160
    // pixels, and still draws as 100 by 80.
    picture_ = QPixmap(source->size() * dpr);
    picture_.setDevicePixelRatio(dpr);
    picture_.fill(Qt::transparent);
    source->render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
    from_ = QRect(source->mapTo(window, QPoint()), source->size());
    to_ = BaseDialogStructure::frameRect(page->options(), window->size());
    border_ = page->options().borderColor.value_or(DialogOverlay::theme().dialogBorder);
    setGeometry(window->rect());
    flight_.setDuration(kFlightMs);
    flight_.setStartValue(0.0);
    flight_.setEndValue(1.0);
    connect(&flight_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&flight_, &QVariantAnimation::finished, this, &HeroDialogRoute::arrive);
    show();
    raise();
    flight_.start();
}

double HeroDialogRoute::progress() const { return flight_.currentValue().toDouble(); }

void HeroDialogRoute::land() {
    if (arrived_) return;
    flight_.setCurrentTime(flight_.duration());  // finishes, and so arrives
    // Covers an animation that was not running and so emitted no finished signal.
    if (!arrived_) arrive();
}

void HeroDialogRoute::arrive() {
    if (arrived_) return;
    // Set before the page is handed on, so that a second call returns at once and the page is
    // opened only once.
    arrived_ = true;
    hide();
    BaseDialogStructure* page = page_;
    page_ = nullptr;
    DialogStack* stack = owner_ ? DialogStack::of(owner_) : nullptr;
    if (page && stack) {
        stack->open(owner_, page);
    } else if (page) {
        qCInfo(lcUiWidgets) << "hero flight" << tag_ << "landed after its owner had gone: no page";
        delete page;
    }
    // Deferred because this may be running inside the finished signal of flight_, which is a
    // member of this widget.
    deleteLater();
}

void HeroDialogRoute::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    const double v = progress();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor barrier = t.dialogBarrier;
    // The darkening follows the plain progress, while the box below is eased.
    barrier.setAlphaF(barrier.alphaF() * v);
    p.fillRect(rect(), barrier);
    const QRectF box = flightRect(from_, to_, v);
    const double radius = std::min<double>(m.dialogRadius, std::min(box.width(), box.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, t.dialogSurface);
    p.setPen(QPen(border_, m.dialogBorder));
    p.drawPath(shape);
    // The flying content keeps its size.
    p.setClipPath(shape);
    const QSizeF pic = picture_.deviceIndependentSize();
    p.drawPixmap(QPointF(box.center().x() - pic.width() / 2, box.center().y() - pic.height() / 2), picture_);
}

// An accepted press goes no further up to the parent window.
void HeroDialogRoute::mousePressEvent(QMouseEvent* e) { e->accept(); }

}  // namespace mahal
