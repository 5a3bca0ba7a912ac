/*
 * Frames an item's view in two ways: as a main view that takes taps and long presses, and as a
 * tile that just shows the state. Both hold the item weakly and register refresh on it, so a
 * report redraws the frame and a vanished item is tolerated. Gestures run the item's action and
 * then updateViews, which leads back to refresh. While a scenario being recorded holds the item,
 * refresh keeps the frame shaking through ItemShake, which feeds a looping animation into a
 * rotating graphics effect; the main view also shows a badge that takes the item out again.
 */
#include "ui/items/item_frames.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "model/item.h"
#include "model/scenarios/scenario.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/item_view_child.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/paint_cache.h"
#include "ui/widgets/secondary_press.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace mahal {

namespace {

using theme_metrics::m;
constexpr int kShakeMs = 500;

// Maps 0..1 to 0..1 in four parabolic arcs, like a ball coming to rest. The first reaches 1 at t =
// 1/2.75, about 0.36, since 7.5625 is 2.75 squared. The later ones dip to 0.75, 0.9375 and
// 0.984375 and come back to 1 at their ends. Each branch shifts t to the middle of its arc.
double bounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Runs an item's action; a failure is logged, never thrown into Qt.
void act(const char* what, const std::function<void()>& action) {
    // The caller goes on after a failure, so views are still updated and the after-gesture
    // callbacks still run.
    try {
        action();
    } catch (const std::exception& e) {
        qCInfo(lcUiItems) << what << "failed:" << e.what();
    }
}

// The circled cancel sign over an item held by a recording.
class CancelBadge : public QAbstractButton {
public:
    explicit CancelBadge(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("cancelBadge"));
        setFixedSize(m.cancelBadgeIcon + 2, m.cancelBadgeIcon + 2);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = DialogOverlay::theme().cancelBadge;
        // One pixel plus 8 % of the icon size is left free on each side. With an icon size of 25
        // the badge is 27 wide, the inset 3 and the circle 21; the cross then spans the middle 40
        // %, 8.4 wide.
        const QRectF r = QRectF(rect()).adjusted(1 + m.cancelBadgeIcon * 0.08, 1 + m.cancelBadgeIcon * 0.08,
                                                 -1 - m.cancelBadgeIcon * 0.08, -1 - m.cancelBadgeIcon * 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap));
        const QRectF x = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
};

// The blue dot of a shared item's tile.
class SharedDot : public QWidget {
public:
    explicit SharedDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("sharedDot"));
        setFixedSize(m.sharedDot, m.sharedDot);
        // The dot lies over the tile, so the mouse must pass through it to what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DialogOverlay::theme().sharedItem);
        p.drawEllipse(rect());
    }
};

// Top right in screen terms, whatever the layout direction.
void placeTopRight(QWidget* w, const QWidget* in) {
    // The place is worked out from the current width, so callers repeat this after each resize.
    // Raising keeps the sign above the content it overlaps.
    w->move(in->width() - w->width(), 0);
    w->raise();
}

}  // namespace

QAbstractButton* makeCancelBadge(QWidget* parent) { return new CancelBadge(parent); }
void placeCancelBadge(QWidget* badge, const QWidget* in) { placeTopRight(badge, in); }

// The angle in radians rises from 0 to 0.09 (about 5°) where the bounce passes 0.3, is back at 0
// at 0.6 and falls to -0.12 (about -7°) at 1. The bounces near 1 give the small wobbles on the
// negative side.
double shakeAngle(double t) { return 0.3 * (0.3 - std::abs(0.3 - bounceOut(t))); }

bool heldByRecording(const Item& item) {
    // An item without a building counts as not held, and so does one whose building is not in
    // scenario mode.
    const Building* building = item.getBuilding();
    return building && building->scenarioMode && building->recordingScenario &&
           building->recordingScenario->holds(item);
}

void RotateEffect::setAngle(double radians) {
    // Setting the same angle again costs no repaint; setHeld(false) relies on this, as it runs on
    // every refresh of an item that is no longer held.
    if (radians == angle_) return;
    angle_ = radians;
    update();
}

