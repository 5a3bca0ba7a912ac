// The power manager's dialog (PowerDialog): the line voltage, the two
// sources, and the rollers for the high and low limits.
#include "ui/items/climate/meters/meter_dialogs.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_meters.h"
#include "core/log/categories.h"
#include "model/items/climate/power/power.h"
#include "ui/items/climate/meters/meter_dialogs_internal.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/seven_segment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

// The power manager's read-outs: the seven-segment face (bold).
QFont readingFont(int pixelSize) { return sevenSegmentFont(pixelSize); }

}  // namespace

// ---- the power manager ----

QSize PowerDialog::dialogSize(QSize w) { return {capped(w.width(), 0.5, 400), capped(w.height(), 0.8, 800)}; }

// The item is held weakly and locked at each use, so it may go away while the dialog is open. The
// wheels, labels and button are built first because redraw() writes to them without a null check.
// takeLimits() comes before the first redraw(), so that the wheels start at the item's limits
// where it has usable ones.
PowerDialog::PowerDialog(std::shared_ptr<Power> power)
    : BaseDialogStructure({.title = say(tm::powerManager), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      power_(power) {
    setObjectName(QStringLiteral("powerDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));

    auto* upper = new QWidget(content());
    upper->setObjectName(QStringLiteral("limits"));
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(0, 0, 0, 0);
    // Returns the layout and the wheel together: the layout goes into the row further down, while
    // the wheel is kept as a member for redraw(), confirm() and the event filter.
    auto roller = [&](const Tr& caption, int from, int to, const QString& name) {
        auto* box = new QVBoxLayout;
        auto* label = page::plainLabel(say(caption), upper, {.color = t.textColor});
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        box->addWidget(label);
        box->addSpacing(20);
        auto* wheel = new NumberWheel(from, to, 1, t, upper);
        wheel->setObjectName(name);
        wheel->setLook({.font = readingFont(30), .chosen = t.powerRollerValue, .rowHeight = 50, .width = 100});
        // The filter lets eventFilter() see a press on the wheel even when the press does not
        // change its value.
        wheel->installEventFilter(this);
        box->addWidget(wheel, 1, Qt::AlignHCenter);
        return std::pair{box, wheel};
    };
    auto [highBox, high] = roller(tm::highVoltageLimit, kHighFrom, kHighTo, QStringLiteral("highRoller"));
    auto [lowBox, low] = roller(tm::lowVoltageLimit, kLowFrom, kLowTo, QStringLiteral("lowRoller"));
    high_ = high;
    low_ = low;
    line_ = page::plainLabel(QString(), upper, {.color = t.textColor});
    line_->setObjectName(QStringLiteral("lineVoltage"));
    line_->setFont(readingFont(40));
    line_->setAlignment(Qt::AlignCenter);
    row->addLayout(highBox, 1);
    row->addWidget(line_, 1);
    row->addLayout(lowBox, 1);
    col->addWidget(upper, 1);

    QWidget* sources = meterCard(content(), QStringLiteral("sources"), t.powerCard);
    auto* srcRow = new QHBoxLayout(sources);
    // The label pointers are taken by reference, so that one call fills both members of a source
    // for redraw() to write to later.
    auto source = [&](const Tr& caption, QLabel*& captionLabel, QLabel*& value, const QString& name) {
        auto* box = new QVBoxLayout;
        captionLabel = page::plainLabel(say(caption), sources, {.color = t.sourceIdle});
        captionLabel->setObjectName(name + QStringLiteral("Caption"));
        captionLabel->setWordWrap(true);
        value = page::plainLabel(QString(), sources, {.color = t.sourceIdle});
        value->setObjectName(name + QStringLiteral("Value"));
        value->setFont(readingFont(30));
        for (QLabel* l : {captionLabel, value}) {
            l->setAlignment(Qt::AlignCenter);
            box->addWidget(l);
        }
        srcRow->addLayout(box, 1);
    };
    source(tm::backupSource, backupCaption_, backupValue_, QStringLiteral("backup"));
    source(tm::mainSource, mainCaption_, mainValue_, QStringLiteral("main"));
    col->addWidget(sources, 1);

    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, 24), say(texts::doneTip), QStringLiteral("powerDone"), this);
    leftBar()->addWidget(done_);
    connect(done_, &QPushButton::clicked, this, &PowerDialog::confirm);
    // The picked value is kept apart from the shown limit, so that an update from the item while
    // the user is choosing does not turn the wheel back.
    connect(high_, &NumberWheel::valueChanged, this, [this](int v) {
        highTouched_ = true;
        pickedHigh_ = v;
        redraw();
    });
    connect(low_, &NumberWheel::valueChanged, this, [this](int v) {
        lowTouched_ = true;
        pickedLow_ = v;
        redraw();
    });

    takeLimits();
    // Without an item the dialog still opens, but no callback is set and the read-outs stay empty.
    if (power) {
        power->addViewCallback(this, [this] {
            takeLimits();
            redraw();
        });
        // A failed request is only logged, and the constructor goes on to set up the poll, which
        // asks again.
        try {
            power->sendRequestStatusCommand();
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateMeters) << "power manager" << power->id << ":" << e.what();
        }
    }
    // Locks the item anew at each run and does nothing once it is gone. The exception is caught
    // inside, so one failed request does not leave the callback.
    poll_ = new MeterPoll(3000, [this] {
        if (auto p = power_.lock()) {
            try {
                p->sendRequestStatusCommand();
            } catch (const std::exception& e) {
                qCWarning(lcUiItemsClimateMeters) << "power manager" << p->id << ":" << e.what();
            }
        }
    }, this);
    // Stops the requests as soon as the dialog closes, without waiting for it to be destroyed.
    connect(this, &DialogOverlay::closed, poll_, &MeterPoll::stop);
    redraw();
}

// A press alone marks a wheel as touched, so the user can confirm the value already shown without
// turning it. The event then goes on to the base class, whose answer decides whether the wheel
// gets it.
bool PowerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == high_) highTouched_ = true;
        if (watched == low_) lowTouched_ = true;
        done_->setVisible(highTouched_ || lowTouched_);
    }
    return BaseDialogStructure::eventFilter(watched, event);
}

