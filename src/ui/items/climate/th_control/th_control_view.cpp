/*
 * Paints a controller's measured value in seven segments beside its quantity's picture and a fan
 * that follows the output. The view holds the controller weakly, so its methods lock it before
 * use; once it is gone the text is empty, the colour is the idle one and nothing is painted.
 */
#include "ui/items/climate/th_control/th_control_view.h"

#include "model/items/climate/th_control/th_control.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/seven_segment.h"

#include <QPainter>

namespace mahal {

THControlView::THControlView(const std::shared_ptr<THControl>& control, QWidget* parent)
    : ItemViewChild(control, parent), control_(control), fan_(this) {
    setObjectName(QStringLiteral("thControlView"));
    // Set here as well as in refresh, so the fan is right before the first report arrives.
    if (control) fan_.follow(control->st == 1);
}

void THControlView::refresh() {
    // The fan is brought in step before the base class does its own refresh.
    if (const auto c = control_.lock()) fan_.follow(c->st == 1);
    ItemViewChild::refresh();
}

QString THControlView::valueText() const {
    const auto c = control_.lock();
    return c ? QString::number(c->env, 'f', 1) : QString();
}

QColor THControlView::valueColor() const {
    const ThemeManager& t = DialogOverlay::theme();
    const auto c = control_.lock();
    // A controller that is gone counts as Grey, which leaves the switch for the idle colour.
    switch (c ? c->statusColor : THControl::Status::Grey) {
    case THControl::Status::Green: return t.controlOnTarget;
    case THControl::Status::Yellow: return t.controlWorking;
    case THControl::Status::Red: return t.controlOff;
    case THControl::Status::Grey: break;
    }
    return t.controlIdle;
}

void THControlView::paintEvent(QPaintEvent*) {
    const auto c = control_.lock();
    if (!c) return;
    const ClimateTileSplit split = climateTileSplit(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawInMarkColumn(p, split,
                     imagePixmap(c->isHumidity ? ImagesList::Humidity : ImagesList::Temperature,
                                 QSize(split.column, split.column)),
                     0.25);
    drawTurningFanMark(p, split, fan_);
    drawSevenSegmentReadout(p, split.readoutBox(), valueText(),
                            c->isHumidity ? QStringLiteral("%") : QStringLiteral("°"), valueColor());
}

}  // namespace mahal
