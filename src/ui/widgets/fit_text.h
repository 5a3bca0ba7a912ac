#pragma once
// One line of text scaled down (never up) to fit its box: a dialog's title,
// a picker's choices, an item's or a key's name. It shrinks no smaller than
// the theme's smallest text, then is elided, with the whole text as its
// tooltip. Texts are always plain, and read in their own script's
// direction ("5 Minute" stays so in a right-to-left layout) while their
// alignment follows the layout. Room round a label's text is its margin()
// (a frame's contents margins are reset by style changes).
#include <QLabel>
#include <QPushButton>

namespace mahal {

// The largest font up to base (in steps of a pixel, down to floorPx, or
// base's own size when that is smaller) in which text fits width.
QFont fittedFont(const QFont& base, const QString& text, int width, int floorPx = 0);
// The theme's smallest text size in pixels, the default floor above.
int fitFloorPx();
// text in font, elided at its end when it is wider than width.
QString fittedText(const QFont& font, const QString& text, int width);
// The direction a text reads in: that of its first letter with one.
Qt::LayoutDirection readingDirection(const QString& text);

class FitLabel : public QLabel {
    Q_OBJECT
public:
    // pixelSize: the size the text has when it fits.
    FitLabel(const QString& text, int pixelSize, QWidget* parent = nullptr);
    void setText(const QString& text);
    // The size the text is drawn in now.
    int shownPixelSize() const { return font().pixelSize(); }
    // The text as drawn now: the whole text, or its elided start.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fit();
    int room() const;
    int pixelSize_;
};

// A button whose label is scaled down to fit; with an aspect (width over
// height) its height follows its width.
class FitButton : public QPushButton {
    Q_OBJECT
public:
    FitButton(const QString& text, int pixelSize, QWidget* parent = nullptr);
    void setAspect(int widthOverHeight);  // 0: none
    // Inner room the style keeps on each side of the label.
    void setPadding(int padding);
    int shownPixelSize() const { return font().pixelSize(); }
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return aspect_ > 0; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fit();
    int room() const;
    int pixelSize_;
    int aspect_ = 0;
    int padding_ = 10;
};

}  // namespace mahal
