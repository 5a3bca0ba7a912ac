/*
 * Draws a number and its unit centred in a box at the largest size that fits. The embedded font is
 * registered once by sevenSegmentFamily(), whose empty result makes sevenSegmentFont() fall back
 * to the theme's face. The drawing measures both texts at a reference size, derives a scale, then
 * measures again at the final size to place them.
 */
#include "ui/widgets/seven_segment.h"

#include "core/l10n/localization.h"
#include "ui/theme/theme_manager.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

// The embedded face lives in a resource of its own, pulled in on first use.
static void initSevenSegmentResource() { Q_INIT_RESOURCE(segment_font); }

namespace mahal {

namespace {

// The static runs its initialiser once, so a failed load is remembered too and not tried again.
const QString& sevenSegmentFamily() {
    static const QString family = [] {
        initSevenSegmentResource();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/SevenSegment.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

}  // namespace

bool sevenSegmentFontLoaded() { return !sevenSegmentFamily().isEmpty(); }

QFont sevenSegmentFont(int pixelSize) {
    QFont f = sevenSegmentFontLoaded() ? QFont(sevenSegmentFamily()) : themeFont(Language::En);
    f.setBold(true);
    f.setPixelSize(qMax(1, pixelSize));
    return f;
}

void drawSevenSegmentReadout(QPainter& p, const QRect& box, const QString& number, const QString& unit,
                             const QColor& color) {
    if (box.width() <= 0 || box.height() <= 0) return;
    // Sized at 100 px, then scaled to the box.
    const QFont digits = sevenSegmentFont(100);
    QFont unitFont = themeFont(Language::En);
    unitFont.setBold(true);
    unitFont.setPixelSize(100);
    const double numberWidth = QFontMetricsF(digits).horizontalAdvance(number);
    const double unitWidth = unit.isEmpty() ? 0.0 : QFontMetricsF(unitFont).horizontalAdvance(unit) + 8;
    const double height = QFontMetricsF(digits).capHeight() * 1.15;
    // The tighter of the two ratios wins. With 200 wide and 80 high at 100 px, a box of 100 by 60
    // gives min(0.5, 0.75), so 50 px.
    const double scale = qMin(box.width() / qMax(1.0, numberWidth + unitWidth), box.height() / qMax(1.0, height));
    const int px = qMax(1, int(100 * scale));
    const QFont d = sevenSegmentFont(px);
    unitFont.setPixelSize(px);
    const QFontMetricsF dm(d), um(unitFont);
    const double w = dm.horizontalAdvance(number) + (unit.isEmpty() ? 0.0 : um.horizontalAdvance(unit) + 8 * scale);
    // Centres the capital height, not the line height, since drawText() takes this y as the
    // baseline.
    const double baseline = box.center().y() + dm.capHeight() / 2;
    double x = box.center().x() - w / 2;
    p.save();
    p.setLayoutDirection(Qt::LeftToRight);
    p.setPen(color);
    p.setFont(d);
    p.drawText(QPointF(x, baseline), number);
    x += dm.horizontalAdvance(number) + 8 * scale;
    if (!unit.isEmpty()) {
        p.setFont(unitFont);
        p.drawText(QPointF(x, baseline), unit);
    }
    p.restore();
}

}  // namespace mahal
