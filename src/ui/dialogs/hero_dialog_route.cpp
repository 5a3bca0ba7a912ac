/*
 * Flies a pop-up open, or back, by painting pictures on a widget laid over the whole window. The
 * constructor prepares the pictures and the places at both ends according to the kind of flight;
 * start then runs a value from 0 to 1, and each change repaints. On the way in the route holds the
 * page as a hidden child until arrive hands it to the owner's dialog stack. A flight back is
 * started by the page's closed signal and opens nothing. arrived_ lets the landing happen once,
 * whether the animation or land brings it about.
 */
#include "ui/dialogs/hero_dialog_route.h"

#include "core/log/categories.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/theme/theme_manager.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace mahal {

namespace {

using theme_metrics::m;

QRect inWindow(const QWidget* w, const QWidget* window) { return {w->mapTo(window, QPoint()), w->size()}; }

// The widget alone, on a clear ground (not what is behind it).
QPixmap shot(QWidget* w) {
    // The picture is made in device pixels: a 100 × 40 widget at a ratio of 2 gives 200 × 80
    // pixels that still count as 100 × 40 when drawn, so it stays sharp.
    const qreal dpr = w->devicePixelRatioF();
    QPixmap pm(w->size() * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    w->render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
    return pm;
}

// The tagged widgets inside root that root shows, by tag (the first of a tag).
QList<QWidget*> tagged(QWidget* root) {
    QList<QWidget*> out;
    QStringList seen;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString tag = w->property("heroTag").toString();
        // isVisibleTo asks whether the widget would show if root did, so this also works on a page
        // that is still hidden.
        if (tag.isEmpty() || seen.contains(tag) || !w->isVisibleTo(root)) continue;
        seen << tag;
        out << w;
    }
    return out;
}

QWidget* withTag(const QList<QWidget*>& widgets, const QString& tag) {
    for (QWidget* w : widgets)
        if (w->property("heroTag").toString() == tag) return w;
    return nullptr;
}

// The tagged widgets of from that to has a widget of the same tag for,
// each with its match.
QList<HeroDialogRoute::Element> pairedElements(QWidget* from, QWidget* to, QWidget* window) {
    // The pictures and places are taken here and now, so both sides must be laid out already and
    // lie inside window, which mapTo needs.
    QList<HeroDialogRoute::Element> out;
    const QList<QWidget*> there = tagged(to);
    for (QWidget* here : tagged(from)) {
        const QString tag = here->property("heroTag").toString();
        QWidget* dest = withTag(there, tag);
        if (dest) out.push_back({tag, shot(here), shot(dest), inWindow(here, window), inWindow(dest, window)});
    }
    return out;
}

// Lays out a page that is not shown, parents before children, as showing
// it would: its size first, then each layout at the size its widget got.
void layOutHidden(QWidget* w) {
    // Qt holds back the resize event of a hidden widget and marks it with this attribute. Sending
    // it here runs the widget's resize handling now; clearing the mark first keeps showing the
    // widget from sending it again.
    if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), QSize());
        QCoreApplication::sendEvent(w, &e);
    }
    if (QLayout* l = w->layout()) {
        // activate gives the children their sizes, so it has to come before the walk down to them;
        // invalidate first drops sizes the layout has cached.
        l->invalidate();
        l->activate();
    }
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isHidden() && !c->isWindow()) layOutHidden(c);
    }
}

}  // namespace

HeroDialogRoute* HeroDialogRoute::push(QWidget* source, BaseDialogStructure* page, QWidget* owner) {
    return begin(source, page, owner, Kind::Tile);
}

HeroDialogRoute* HeroDialogRoute::pushShared(QWidget* source, BaseDialogStructure* page, QWidget* owner) {
    return begin(source, page, owner, Kind::Shared);
}

// The page is taken over in every case: it goes to the new route or is deleted here. A source that
// is itself the window is refused too, having no place inside a window to fly from.
HeroDialogRoute* HeroDialogRoute::begin(QWidget* source, BaseDialogStructure* page, QWidget* owner, Kind kind) {
    QWidget* window = source ? source->window() : nullptr;
    if (!page) return nullptr;
    if (!window || window == source) {
        qCInfo(lcUiWidgets) << "a hero flight without a window: the page is not opened";
        delete page;
        return nullptr;
    }
    return new HeroDialogRoute(window, source, page, owner ? owner : source, kind);
}

