/*
 * Reveals a child widget by animating the section's own fixed height. A changed flag goes through
 * runExpandCheck, which starts a run from the current openness; each step of the run stores
 * value_, sets the height from it and has place put the child back against the bottom edge. The
 * child's size hint is read afresh at each step and resize.
 */
#include "ui/widgets/expandable_section.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <cmath>

namespace mahal {

ExpandableSection::ExpandableSection(QWidget* child, bool expand, QWidget* parent)
    : QWidget(parent), child_(child), expand_(expand), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("expandableSection"));
    child_->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
    animation_->setEasingCurve(ease);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (configuring_) return;  // the values Qt recomputes while the next run is set up
        value_ = v.toDouble();
        updateGeometry();
        setFixedHeight(int(std::lround(value_ * childHeight())));
        // Needed beside resizeEvent: a step that rounds to the same height brings no resize.
        place();
    });
    setFixedHeight(0);
    runExpandCheck();
}

void ExpandableSection::setExpanded(bool expand) {
    if (expand == expand_) return;
    expand_ = expand;
    runExpandCheck();
}

// Turned round at value_ 0.3, an opening section closes in 0.3 of closeMs_: 150 ms at the default
// 500.
void ExpandableSection::runExpandCheck() {
    animation_->stop();
    const double target = expand_ ? 1.0 : 0.0;
    // The time left is the share of the way still to go.
    const int ms = int(std::lround((expand_ ? kDurationMs : closeMs_) * std::abs(target - value_)));
    if (ms == 0) return;
    configuring_ = true;
    animation_->setDuration(ms);
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->setCurrentTime(0);
    configuring_ = false;
    animation_->start();
}

int ExpandableSection::childHeight() const { return qMax(0, child_->sizeHint().height()); }

QSize ExpandableSection::sizeHint() const {
    return {child_->sizeHint().width(), int(std::lround(value_ * childHeight()))};
}
QSize ExpandableSection::minimumSizeHint() const { return {0, height()}; }

void ExpandableSection::place() {
    const int h = childHeight();
    // With a 200 px child at value_ 0.25 the section is 50 px high and the child's y is -150.
    child_->setGeometry(0, height() - h, width(), h);  // bottom-aligned, the rest clipped
    child_->setVisible(height() > 0);
}

void ExpandableSection::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

}  // namespace mahal
