#pragma once
// An on/off switch: a rounded track with the knob at its end edge when on
// (mirrored right to left). A press asks for the other state; the owner
// decides what it shows.
#include <QAbstractButton>

namespace mahal {

class ThemeManager;

// Draws a switch in box: its track and its knob, at the end edge of
// direction when on.
void paintToggle(QPainter& p, const QRectF& box, bool on, Qt::LayoutDirection direction, const ThemeManager& theme);

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const QString& name, QWidget* parent);
    QSize sizeHint() const override { return {48, 28}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace mahal
