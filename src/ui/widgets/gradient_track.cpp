/*
 * Builds a three-colour gradient along a slider's bar and fills the bar's rounded shape with it.
 */
#include "ui/widgets/gradient_track.h"

#include "ui/theme/theme_manager.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace mahal {

QLinearGradient gradientTrackBrush(const QRectF& bar, Qt::LayoutDirection direction, const ThemeManager& theme) {
    const bool rtl = direction == Qt::RightToLeft;
    // Right to left swaps the gradient's end points, not its stops, so the start colour then lies
    // at the right end.
    QLinearGradient g(rtl ? bar.topRight() : bar.topLeft(), rtl ? bar.topLeft() : bar.topRight());
    g.setColorAt(0.0, theme.sliderTrackStart);
    g.setColorAt(0.5, theme.sliderTrackMiddle);
    g.setColorAt(1.0, theme.sliderTrackEnd);
    return g;
}

void paintGradientRectSliderTrack(QPainter& p, const QRectF& bar, Qt::LayoutDirection direction,
                                  const ThemeManager& theme) {
    QPainterPath path;
    const qreal r = bar.height() / 2;
    path.addRoundedRect(bar, r, r);
    // Keeps the render hint set below from reaching what the caller paints next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, gradientTrackBrush(bar, direction, theme));
    p.restore();
}

}  // namespace mahal
