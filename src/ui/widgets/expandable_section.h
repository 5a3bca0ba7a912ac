#pragma once
// A section that opens and closes with an animation: its child is shown
// clipped to a height that grows from nothing to the child's full height
// (500 ms, the standard ease curve) and shrinks back, the child kept aligned
// to the bottom edge of the part that shows. Created open, it animates open;
// a new flag animates from wherever the animation stands.
#include <QWidget>

class QVariantAnimation;

namespace mahal {

class ExpandableSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 500;

    ExpandableSection(QWidget* child, bool expand, QWidget* parent = nullptr);

    void setExpanded(bool expand);
    // A section that closes faster than it opens (the opening stays 500 ms).
    void setCloseDuration(int ms) { closeMs_ = ms; }
    bool isExpanded() const { return expand_; }
    QWidget* child() const { return child_; }
    // How far open, 0 (closed) to 1 (open).
    double openness() const { return value_; }
    QVariantAnimation* animation() const { return animation_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void runExpandCheck();
    void place();
    int childHeight() const;

    QWidget* child_;
    bool expand_;
    double value_ = 0;
    bool configuring_ = false;
    QVariantAnimation* animation_;
    int closeMs_ = kDurationMs;
};

}  // namespace mahal
