#pragma once
// The way a region's pop-up opens from its tile: the tile's picture flies,
// at its own size, inside a box that grows from the tile's place to the
// pop-up's, over the window darkening to the dialogs' barrier, in 500 ms;
// then the pop-up opens (on the window's dialog stack, for its owner). While
// the flight lasts the window takes no press. When the owner has gone by the
// time the flight lands, the pop-up is not opened.
//
//     HeroDialogRoute::push(tile, new RegionDialog(region, building));
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace mahal {

class BaseDialogStructure;

class HeroDialogRoute : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFlightMs = 500;

    // Starts the flight from source to where page will sit, and opens page
    // for owner (default: source) when it lands; the route owns page until
    // then. Null (page deleted) when source has no window.
    static HeroDialogRoute* push(QWidget* source, BaseDialogStructure* page, QWidget* owner = nullptr);
    // The flight in the window, if one is under way.
    static HeroDialogRoute* flightIn(QWidget* window);

    // The flying box at t in [0, 1]: from's rect moving and growing to to's,
    // eased out.
    static QRectF flightRect(const QRectF& from, const QRectF& to, double t);

    QRect from() const { return from_; }
    QRect to() const { return to_; }
    QString tag() const { return tag_; }
    double progress() const;
    const QVariantAnimation& animation() const { return flight_; }
    // Ends the flight at once and opens the pop-up (what the flight's end does).
    void land();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    HeroDialogRoute(QWidget* window, QWidget* source, BaseDialogStructure* page, QWidget* owner);
    void arrive();

    QPointer<QWidget> owner_;
    QPointer<BaseDialogStructure> page_;
    QPixmap picture_;
    QRect from_, to_;
    QString tag_;
    QColor border_;
    QVariantAnimation flight_;
    bool arrived_ = false;
};

}  // namespace mahal
