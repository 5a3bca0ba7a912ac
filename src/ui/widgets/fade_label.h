#pragma once
// One line of text that, when it is wider than its box, starts at its own
// start edge (the right one for a right-to-left text) and fades out
// towards its end instead of ending in an ellipsis: the name of what a
// music player plays. The whole text is its tooltip when it is cut. A text
// that fits stands where the label's alignment puts it in its layout's
// direction (by default its leading edge), whichever way it reads.
#include <QLabel>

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

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void retip();
};

}  // namespace mahal
