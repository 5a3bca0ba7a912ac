/*
 * Paints a thermostat's readings over what the base view draws. rows() and picture() split the
 * work: for a living thermostat with a quantity rows() has entries and picture() is empty, and
 * with none it is the other way round. The item is held weakly, so each call locks it again and
 * yields nothing once it is gone.
 */
#include "ui/items/climate/thermostat/thermostat_view.h"

#include "model/items/climate/thermostat/thermostat.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QPainter>

namespace mahal {

ThermostatView::ThermostatView(const std::shared_ptr<Thermostat>& thermostat, QWidget* parent)
    : ItemViewChild(thermostat, parent), thermostat_(thermostat) {
    setObjectName(QStringLiteral("thermostatView"));
}

std::optional<ImagesList> ThermostatView::picture() const {
    const auto t = thermostat_.lock();
    if (!t || t->hasTemp() || t->hasHumidity()) return std::nullopt;
    return ImagesList::TempHumidity;
}

std::vector<std::pair<ImagesList, QString>> ThermostatView::rows() const {
    std::vector<std::pair<ImagesList, QString>> out;
    const auto t = thermostat_.lock();
    if (!t) return out;
    if (t->hasTemp()) out.emplace_back(ImagesList::Temperature, QString::number(t->temp, 'f', 1));
    if (t->hasHumidity()) out.emplace_back(ImagesList::Humidity, QString::number(t->hum, 'f', 1));
    return out;
}

void ThermostatView::paintEvent(QPaintEvent* e) {
    ItemViewChild::paintEvent(e);
    const auto shown = rows();
    // Also keeps the division by the row count below from dividing by zero.
    if (shown.empty()) return;
    const ThemeManager& theme = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setLayoutDirection(Qt::LeftToRight);
    const int rowHeight = height() / static_cast<int>(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QRect row(0, static_cast<int>(i) * rowHeight, width(), rowHeight);
        // The picture takes a third of the width, the value two thirds.
        const int gap = qMax(2, width() / 30);
        // Height or width limits the picture, whichever is tighter. In a 300 by 200 view with two
        // rows, the gap is 10 and the side is min(80, 96) = 80, so the value gets 160 and x0 is
        // 25.
        const int pictureSide = qMin(row.height() * 8 / 10, (width() - gap) / 3);
        const int valueWidth = pictureSide * 2;
        const int x0 = (width() - pictureSide - gap - valueWidth) / 2;
        const QPixmap pm = imagePixmap(shown[i].first, QSize(pictureSide, pictureSide));
        // The logical size, not the pixel count, centres the picture correctly on high-density
        // screens.
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF(x0 + (pictureSide - s.width()) / 2, row.center().y() - s.height() / 2), pm);
        QFont f = themeFont(Language::En);
        f.setBold(true);
        f.setPixelSize(qMax(6, pictureSide * 7 / 10));
        p.setFont(fittedFont(f, shown[i].second, valueWidth));
        p.setPen(theme.textColor);
        p.drawText(QRect(x0 + pictureSide + gap, row.top(), valueWidth, row.height()), Qt::AlignCenter,
                   shown[i].second);
    }
}

}  // namespace mahal
