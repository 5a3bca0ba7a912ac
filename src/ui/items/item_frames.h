#pragma once
// The two frames every family view is shown in.
//
// ItemMainView: the item's main control, the family's view inside a
// button. A tap calls the item's onClick, a long press its onLongClick,
// each once and each followed by Item::updateViews (and, where the family
// opens a dialog on that gesture, the dialog). A shared item has a blue
// background. While the building records a scenario that holds the item's
// commands, the view shakes and a cancel badge over its top right corner
// takes them out of the recording.
//
// ItemThumbnailView: the item's tile, the same view without gestures of its
// own (the view holding the tile decides what a press does), with a blue
// dot when the item is shared; it shakes, dot included, while the
// recording holds the item. It is two widgets, itself and the view (the
// dot is made once the item is shared, the shake's effect once it shakes):
// a building page holds thousands of them. What the view draws is kept as
// a picture (PaintCache) from one report of the item to the next.
//
// Each frame redraws itself, its view and its marks on the item's
// updateViews (it registers with itself as the owner, so a frame that has
// gone is never called); pages that hold frames register nothing more.
#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace mahal {

class Item;
class ItemViewChild;
class PaintCache;

// The circled cancel sign of a view held by a recording ("cancelBadge"),
// and its place over the top right corner of in.
QAbstractButton* makeCancelBadge(QWidget* parent);
void placeCancelBadge(QWidget* badge, const QWidget* in);

// The angle (radians, clockwise) of the shake at t in [0, 1] of its 500 ms.
double shakeAngle(double t);
// Whether the item's building records a scenario holding the item.
bool heldByRecording(const Item& item);

// Draws its widget rotated about the widget's centre.
class RotateEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit RotateEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
    void setAngle(double radians);
    double angle() const { return angle_; }
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double angle_ = 0;
};

// The saw-tooth shake of a frame's content: runs while held, rests upright
// otherwise.
class ItemShake : public QObject {
    Q_OBJECT
public:
    explicit ItemShake(QWidget* target);
    void setHeld(bool held);
    bool running() const;
    double angle() const;

private:
    QWidget* target_;
    RotateEffect* effect_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
};

class ItemMainView : public QAbstractButton {
    Q_OBJECT
public:
    // What follows a gesture once the item has acted (a family's dialog).
    using Then = std::function<void(QWidget* owner)>;
    struct Gestures {
        Then afterTap;
        Then afterLongPress;
    };

    ItemMainView(const std::shared_ptr<Item>& item, ItemViewChild* child, Gestures gestures = {},
                 QWidget* parent = nullptr);

    ItemViewChild* child() const { return child_; }
    QAbstractButton* cancelBadge() const { return badge_; }
    const ItemShake& shake() const { return *shake_; }
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void tap();
    void longPress();

    std::weak_ptr<Item> item_;
    Gestures gestures_;
    QWidget* content_ = nullptr;
    ItemViewChild* child_ = nullptr;
    QAbstractButton* badge_ = nullptr;
    ItemShake* shake_ = nullptr;
    QTimer hold_;
    bool longPressed_ = false;
};

class ItemThumbnailView : public QWidget {
    Q_OBJECT
public:
    ItemThumbnailView(const std::shared_ptr<Item>& item, ItemViewChild* child, QWidget* parent = nullptr);

    ItemViewChild* child() const { return child_; }
    // The shared mark; none until the item has been shared.
    QWidget* sharedDot() const { return dot_; }
    const ItemShake& shake() const { return *shake_; }
    const PaintCache& paintCache() const { return *cache_; }
    void refresh();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::weak_ptr<Item> item_;
    ItemViewChild* child_ = nullptr;
    QWidget* dot_ = nullptr;
    ItemShake* shake_ = nullptr;
    PaintCache* cache_ = nullptr;
};

}  // namespace mahal
