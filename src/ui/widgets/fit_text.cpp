/*
 * Fits one line of text into a given width: first by shrinking the font pixel by pixel down to a
 * floor, then, if it is still too wide, by eliding it. FitLabel and FitButton share these helpers
 * and run them from fit whenever they are resized. Both remember the full size in pixelSize_ and
 * start each fit from it, so text that has shrunk grows back when there is room again. Painting
 * uses shownText, while text() keeps the whole string.
 */
#include "ui/widgets/fit_text.h"

#include "ui/theme/theme_manager.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace mahal {

namespace {
QFont atPixels(QFont f, int px) {
    f.setPixelSize(px);
    return f;
}

// The whole text as the tooltip while it is cut; a tooltip set by the
// owner stays.
void showWholeAsTooltip(QWidget* w, const QString& whole, bool cut) {
    // The property marks a tooltip as set here; only a marked one is replaced or cleared later.
    const char* mine = "fitTooltip";
    if (cut && (w->toolTip().isEmpty() || w->property(mine).toBool())) {
        w->setToolTip(whole);
        w->setProperty(mine, true);
    } else if (!cut && w->property(mine).toBool()) {
        w->setToolTip(QString());
        w->setProperty(mine, false);
    }
}
}  // namespace

int fitFloorPx() { return ThemeManager::metrics.smallestTextPx; }

QFont fittedFont(const QFont& base, const QString& text, int width, int floorPx) {
    // A font sized in points reports a pixel size of -1, so the size it resolves to is taken from
    // QFontInfo.
    const int top = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    // The floor never lies above the starting size: a 10 px font with a floor of 12 stays at 10
    // and is not enlarged.
    const int floor = std::min(top, floorPx > 0 ? floorPx : fitFloorPx());
    for (int px = top; px > floor; --px) {
        const QFont f = atPixels(base, px);
        if (QFontMetrics(f).horizontalAdvance(text) <= width) return f;
    }
    // The floor size is returned without being measured, so the text may still be too wide;
    // callers pass it through fittedText for that.
    return atPixels(base, floor);
}

QString fittedText(const QFont& font, const QString& text, int width) {
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, std::max(0, width));
}

Qt::LayoutDirection readingDirection(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

FitLabel::FitLabel(const QString& text, int pixelSize, QWidget* parent) : QLabel(parent), pixelSize_(pixelSize) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(atPixels(font(), pixelSize_));
    QLabel::setText(text);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FitLabel::setText(const QString& text) {
    QLabel::setText(text);
    fit();
}

QSize FitLabel::sizeHint() const {
    // Measured at the full size, not in the current font: a hint taken from shrunk text would ask
    // for less room and keep the label small.
    const QFontMetrics fm(atPixels(font(), pixelSize_));
    const QMargins m = contentsMargins();
    const int around = 2 * margin();
    // The 2 spare pixels are the ones room() takes off, so at its hinted width the label shows its
    // text at full size.
    return {fm.horizontalAdvance(text()) + m.left() + m.right() + around + 2,
            fm.height() + m.top() + m.bottom() + around};
}

QSize FitLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FitLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    fit();
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The painter follows the direction the text reads in, while the side it stands on below comes
    // from the widget's layout direction.
    p.setLayoutDirection(readingDirection(text()));
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

int FitLabel::room() const { return contentsRect().width() - 2 * margin() - 2; }

QString FitLabel::shownText() const { return fittedText(font(), text(), room()); }

void FitLabel::fit() {
    const QFont f = fittedFont(atPixels(font(), pixelSize_), text(), room());
    if (f.pixelSize() != font().pixelSize()) setFont(f);
    // Comes after setFont, because shownText measures with the font now in use.
    showWholeAsTooltip(this, text(), shownText() != text());
}

FitButton::FitButton(const QString& text, int pixelSize, QWidget* parent)
    : QPushButton(text, parent), pixelSize_(pixelSize) {
    setFont(atPixels(font(), pixelSize_));
    // Narrower than its label when it must be: the label then shrinks.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FitButton::setAspect(int widthOverHeight) {
    aspect_ = widthOverHeight;
    QSizePolicy p = sizePolicy();
    // With an aspect of 3, a button given 120 px of width asks for a height of 40. An aspect of 0
    // or less turns this off.
    p.setHeightForWidth(aspect_ > 0);
    // A push button's height is fixed to its hint; with an aspect the
    // layout gives it the height its width asks for.
    p.setVerticalPolicy(aspect_ > 0 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    setSizePolicy(p);
    updateGeometry();
}

void FitButton::setPadding(int padding) {
    padding_ = padding;
    fit();
}

QSize FitButton::sizeHint() const {
    const QFontMetrics fm(atPixels(font(), pixelSize_));
    const int w = fm.horizontalAdvance(text()) + 2 * padding_ + 4;
    return {w, aspect_ > 0 ? heightForWidth(w) : fm.height() + 2 * padding_};
}

QSize FitButton::minimumSizeHint() const {
    // Half the full text height is enough here, since fit also shrinks the font to the height it
    // gets.
    return {2 * padding_ + 8, aspect_ > 0 ? 0 : QFontMetrics(atPixels(font(), pixelSize_)).height() / 2 + 2 * padding_};
}

int FitButton::heightForWidth(int w) const { return aspect_ > 0 ? w / aspect_ : QPushButton::heightForWidth(w); }

void FitButton::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    fit();
}

void FitButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Only the drawn label is swapped for the cut one; the style paints the rest of the button as
    // usual.
    opt.text = shownText();
    p.setLayoutDirection(readingDirection(text()));
    p.drawControl(QStyle::CE_PushButton, opt);
}

int FitButton::room() const { return width() - 2 * padding_ - 4; }

QString FitButton::shownText() const { return fittedText(font(), text(), room()); }

void FitButton::fit() {
    QFont f = fittedFont(atPixels(font(), pixelSize_), text(), room());
    // Nor taller than the button leaves it inside its padding.
    const int floor = std::min(pixelSize_, fitFloorPx());
    // The width was settled above, and this can only make the font smaller. A button 30 px high
    // with a padding of 4 leaves 22 px, so the font shrinks until its line height is at most 22 or
    // the floor is reached.
    while (f.pixelSize() > floor && QFontMetrics(f).height() > height() - 2 * padding_)
        f.setPixelSize(f.pixelSize() - 1);
    if (f.pixelSize() != font().pixelSize()) setFont(f);
    showWholeAsTooltip(this, text(), shownText() != text());
}

}  // namespace mahal
