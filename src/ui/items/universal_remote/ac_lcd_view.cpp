/*
 * Paints an air conditioner's display as a square card that scales with the widget. The work has
 * two stages: faceOf() turns a state into texts, icons and lit flags without painting, and
 * paintEvent() lays out such a face and draws it. What is shown is therefore decided in faceOf(),
 * and where it goes in paintEvent(). setState() is the way in for new values and asks for a
 * repaint only when something changed.
 */
#include "ui/items/universal_remote/ac_lcd_view.h"

#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/seven_segment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace mahal {
namespace {

// Corner radii in pixels; unlike the rest of the card they do not grow with its size.
constexpr int kAcCardRadius = 15;
constexpr int kAcRoomCardRadius = 8;

// Draws text as large as fits in box (at most maxPx high), centred.
void acFittedText(QPainter& p, const QRectF& box, const QString& text, QFont font, double maxPx, const QColor& color) {
    // Blank text ends here, which is how fan mode leaves its unit empty.
    if (text.trimmed().isEmpty() || box.width() <= 0 || box.height() <= 0) return;
    font.setPixelSize(100);
    const QFontMetricsF fm(font);
    // Measured at 100 px and scaled by the tighter of width and height: text 200 wide in a box 100
    // wide gives 0.5, so 50 px at most. The lower bounds of 1.0 prevent a division by zero, and
    // the factor 1.3 leaves room around the capitals.
    const double scale = std::min(box.width() / std::max(1.0, fm.horizontalAdvance(text)),
                                  std::min(maxPx, box.height()) / std::max(1.0, fm.capHeight() * 1.3));
    // Rounded down so the text stays in its box, but kept at 1 or more because Qt does not accept
    // a pixel size of 0.
    font.setPixelSize(std::max(1, int(100 * scale)));
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF m(font);
    // Centres the capitals, not the whole line height: with the middle at 50 and capitals 20 high
    // the baseline is 60.
    const double baseline = box.center().y() + m.capHeight() / 2;
    p.drawText(QPointF(box.center().x() - m.horizontalAdvance(text) / 2, baseline), text);
}

QFont acWordFont() {
    // The English theme font whatever language is in use, as the words on the display are not
    // translated.
    QFont f = themeFont(Language::En);
    f.setBold(true);
    return f;
}

// A row of marks in slots of the given weights.
void acDrawRow(QPainter& p, const QRectF& row, const std::vector<ACLCDView::Mark>& marks,
             const std::vector<double>& weights, const ThemeManager& t) {
    // Weights are shares of the row, not pixels. The mode row's add up to 7, so a row 350 wide
    // gives "Mode" 80, each icon 50 and "Auto" 70. A mark without a weight is not drawn.
    double total = 0;
    for (double w : weights) total += w;
    double x = row.left();
    for (std::size_t i = 0; i < marks.size() && i < weights.size(); ++i) {
        const double w = row.width() * weights[i] / total;
        const QRectF slot(x, row.top(), w, row.height());
        x += w;
        const auto& mark = marks[i];
        const QColor c = mark.lit ? t.acDisplayLit : t.acDisplayDim;
        if (mark.icon) {
            const double side = std::min(slot.width(), slot.height()) * 0.8;
            paintIcon(p, QRectF(slot.center().x() - side / 2, slot.center().y() - side / 2, side, side), *mark.icon, c);
        } else {
            // Words and digits of one height across the row, smaller where
            // a slot is narrow.
            const QRectF inset = slot.adjusted(2, row.height() * 0.2, -2, -row.height() * 0.2);
            acFittedText(p, inset, mark.text, mark.segments ? sevenSegmentFont(100) : acWordFont(), row.height() * 0.45, c);
        }
    }
}

}  // namespace

ACLCDView::Face ACLCDView::faceOf(const State& s) {
    Face f;
    auto mode = [&](std::optional<Icon> icon, const QString& text, bool lit) { f.modeRow.push_back({text, icon, lit}); };
    // The heading is lit in every state; of the marks after it at most one is lit, and none for an
    // unknown mode.
    mode(std::nullopt, QStringLiteral("Mode"), true);
    mode(Icon::ac_unit, QString(), s.mode == ACMode::cool);
    mode(Icon::water_drop, QString(), s.mode == ACMode::dry);
    mode(Icon::autorenew, QString(), s.mode == ACMode::fan);
    mode(Icon::wb_sunny, QString(), s.mode == ACMode::heat);
    mode(std::nullopt, QStringLiteral("Auto"), s.mode == ACMode::auto_);
    // Without a reading the text stays unset and no room card is painted.
    if (s.realTemp) f.roomText = QString::number(*s.realTemp) + QStringLiteral(" °c");
    const bool fanMode = s.mode == ACMode::fan;
    // Off reads "OFF" in every mode; fan mode has no set temperature.
    f.setText = s.off ? QStringLiteral("OFF") : fanMode ? QString() : QString::number(s.temp);
    // Switching off hides the swing icon together with the unit.
    f.unitColumn = !s.off;
    f.swingLit = s.swing;
    // A blank rather than a degree sign, since fan mode shows no temperature; the swing icon above
    // it is still drawn.
    f.unitText = fanMode ? QStringLiteral(" ") : QStringLiteral("°C");
    f.fanRow.push_back({QStringLiteral("Fan"), std::nullopt, true});
    for (int i = 0; i < kACFanCount; ++i) {
        const auto fan = static_cast<ACFan>(i);
        // The last flag picks the seven-segment font for the numbered speeds, while the automatic
        // one is written as a word.
        f.fanRow.push_back({acFanName(fan), std::nullopt, s.fan == fan, fan != ACFan::auto_});
    }
    return f;
}