QRectF RotateEffect::boundingRectFor(const QRectF& rect) const {
    if (angle_ == 0) return rect;
    // A rotated rectangle stays inside the circle round it.
    const double r = std::hypot(rect.width(), rect.height()) / 2;
    // Half the diagonal is the radius: a 60 × 80 rectangle gives r = 50 and a 100 × 100 square
    // about the same centre, enough for any angle.
    const QPointF c = rect.center();
    return {c.x() - r, c.y() - r, 2 * r, 2 * r};
}

void RotateEffect::draw(QPainter* painter) {
    // Upright, the source is drawn directly, without the detour through a pixmap and its
    // smoothing.
    if (angle_ == 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pm.isNull()) return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    // The target is measured in logical units and the source rectangle in pixels. On a screen of
    // ratio 2, a pixmap of 200 × 100 pixels must cover 100 × 50 units.
    const QSizeF size = pm.deviceIndependentSize();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the centre to the origin and back makes the picture turn about its own middle instead
    // of its corner. The painter wants degrees, hence the conversion.
    painter->translate(source.center());
    painter->rotate(angle_ * 180.0 / M_PI);
    painter->translate(-source.center());
    painter->drawPixmap(QRectF(QPointF(offset), size), pm, QRectF(QPointF(), pm.size()));
    painter->restore();
}

ItemShake::ItemShake(QWidget* target) : QObject(target), target_(target) {}

void ItemShake::setHeld(bool held) {
    if (held) {
        // The effect and its animation exist from the first shake on: a
        // frame that never shakes draws straight, without an effect.
        if (!effect_) {
            effect_ = new RotateEffect(target_);
            // The widget owns the effect and deletes it when another one is set. Nothing else may
            // therefore set a graphics effect on this target, or effect_ would be left pointing at
            // a deleted object.
            target_->setGraphicsEffect(effect_);
            animation_ = new QVariantAnimation(this);
            animation_->setStartValue(0.0);
            animation_->setEndValue(1.0);
            animation_->setDuration(kShakeMs);
            animation_->setLoopCount(-1);  // 0 to 1 again and again: a saw tooth
            connect(animation_, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant& v) { effect_->setAngle(shakeAngle(v.toDouble())); });
        }
        // Refreshes during a recording call this again and again; a shake under way simply goes
        // on.
        if (animation_->state() != QAbstractAnimation::Running) animation_->start();
        return;
    }
    if (!effect_) return;
    // Stopping leaves the last angle in place, so the frame is set upright explicitly.
    animation_->stop();
    effect_->setAngle(0);
}

bool ItemShake::running() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

double ItemShake::angle() const { return effect_ ? effect_->angle() : 0.0; }

// ----- main view