// Copies the item's limits for the wheels. A limit below the first value of its wheel is passed
// over and the earlier shown one stays; each limit is judged by itself, so one can be taken
// without the other.
void PowerDialog::takeLimits() {
    auto p = power_.lock();
    if (!p) return;
    if (p->high >= kHighFrom) shownHigh_ = int(p->high);
    if (p->low >= kLowFrom) shownLow_ = int(p->low);
}

void PowerDialog::redraw() {
    const ThemeManager& t = DialogOverlay::theme();
    auto p = power_.lock();
    // setValue() would otherwise emit valueChanged, which would mark the wheel as touched and call
    // redraw() again. The blockers last until the function returns.
    const QSignalBlocker a(high_), b(low_);
    // A touched wheel shows the picked value, an untouched one the item's limit. A picked value of
    // 0 counts as none, so a wheel that was pressed but not turned keeps the shown limit.
    high_->setValue(highTouched_ && pickedHigh_ != 0 ? pickedHigh_ : shownHigh_);
    low_->setValue(lowTouched_ && pickedLow_ != 0 ? pickedLow_ : shownLow_);
    done_->setVisible(highTouched_ || lowTouched_);
    // With the item gone, the wheels and the button are already up to date and the read-outs keep
    // their last text.
    if (!p) return;
    line_->setText(QString::number(p->line));
    mainValue_->setText(MultiMeterConfigDialog::stored(p->main));
    backupValue_->setText(MultiMeterConfigDialog::stored(p->backup));
    auto colour = [&](QLabel* l, bool inUse) {
        l->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(inUse ? t.sourceInUse : t.sourceIdle)));
    };
    // Each source is compared by itself, so a value that matches neither constant leaves both
    // captions in the idle colour.
    colour(mainCaption_, p->powerInUse == Power::kMainSource);
    colour(backupCaption_, p->powerInUse == Power::kBackupSource);
}

// Sends only the limits whose wheel was touched, the high one first; the other limit stays as it
// is on the device.
void PowerDialog::confirm() {
    auto p = power_.lock();
    if (p) {
        // Both limits share one try block: if sending the high limit throws, the low one is not
        // sent.
        try {
            if (highTouched_) p->setHighVoltage(Power::voltFromLimit(high_->value()));
            if (lowTouched_) p->setLowVoltage(Power::voltFromLimit(low_->value()));
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateMeters) << "power manager" << p->id << ":" << e.what();
        }
    }
    // The marks are cleared whether or not the sending worked, and before redraw(), which then
    // hides the button and puts the wheels back to the limits last taken from the item.
    highTouched_ = lowTouched_ = false;
    redraw();
}

}  // namespace mahal
