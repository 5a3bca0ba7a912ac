#pragma once
// A colour shown as a filled shape: a disk, or a card with rounded corners,
// with a faint outline so that black shows on a dark surface too. It is a
// button (a colour list's card opens a picker); one that only shows a
// colour lets the mouse through to what holds it (showOnly()).
#include <QAbstractButton>
#include <QColor>

namespace mahal {

class ThemeManager;

class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    // radius < 0: a disk as large as fits.
    ColorSwatch(const QColor& colour, int radius, const ThemeManager& theme, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    ColorSwatch* showOnly();
    QSize sizeHint() const override { return {50, 50}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
    int radius_;
    const ThemeManager& theme_;
};

}  // namespace mahal
