/*
 * Builds one name and one wheel for each unit asked for and ties each wheel to its field of a
 * shared Time. Opening values go from the Time to the wheels, with corrections written back; after
 * that each turn writes straight into the Time. Ok closes the dialog and passes that Time to the
 * callback. The helpers at the top map a unit to its field and its name, so the building loop
 * treats the units alike.
 */
#include "ui/dialogs/persian_time_picker_dialog.h"

#include "core/l10n/texts_dialogs.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/plain_card.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;
using Unit = PersianTimePickerDialog::Unit;

// Returns a reference, so one mapping serves both reading and writing. Day leaves the switch and
// is answered by the last return.
std::int64_t& field(Time& t, Unit u) {
    switch (u) {
    case Unit::Millisecond: return t.ms;
    case Unit::Second: return t.s;
    case Unit::Minute: return t.m;
    case Unit::Hour: return t.h;
    case Unit::Day: break;
    }
    return t.day;
}

// Casting const away does no harm here: the field is only read, and its value is returned as a
// copy.
std::int64_t fieldOf(const Time& t, Unit u) { return field(const_cast<Time&>(t), u); }

const Tr& nameOf(Unit u) {
    switch (u) {
    case Unit::Millisecond: return texts::unitMillisecond;
    case Unit::Second: return texts::unitSecond;
    case Unit::Minute: return texts::unitMinute;
    case Unit::Hour: return texts::unitHour;
    case Unit::Day: break;
    }
    return texts::unitDay;
}

}  // namespace

Time PersianTimePickerDialog::defaultMaxTime() {
    Time t;
    t.day = 30;
    t.h = 23;
    t.m = 59;
    t.s = 59;
    // The milliseconds wheel moves in steps of 20, so 980 is its last value below a full second.
    t.ms = 980;
    t.convertToMilliseconds();
    return t;
}

QSize PersianTimePickerDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.5, 500), capped(window.height(), 0.8, 300)};
}

int PersianTimePickerDialog::wheelEnd(Unit unit, const Time& maxTime) {
    const std::int64_t given = fieldOf(maxTime, unit);
    // Zero means no limit was given and falls to the default: an hour of 0 ends at 23, an hour of
    // 5 at 5. A negative limit gives 0, and the upper cap keeps the 64-bit value within int.
    if (given != 0) return int(qBound<std::int64_t>(std::int64_t(0), given, std::int64_t(1) << 30));
    return int(fieldOf(defaultMaxTime(), unit));
}

// A null time is replaced by a new Time, so time_ is never null and the wheels have something to
// write to.
PersianTimePickerDialog::PersianTimePickerDialog(std::function<void(Time&)> result, std::shared_ptr<Time> time,
                                                 Options options)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::selectTime),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      time_(time ? std::move(time) : std::make_shared<Time>()) {
    setObjectName(QStringLiteral("timePickerDialog"));
    const ThemeManager& t = theme();
    const AppLocalizations& loc = AppLocalizations::current();
    ok_ = page::primaryButton(t, loc.text(texts::dialogOk), surface());
    ok_->setObjectName(QStringLiteral("okButton"));
    leftBar()->addWidget(ok_);
    leftBar()->addSpacing(m.gap);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    auto* card = new PlainCard(content());
    card->setObjectName(QStringLiteral("unitsCard"));
    auto* names = new QHBoxLayout(card);
    names->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    auto* wheels = new QHBoxLayout();
    // Right to left in every language, from the right: ms, s, min, h, day.
    card->setLayoutDirection(Qt::RightToLeft);
    auto* wheelRow = new QWidget(content());
    wheelRow->setObjectName(QStringLiteral("wheelRow"));
    wheelRow->setLayoutDirection(Qt::RightToLeft);
    wheelRow->setLayout(wheels);
    wheels->setContentsMargins(0, 0, 0, 0);
    // The order must follow the Unit enum, because the loop casts the index to a Unit. It also
    // sets the places on screen, the first one added standing rightmost.
    const bool shown[5] = {options.hasMilliSecond, options.hasSecond, options.hasMinutes, options.hasHour,
                           options.hasDay};
    for (int i = 0; i < 5; ++i) {
        // A unit that is skipped keeps null entries in wheels_ and names_, which wheel() and
        // initialFocus() rely on.
        if (!shown[i]) continue;
        const auto u = Unit(i);
        // Scaled down when five names share a narrow dialog.
        auto* name = new FitLabel(loc.text(nameOf(u)), QFontInfo(card->font()).pixelSize(), card);
        name->setObjectName(QStringLiteral("unitName"));
        name->setAlignment(Qt::AlignCenter);
        QPalette namePalette = name->palette();
        namePalette.setColor(QPalette::WindowText, t.textColor);
        name->setPalette(namePalette);
        names->addWidget(name, 1);
        names_[i] = name;
        auto* w = new NumberWheel(0, wheelEnd(u, options.maxTime), wheelStep(u), t, wheelRow);
        w->setObjectName(QStringLiteral("wheel"));
        w->setMinimumWidth(0);
        wheels->addWidget(w, 1);
        wheels_[i] = w;
        const std::int64_t now = fieldOf(*time_, u);
        // The 64-bit field is bounded to int before the call, since a plain cast could turn a huge
        // value into an unrelated one. With the default maximum, 75 seconds then shows as 59, and
        // 59 is stored.
        w->setValue(int(qBound<std::int64_t>(std::int64_t(INT_MIN), now, std::int64_t(INT_MAX))));
        // What the wheel shows is what the Time holds.
        if (w->value() != now) field(*time_, u) = w->value();
        // Connected after the opening value is set, so from here on only later changes of the
        // wheel come through this path.
        connect(w, &NumberWheel::valueChanged, this, [this, u](int v) { field(*time_, u) = v; });
    }
    col->addWidget(card);
    col->addWidget(wheelRow, 1);
    connect(ok_, &QPushButton::clicked, this, [this, result] {
        // Copying the shared pointer keeps the Time alive past the dialog. Closing without Ok
        // skips the callback but does not undo what the wheels have written.
        closeThen([result, time = time_] {
            if (result) result(*time);
        });
    });
}

QWidget* PersianTimePickerDialog::initialFocus() const {
    // Searches from Day down, so the largest unit shown takes the keyboard: Hour with the default
    // options. With no wheels at all there is nothing to focus.
    for (int i = 4; i >= 0; --i)
        if (wheels_[i]) return wheels_[i];
    return nullptr;
}

}  // namespace mahal
