#pragma once
// The way a pop-up opens from what it enlarges, in 500 ms, over the window
// darkening to the dialogs' barrier; then the pop-up opens (on the window's
// dialog stack, for its owner). While a flight lasts the window takes no
// press. When the owner has gone by the time the flight lands, the pop-up
// is not opened.
//
// push: a region's tile flies, at its own size, inside a box that grows
// from the tile's place to the pop-up's.
//
//     HeroDialogRoute::push(tile, new RegionDialog(region, building));
//
// pushShared: the widgets inside source that carry a "heroTag" property
// fly each on its own, from its place in source to the place of the
// pop-up's widget of the same tag, growing or shrinking to its size and
// turning into its picture, while a plain box grows from source to the
// pop-up's frame. When that pop-up closes and source is still shown, the
// same elements fly back from the pop-up to source (the box shrinking, the
// barrier lifting); nothing opens then.
//
//     HeroDialogRoute::pushShared(playBar, new MusicPlayingDialog(registry));
#include <QList>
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

    // One element of a shared flight: its pictures and places (in the
    // window) at both ends.
    struct Element {
        QString tag;
        QPixmap fromPicture, toPicture;
        QRect from, to;
    };

    // Starts the flight from source to where page will sit, and opens page
    // for owner (default: source) when it lands; the route owns page until
    // then. Null (page deleted) when source has no window.
    static HeroDialogRoute* push(QWidget* source, BaseDialogStructure* page, QWidget* owner = nullptr);
    // The same, the tagged elements of source flying into page's (and back
    // when page closes).
    static HeroDialogRoute* pushShared(QWidget* source, BaseDialogStructure* page, QWidget* owner = nullptr);
    // The flight in the window, if one is under way.
    static HeroDialogRoute* flightIn(QWidget* window);

    // The flying box at t in [0, 1]: from's rect moving and growing to to's,
    // eased out.
    static QRectF flightRect(const QRectF& from, const QRectF& to, double t);

    QRect from() const { return from_; }
    QRect to() const { return to_; }
    QString tag() const { return tag_; }
    // The shared flight's elements (none for a tile's).
    const QList<Element>& elements() const { return elements_; }
    // Whether this is the flight back from a closed pop-up.
    bool returning() const { return returning_; }
    double progress() const;
    const QVariantAnimation& animation() const { return flight_; }
    // Moves the flight to t in [0, 1] (what the animation does over time).
    void setProgress(double t);
    // Ends the flight at once and opens the pop-up (what the flight's end does).
    void land();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    enum class Kind { Tile, Shared, Back };
    static HeroDialogRoute* begin(QWidget* source, BaseDialogStructure* page, QWidget* owner, Kind kind);
    HeroDialogRoute(QWidget* window, QWidget* source, BaseDialogStructure* page, QWidget* owner, Kind kind);
    void start();
    void arrive();
    void prepareShared(QWidget* window, QWidget* source);
    void prepareBack(QWidget* window, QWidget* target);

    Kind kind_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> source_;
    QPointer<BaseDialogStructure> page_;
    QPixmap picture_;  // the tile's, or the pop-up's frame in a shared flight
    QRect from_, to_;
    QString tag_;
    QColor border_;
    QList<Element> elements_;
    bool returning_ = false;
    QVariantAnimation flight_;
    bool arrived_ = false;
};

}  // namespace mahal