ItemMainView::ItemMainView(const std::shared_ptr<Item>& item, ItemViewChild* child, Gestures gestures, QWidget* parent)
    : QAbstractButton(parent), item_(item), gestures_(std::move(gestures)), child_(child) {
    setObjectName(QStringLiteral("itemMainView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("itemContent"));
    // Presses on the item's view go through to this button, which tells a tap from a long press.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* box = new QVBoxLayout(content_);
    const int pad = m.itemViewPadding;
    box->setContentsMargins(pad, pad, pad, pad);
    child_->setParent(content_);
    box->addWidget(child_);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(content_);
    // Shakes the content alone, so the badge beside it stays still and easy to hit.
    shake_ = new ItemShake(content_);
    badge_ = new CancelBadge(this);
    connect(badge_, &QAbstractButton::clicked, this, [this] {
        auto it = item_.lock();
        if (!it) return;
        // The recording may have ended since the badge was shown, so it is looked up again at the
        // click. The update that follows lets refresh hide the badge and stop the shake.
        act("taking the item out of the recording", [&] {
            if (Building* b = it->getBuilding(); b && b->recordingScenario) b->recordingScenario->removeItem(*it);
        });
        it->updateViews();
    });

    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&hold_, &QTimer::timeout, this, [this] {
        // Lifting the button keeps the coming release from clicking. A pointer move can press it
        // down again, though, and the release would then click after all; tap checks the flag for
        // that case.
        longPressed_ = true;
        setDown(false);
        longPress();
    });
    connect(this, &QAbstractButton::clicked, this, &ItemMainView::tap);
    SecondaryPress::attach(this, [this] { longPress(); });

    if (item) item->addViewCallback(this, [this] { refresh(); });
    // Comes last because refresh uses the shake, the badge and the view. With a null item it
    // leaves the button disabled.
    refresh();
}

QSize ItemMainView::sizeHint() const {
    const int pad = 2 * m.itemViewPadding;
    // Must match the margins of the content's layout: a padding of 5 adds 10 to both width and
    // height.
    return child_->sizeHint() + QSize(pad, pad);
}

void ItemMainView::refresh() {
    auto it = item_.lock();
    setEnabled(it != nullptr);
    const bool held = it && heldByRecording(*it);
    shake_->setHeld(held);
    badge_->setVisible(held);
    if (held) placeTopRight(badge_, this);
    child_->refresh();
    update();
}

void ItemMainView::tap() {
    if (longPressed_) return;  // the long press has acted for this press
    // The locked pointer keeps the item alive until the end of the gesture, even if its own action
    // drops it elsewhere.
    auto it = item_.lock();
    if (!it) return;
    act("tap", [&] { it->onClick(this); });
    it->updateViews();
    if (gestures_.afterTap) gestures_.afterTap(this);
}

void ItemMainView::longPress() {
    auto it = item_.lock();
    if (!it) return;
    act("long press", [&] { it->onLongClick(this); });
    it->updateViews();
    if (gestures_.afterLongPress) gestures_.afterLongPress(this);
}

void ItemMainView::mousePressEvent(QMouseEvent* e) {
    longPressed_ = false;
    QAbstractButton::mousePressEvent(e);
    // Tested after the base class has handled the press, since that is what sets the down state.
    if (e->button() == Qt::LeftButton && isDown()) hold_.start();
}

void ItemMainView::mouseReleaseEvent(QMouseEvent* e) {
    // Stopped first, so a short press is not followed by a long one.
    hold_.stop();
    QAbstractButton::mouseReleaseEvent(e);
    // Cleared after the base handler, because that emits clicked and tap still has to see the
    // flag. Leaving it set would swallow a later click from the keyboard.
    longPressed_ = false;
}

void ItemMainView::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    auto it = item_.lock();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int radius = t.zeroPaddingButtonStyle.radius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    // The shared colour goes down first, so the tint for a pressed or focused button lies over it.
    if (it && it->shared) p.fillPath(shape, t.sharedItem);
    if (isDown() || hasFocus()) p.fillPath(shape, t.textColor36);
}

void ItemMainView::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    placeTopRight(badge_, this);
}

// ----- tile

ItemThumbnailView::ItemThumbnailView(const std::shared_ptr<Item>& item, ItemViewChild* child, QWidget* parent)
    : QWidget(parent), item_(item), child_(child) {
    setObjectName(QStringLiteral("itemThumbnailView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    child_->setParent(this);
    // What the view draws is kept until the item's next report.
    cache_ = new PaintCache(child_);
    // The frame shakes as a whole, the dot with the view.
    shake_ = new ItemShake(this);
    if (item) item->addViewCallback(this, [this] { refresh(); });
    refresh();
}

QSize ItemThumbnailView::sizeHint() const { return child_->sizeHint(); }

void ItemThumbnailView::refresh() {
    auto it = item_.lock();
    const bool shared = it && it->shared;
    // The dot is made for the first shared state only: most tiles never show one.
    if (shared && !dot_) dot_ = new SharedDot(this);
    // Once made, the dot is kept and just hidden when the item is no longer shared.
    if (dot_) {
        dot_->setVisible(shared);
        placeTopRight(dot_, this);
    }
    shake_->setHeld(it && heldByRecording(*it));
    // Without this the tile would go on showing the picture kept from before the report.
    cache_->invalidate();
    child_->refresh();
}

void ItemThumbnailView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The tile has no layout, so the view is fitted by hand here, and sizeHint passes on the
    // view's own hint.
    child_->setGeometry(rect());
    if (dot_) placeTopRight(dot_, this);
}

}  // namespace mahal