ACLCDView::ACLCDView(const State& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("acDisplay"));
    // Keeps the display from being mirrored in right-to-left languages, like the front of a real
    // device.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ACLCDView::setState(const State& s) {
    // The page passes its state on every report, so equal states are common and cost no repaint.
    if (s == state_) return;
    state_ = s;
    update();
}

void ACLCDView::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    const Face f = face();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(Qt::LeftToRight);
    const int side = std::min(width(), height());
    // The largest square that fits, centred; a wider or higher widget leaves its margins
    // unpainted.
    const QRectF card((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainterPath outline;
    outline.addRoundedRect(card, kAcCardRadius, kAcCardRadius);
    p.fillPath(outline, t.acDisplayCard);

    const double pad = side * 0.05;
    const QRectF inner = card.adjusted(pad, pad, -pad, -pad);
    // Five units of height: one for each outer row and three for the middle. At 250 px the padding
    // is 12.5, the inner side 225 and a unit 45, so the rows are 45, 135 and 45 high.
    const double unit = inner.height() / 5;
    const QRectF modeRow(inner.left(), inner.top(), inner.width(), unit);
    const QRectF middle(inner.left(), inner.top() + unit, inner.width(), unit * 3);
    const QRectF fanRow(inner.left(), inner.top() + unit * 4, inner.width(), unit);

    // The weights must match the order in which faceOf() adds its marks; the words get wider slots
    // than the icons and digits.
    acDrawRow(p, modeRow, f.modeRow, {1.6, 1, 1, 1, 1, 1.4}, t);
    acDrawRow(p, fanRow, f.fanRow, {1.4, 1.4, 1, 1, 1}, t);

    // The middle row: room card, set temperature, the unit column.
    const double roomW = middle.width() * 0.28, unitW = middle.width() * 0.2;
    // The columns keep their widths even when the room card or the unit is not shown, so the set
    // temperature does not shift. Of 225 px the room gets 63, the unit 45 and the setting the
    // remaining 117.
    const QRectF roomSlot(middle.left(), middle.top(), roomW, middle.height());
    const QRectF unitSlot(middle.right() - unitW, middle.top(), unitW, middle.height());
    const QRectF setSlot(roomSlot.right(), middle.top(), unitSlot.left() - roomSlot.right(), middle.height());
    if (f.roomText) {
        const QRectF room = roomSlot.adjusted(0, middle.height() * 0.18, -pad / 2, -middle.height() * 0.18);
        QPainterPath r;
        r.addRoundedRect(room, kAcRoomCardRadius, kAcRoomCardRadius);
        p.fillPath(r, t.acDisplayRoomCard);
        // The thermometer is centred in the card's upper half, at a quarter of its height, and the
        // reading takes the lower half.
        const double iconSide = std::min(room.width(), room.height() / 2) * 0.7;
        paintIcon(p, QRectF(room.center().x() - iconSide / 2, room.top() + room.height() / 4 - iconSide / 2, iconSide,
                            iconSide),
                  Icon::thermostat, t.acDisplayRoomText);
        acFittedText(p, QRectF(room.left() + 3, room.center().y() + 2, room.width() - 6, room.height() / 2 - 6),
                   *f.roomText, acWordFont(), room.height() / 5, t.acDisplayRoomText);
    }
    // Empty in fan mode while switched on, when the middle stays blank.
    if (!f.setText.isEmpty())
        drawSevenSegmentReadout(p, setSlot.adjusted(pad / 2, middle.height() * 0.15, -pad / 2, -middle.height() * 0.15)
                                       .toRect(),
                                f.setText, QString(), t.acDisplayLit);
    if (f.unitColumn) {
        // The icon is sized to the upper half of the column, so it cannot run into the unit text,
        // which starts below the middle.
        const double iconSide = std::min(unitSlot.width(), unitSlot.height() / 2) * 0.75;
        paintIcon(p, QRectF(unitSlot.center().x() - iconSide / 2, unitSlot.top() + unitSlot.height() / 4 - iconSide / 2,
                            iconSide, iconSide),
                  Icon::air, f.swingLit ? t.acDisplayLit : t.acDisplayDim);
        acFittedText(p, QRectF(unitSlot.left(), unitSlot.center().y() + 4, unitSlot.width(), unitSlot.height() / 3),
                   f.unitText, sevenSegmentFont(100), unitSlot.height() / 4, t.acDisplayLit);
    }
}

}  // namespace mahal
