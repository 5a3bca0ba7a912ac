#pragma once
// One line of text scaled down (never up) to fit its box: a dialog's title,
// a picker's choices. Texts are always plain, and read in their own script's
// direction ("5 Minute" stays so in a right-to-left layout) while their
// alignment follows the layout. Room round a label's text is its margin()
// (a frame's contents margins are reset by style changes).
#include <QLabel>
#include <QPushButton>

namespace mahal {

// The largest font up to base (in steps of a pixel, down to 6) in which text
// fits width.
QFont fittedFont(const QFont& base, const QString& text, int width);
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fit();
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return aspect_ > 0; }
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void fit();
    int pixelSize_;
    int aspect_ = 0;
    int padding_ = 10;
};

}  // namespace mahal
