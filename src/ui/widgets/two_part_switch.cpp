/*
 * Shows a choice by rebuilding the style sheets of two plain buttons. The stored choice is the
 * source: restyle derives both fills and both rounded ends from it and from the layout direction.
 * A press runs through setFirstChosen and then emits changed, while code that calls setFirstChosen
 * itself gets no signal back.
 */
#include "ui/widgets/two_part_switch.h"

#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace mahal {

namespace {
using theme_metrics::m;

// A part's style: its fill, white text, the corners of its outer end (the
// left ones when it stands at the left).
QString switchPartStyle(const QColor& fill, bool outerLeft) {
    const ThemeManager& t = DialogOverlay::theme();
    const QString corner = outerLeft ? QStringLiteral("left") : QStringLiteral("right");
    // The three texts go in together, then the number fills both %4 places: with "left" the corner
    // rules read border-top-left-radius:20px and border-bottom-left-radius:20px.
    return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-top-%3-radius:%4px;"
                          "border-bottom-%3-radius:%4px;}")
        .arg(ThemeManager::css(fill), ThemeManager::css(t.logToggleText), corner)
        .arg(TwoPartSwitch::kRadius);
}
}  // namespace

TwoPartSwitch::TwoPartSwitch(const QString& caption, const QColor& firstColor, const QColor& secondColor,
                             QWidget* parent)
    : QWidget(parent), firstColor_(firstColor), secondColor_(secondColor) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    first_ = new QPushButton(caption, this);
    // Twice the radius, 40 pixels, makes the two 20 pixel corners meet as a half circle.
    first_->setFixedSize(kFirstWidth, 2 * kRadius);
    second_ = new QPushButton(this);
    second_->setIcon(lineIcon(LineIcon::close, t.logToggleText, m.smallIcon));
    second_->setFixedSize(kSecondWidth, 2 * kRadius);
    row->addWidget(first_);
    row->addWidget(second_);
    connect(first_, &QPushButton::clicked, this, [this] {
        // The choice is stored before the signal, so a slot that reads firstChosen() sees the new
        // value. Pressing the part already chosen signals again.
        setFirstChosen(true);
        Q_EMIT changed(true);
    });
    connect(second_, &QPushButton::clicked, this, [this] {
        setFirstChosen(false);
        Q_EMIT changed(false);
    });
    restyle();
}

void TwoPartSwitch::setFirstChosen(bool on) {
    firstChosen_ = on;
    restyle();
}

void TwoPartSwitch::changeEvent(QEvent* e) {
    // The row mirrors with the direction, so the rounded corners must change sides too.
    if (e->type() == QEvent::LayoutDirectionChange) restyle();
    QWidget::changeEvent(e);
}

void TwoPartSwitch::restyle() {
    const ThemeManager& t = DialogOverlay::theme();
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    first_->setStyleSheet(switchPartStyle(firstChosen_ ? firstColor_ : t.logToggleIdle, ltr));
    second_->setStyleSheet(switchPartStyle(firstChosen_ ? t.logToggleIdle : secondColor_, !ltr));
}

}  // namespace mahal
