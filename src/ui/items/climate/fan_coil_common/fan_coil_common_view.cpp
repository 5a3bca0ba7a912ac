/*
 * Paints a fan-coil unit's state in one tile and keeps its fan mark turning. refresh hands the
 * running state to the TurningFan member and then lets the base class do its part; paintEvent
 * reads the rest straight from the unit and draws nothing once it is gone.
 */
#include "ui/items/climate/fan_coil_common/fan_coil_common_view.h"

#include "model/items/climate/fan_coil_common/fan_coil_common_interface.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/climate/climate_face.h"
#include "ui/widgets/seven_segment.h"

#include <QPainter>

namespace mahal {

FanCoilCommonView::FanCoilCommonView(const std::shared_ptr<FanCoilCommonInterface>& unit, QWidget* parent)
    : ItemViewChild(unit, parent), unit_(unit), fan_(this) {
    setObjectName(QStringLiteral("fanCoilView"));
    // A view made for a unit that is already running has its fan follow at once, without waiting
    // for a refresh.
    if (unit) fan_.follow(unit->st == 1);
}

void FanCoilCommonView::refresh() {
    if (const auto u = unit_.lock()) fan_.follow(u->st == 1);
    ItemViewChild::refresh();
}

void FanCoilCommonView::paintEvent(QPaintEvent*) {
    const auto u = unit_.lock();
    if (!u) return;
    const ThemeManager& t = DialogOverlay::theme();
    const ClimateTileSplit split = climateTileSplit(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A square as wide as the column, centred a quarter of the side below the top of the marks.
    // With a side of 100 and a column of 20 it spans 15 to 35.
    const QRectF modeBox(split.marks.left(), split.marks.top() + split.side / 4.0 - split.column / 2.0, split.column,
                         split.column);
    if (u->cooling())
        drawSnowflakeMark(p, modeBox, t.climateCooling);
    else
        drawSunMark(p, modeBox, t.climateHeating);
    drawTurningFanMark(p, split, fan_);
    QColor text = t.textColor;
    text.setAlpha(t.readoutAlpha);
    drawSevenSegmentReadout(p, split.readoutBox(), QString::number(u->maxTemp),
                            QStringLiteral("°"), text);
}

}  // namespace mahal
