#pragma once
// Small views the music screens share: the straight slider of the volume
// sheet, the seek bar and the master volume (a track filled from its low
// end, left to right in every language, upwards when vertical), and the
// picture of what a player plays.
#include <QIcon>
#include <QWidget>

#include <memory>

namespace mahal {

class Settings;
struct PlayingImage;
enum class Icon;

class MusicSlider : public QWidget {
    Q_OBJECT
public:
    MusicSlider(Qt::Orientation orientation, double minimum, double maximum, QWidget* parent = nullptr);

    double value() const { return value_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    // Shows v, clamped; ignored while the user drags.
    void setValue(double v);
    bool dragging() const { return dragging_; }
    void setThumb(bool shown) { thumb_ = shown; update(); }
    // The place of a value along the track, in the slider's coordinates.
    QPoint pointFor(double v) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Each change of a press, a drag or a key (the arrows by 1, Page Up and
    // Page Down by a tenth of the range, Home and End to its ends), and the
    // value at the finger's lift or after the key.
    void moved(double value);
    void released(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    double valueAt(QPoint p) const;
    void moveTo(double v);
    QRectF track() const;

    Qt::Orientation orientation_;
    double min_, max_, value_;
    bool dragging_ = false;
    bool thumb_ = true;
};

// A sign in colour, greyed when its button is disabled.
QIcon musicIcon(Icon icon, const QColor& color, int side);

// The picture of what plays (the disc, Bluetooth, a cover, a local song's
// own), at size.
QWidget* makePlayingPicture(const Settings& settings, const PlayingImage& image, const QSize& size,
                            QWidget* parent = nullptr);

}  // namespace mahal
