#pragma once
// One line of text that, when it is wider than its box, starts at its own
// start edge (the right one for a right-to-left text) and fades out
// towards its end instead of ending in an ellipsis: the name of what a
// music player plays. The whole text is its tooltip when it is cut. A text
// that fits stands where the label's alignment puts it in its layout's
// direction (by default its leading edge), whichever way it reads.
//
// In its scrolling form (setScrolling) a text too wide for its box instead
// runs sideways without end, towards its start edge, both edges fading,
// one copy following the other after a gap: the now-playing song line. Its
// position is read from mahal::Clock when it paints; the timer only asks
// for the paint, and only while the label is shown and the text is cut.
#include <QLabel>
#include <QTimer>

namespace mahal {

class FadeLabel : public QLabel {
    Q_OBJECT
public:
    // The width of the fading end, in pixels.
    static constexpr int kFadePx = 36;

    explicit FadeLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setText(const QString& text);
    // Whether the text is wider than the box (and so fades).
    bool fades() const;
    // The side the fade is drawn on: the text's end.
    Qt::Edge fadeEdge() const;

    // The speed of the scrolling form and the gap between its copies.
    static constexpr int kScrollPxPerSecond = 40;
    static constexpr int kScrollGapPx = 48;
    void setScrolling(bool on);
    bool scrolling() const { return scrolling_; }
    // How far the text has run, in pixels, within one text and gap; 0
    // unless it scrolls.
    int scrollOffset() const;
    const QTimer& scrollTimer() const { return scrollTimer_; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void retip();
    void rearm();
    // The text drawn into a box-sized picture at x, whose end (or, when
    // scrolling, both ends) fades out.
    QPixmap fadedLine(const QRect& box, bool rtl, bool bothEnds) const;

    bool scrolling_ = false;
    qint64 scrollSince_ = 0;
    QTimer scrollTimer_;
};

}  // namespace mahal