HeroDialogRoute* HeroDialogRoute::flightIn(QWidget* window) {
    if (!window) return nullptr;
    // A landed route remains a child of the window until its deferred deletion, hence the test of
    // arrived_.
    for (auto* r : window->findChildren<HeroDialogRoute*>(Qt::FindDirectChildrenOnly))
        if (!r->arrived_) return r;
    return nullptr;
}

QRectF HeroDialogRoute::flightRect(const QRectF& from, const QRectF& to, double t) {
    // The easing is applied here and not in the animation, whose value runs evenly. Halfway, at t
    // = 0.5, e is 0.875, so a width going from 100 to 300 is already 275.
    const double e = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
    auto mix = [e](double a, double b) { return a + (b - a) * e; };
    return QRectF(mix(from.left(), to.left()), mix(from.top(), to.top()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}

HeroDialogRoute::HeroDialogRoute(QWidget* window, QWidget* source, BaseDialogStructure* page, QWidget* owner, Kind kind)
    : QWidget(window), kind_(kind), owner_(owner), source_(source), page_(page),
      tag_(source->property("heroTag").toString()), returning_(kind == Kind::Back) {
    setObjectName(returning_ ? QStringLiteral("heroFlightBack") : QStringLiteral("heroFlight"));
    border_ = page->options().borderColor.value_or(DialogOverlay::theme().dialogBorder);
    setGeometry(window->rect());
    switch (kind) {
    case Kind::Tile:
        page->hide();
        page->setParent(this);
        picture_ = shot(source);
        from_ = inWindow(source, window);
        to_ = BaseDialogStructure::frameRect(page->options(), window->size());
        break;
    case Kind::Shared: prepareShared(window, source); break;
    case Kind::Back: prepareBack(window, source); break;
    }
    start();
}

void HeroDialogRoute::prepareShared(QWidget* window, QWidget* source) {
    BaseDialogStructure* page = page_;
    page->hide();
    // The page must be inside the window before its elements are measured, and at the window's
    // full size, so that its surface's geometry can serve as a place in the window.
    page->setParent(this);
    page->setGeometry(window->rect());
    // The page laid out where it will open, unseen: its size may make it
    // build itself again (another orientation), then it is laid out anew.
    layOutHidden(page);
    // Delivers what the first layout posted to the page, so a rebuild put off to the event loop
    // happens before the pictures are taken.
    QCoreApplication::sendPostedEvents(page, 0);
    layOutHidden(page);
    from_ = inWindow(source, window);
    to_ = page->surface()->geometry();
    picture_ = shot(page->surface());
    elements_ = pairedElements(source, page, window);
}

// Runs while the page is reporting its closing, so its pictures and places are taken at once and
// the page is not needed during the flight.
void HeroDialogRoute::prepareBack(QWidget* window, QWidget* target) {
    BaseDialogStructure* page = page_;
    page_ = nullptr;  // closed: nothing to open
    from_ = page->surface()->geometry();
    to_ = inWindow(target, window);
    picture_ = shot(page->surface());
    elements_ = pairedElements(page, target, window);
}

void HeroDialogRoute::start() {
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

void HeroDialogRoute::setProgress(double t) {
    // With the 500 ms duration, 0.5 becomes 250 ms. Setting 1 on a running flight ends it, and so
    // lands it.
    flight_.setCurrentTime(int(std::lround(std::clamp(t, 0.0, 1.0) * flight_.duration())));
}

void HeroDialogRoute::land() {
    if (arrived_) return;
    flight_.setCurrentTime(flight_.duration());  // finishes, and so arrives
    // An animation that is not running sends no finished signal when its time is set, so the
    // landing is then made directly.
    if (!arrived_) arrive();
}

void HeroDialogRoute::arrive() {
    if (arrived_) return;
    arrived_ = true;
    hide();
    // Deletion waits for the event loop, because this can run inside a signal of flight_, a member
    // of this route, and the page is still the route's child.
    deleteLater();
    if (kind_ == Kind::Back) return;
    BaseDialogStructure* page = page_;
    page_ = nullptr;
    DialogStack* stack = owner_ ? DialogStack::of(owner_) : nullptr;
    if (!page) return;
    if (!stack) {
        qCInfo(lcUiWidgets) << "hero flight" << tag_ << "landed after its owner had gone: no page";
        delete page;
        return;
    }
    stack->open(owner_, page);
    if (kind_ != Kind::Shared || !source_) return;
    // When the pop-up closes, its elements fly back to the source, if it
    // is still shown then.
    QPointer<QWidget> source = source_;
    // With source as the context, the connection ends when source is destroyed. The flight back
    // belongs to the window and removes itself on landing.
    connect(page, &DialogOverlay::closed, source, [source, page] {
        if (!source || !source->isVisible() || !page) return;
        QWidget* window = source->window();
        if (!window || window == source.data()) return;
        new HeroDialogRoute(window, source, page, nullptr, Kind::Back);
    });
}

void HeroDialogRoute::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    const double v = progress();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QColor barrier = t.dialogBarrier;
    // The barrier darkens with the flight in and lifts with the flight back: at v = 0.25 it has a
    // quarter of its full alpha going in and three quarters going back.
    barrier.setAlphaF(barrier.alphaF() * (returning_ ? 1 - v : v));
    p.fillRect(rect(), barrier);
    const QRectF box = flightRect(from_, to_, v);
    // Held to half the shorter side, so the corners still fit while the box is small: a box 10
    // high gets at most 5.
    const double radius = std::min<double>(m.dialogRadius, std::min(box.width(), box.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (kind_ == Kind::Tile) {
        p.fillPath(shape, t.dialogSurface);
        p.setPen(QPen(border_, m.dialogBorder));
        p.drawPath(shape);
        // The flying content keeps its size.
        p.setClipPath(shape);
        // The logical size, not the pixel size, centres the picture properly on a screen with a
        // ratio above 1.
        const QSizeF pic = picture_.deviceIndependentSize();
        p.drawPixmap(QPointF(box.center().x() - pic.width() / 2, box.center().y() - pic.height() / 2), picture_);
        return;
    }
    // The frame's box, the pop-up showing in it near the frame's size, and
    // the elements over it.
    const double open = returning_ ? 1 - v : v;
    // open is 1 at the pop-up's end in both directions. The box fades in over the first half: 0.25
    // gives an opacity of 0.5, and from 0.5 on it is solid.
    p.setOpacity(std::min(1.0, open * 2));
    p.fillPath(shape, t.dialogSurface);
    p.setPen(QPen(border_, m.dialogBorder));
    p.drawPath(shape);
    // The pop-up's picture stays out until open passes 0.6, then fades in over the rest: 0.8 gives
    // 0.5.
    const double frame = std::clamp((open - 0.6) / 0.4, 0.0, 1.0);
    if (frame > 0) {
        p.save();
        p.setClipPath(shape);
        p.setOpacity(frame);
        // A source rectangle is measured in the picture's own pixels, hence size(); the logical
        // size would cut out only the top left part at a ratio above 1.
        p.drawPixmap(box, picture_, QRectF(QPointF(), picture_.size()));
        // Also drops the clip, so the elements below can be drawn outside the box.
        p.restore();
    }
    p.setOpacity(1);
    for (const Element& e : elements_) {
        // Both pictures share one rectangle and cross-fade in it, 0.75 to 0.25 at v = 0.25. A
        // flight back needs no reversal here, because prepareBack pairs from the page to the
        // target.
        const QRectF r = flightRect(e.from, e.to, v);
        p.setOpacity(1 - v);
        p.drawPixmap(r, e.fromPicture, QRectF(QPointF(), e.fromPicture.size()));
        p.setOpacity(v);
        p.drawPixmap(r, e.toPicture, QRectF(QPointF(), e.toPicture.size()));
    }
}

// Accepting the press keeps it from passing on to the window underneath.
void HeroDialogRoute::mousePressEvent(QMouseEvent* e) { e->accept(); }

}  // namespace mahal
