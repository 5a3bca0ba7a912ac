#pragma once
// An on/off switch: a rounded track with the knob at its end edge when on
// (mirrored right to left). A press asks for the other state; the owner
// decides what it shows.
#include <QAbstractButton>
#include <QColor>

namespace mahal {

class ThemeManager;

// Draws a switch in box: its track and its knob, at the end edge of
// direction when on.
// onColour: the track when on (none: the theme's).
void paintToggle(QPainter& p, const QRectF& box, bool on, Qt::LayoutDirection direction, const ThemeManager& theme,
                 const QColor& onColour = QColor());

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const QString& name, QWidget* parent);
    QSize sizeHint() const override { return {48, 28}; }
    // The track's colour when on, in place of the theme's.
    void setOnColour(const QColor& c) {
        onColour_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor onColour_;
};

}  // namespace mahal
