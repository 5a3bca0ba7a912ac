/*
 * Keeps a week's selection as a bit mask and paints seven buttons from it. A press flips one bit
 * through toggled, fillDays spreads the mask over the buttons, and then the callback gets the
 * result. setMask takes the same path without the callback, so an owner can push a value in
 * without hearing it back.
 */
#include "ui/widgets/week_view.h"

#include "ui/theme/theme_manager.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace mahal {

namespace {

using theme_metrics::m;

// Paints itself from selected_ and the theme. It keeps a reference to the theme, which must
// therefore outlive the button.
class DayButton : public QPushButton {
public:
    DayButton(const QString& label, const ThemeManager& theme, QWidget* parent)
        : QPushButton(label, parent), theme_(theme) {
        // A click must not flip any state of its own: the selection comes from the view's mask.
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(24, 24);
    }
    void setSelected(bool on) {
        selected_ = on;
        setProperty("selected", on);
        update();
    }
    bool selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The one pixel inset leaves room for the outline, which is drawn centred on the edge and
        // would otherwise be cut.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (selected_) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme_.weekDaySelected);
        } else {
            p.setPen(QPen(theme_.textColor36, 1));
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(box, m.weekDayRadius, m.weekDayRadius);
        if (hasFocus()) {
            p.setPen(QPen(theme_.accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), m.weekDayRadius, m.weekDayRadius);
        }
        p.setPen(selected_ ? theme_.weekDaySelectedText : theme_.textColor);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    const ThemeManager& theme_;
    bool selected_ = false;
};

}  // namespace

const std::array<QString, 7>& WeekView::labels() {
    static const std::array<QString, 7> l{QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"),
                                          QStringLiteral("س"), QStringLiteral("چ"), QStringLiteral("پ"),
                                          QStringLiteral("ج")};
    return l;
}

std::array<bool, 7> WeekView::daysOf(int mask) {
    std::array<bool, 7> d{};
    // Goes through kBits, not the bit order: mask 0x41 (Saturday and Sunday) selects positions 0
    // and 1.
    for (int i = 0; i < 7; ++i) d[i] = (mask & kBits[i]) != 0;
    return d;
}

int WeekView::toggled(int mask, int position) {
    // A position outside the week leaves the mask as it was. Inside it one bit flips:
    // toggled(0x41, 0) gives 0x01.
    if (position < 0 || position > 6) return mask;
    return mask ^ kBits[position];
}

WeekView::WeekView(Qt::Orientation direction, bool editable, int mask, const ThemeManager& theme,
                   std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent), editable_(editable), mask_(mask), onChange_(std::move(onChange)) {
    setObjectName(QStringLiteral("weekView"));
    // Saturday at the right end of a row whatever the application's direction.
    setLayoutDirection(Qt::RightToLeft);
    // Qt mirrors a left-to-right box in a right-to-left widget, so the button added first stands
    // at the right.
    auto* box = new QBoxLayout(direction == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    for (int i = 0; i < 7; ++i) {
        auto* b = new DayButton(labels()[i], theme, this);
        b->setObjectName(QStringLiteral("day%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
        buttons_[i] = b;
        box->addWidget(b, 1);
    }
    fillDays();
}

void WeekView::setMask(int mask) {
    mask_ = mask;
    fillDays();
}

void WeekView::press(int position) {
    if (editable_) {
        mask_ = toggled(mask_, position);
        fillDays();
    }
    // A view that is not editable still reports the press, with its mask unchanged.
    if (onChange_) onChange_(mask_);
}

void WeekView::fillDays() {
    days_ = daysOf(mask_);
    // The cast holds because the constructor puts nothing but DayButtons in buttons_.
    for (int i = 0; i < 7; ++i) static_cast<DayButton*>(buttons_[i])->setSelected(days_[i]);
}

}  // namespace mahal
