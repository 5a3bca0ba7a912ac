#pragma once
// Keeps what a widget paints of itself (not its child widgets) as a picture
// and paints that picture in place of the widget's own painting while
// nothing it shows has changed: a page of thousands of item tiles repaints
// them (a scroll, a pulsing region, a frame of the window) far more often
// than they change.
//
// The picture is dropped by invalidate() (the widget's owner calls it when
// what the widget shows changes) and by a change of the widget's size,
// font, palette, style, direction, locale or enabled state; it is not used
// while an animation under the widget runs (the widget draws every frame
// itself). It is made after the second frame the widget painted itself
// without a change between (outside painting, so a widget that changes with
// every frame never pays for it), and lives in Qt's pixmap cache, which may
// drop it: it is then made again.
#include <QObject>
#include <QPixmapCache>

class QWidget;

namespace mahal {

class PaintCache : public QObject {
    Q_OBJECT
public:
    // Caches `target`'s painting; belongs to it.
    explicit PaintCache(QWidget* target);
    ~PaintCache() override;

    void invalidate();
    // Whether the next frame paints the kept picture.
    bool holds() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool animating() const;
    void fill();
    void drop();

    QWidget* target_;
    QPixmapCache::Key key_;
    bool filling_ = false;
    bool queued_ = false;
    int unchangedPaints_ = 0;
};

}  // namespace mahal
