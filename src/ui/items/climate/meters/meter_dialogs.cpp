/*
 * Builds the range meter's and level meter's dialogs and opens the lux meter's calibration picker.
 * The dialogs hold their item through a weak pointer and lock it at each use, so an open dialog
 * doesn't keep the item alive. In the range dialog a user's change goes out through send(), the
 * board's answer comes back through onReport() into the copy, and redraw() shows that copy. The
 * poll keeps those answers coming, and both it and the reports are held off while a slider thumb
 * is dragged. The level dialog has no poll here and redraws when its item calls back.
 */
#include "ui/items/climate/meters/meter_dialogs.h"

#include "core/clock.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/localization.h"
#include "core/duration.h"
#include "core/l10n/texts_meters.h"
#include "core/log/categories.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/climate/meters/meter_dialogs_internal.h"
#include "ui/items/climate/meters/meter_gauges.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

// QString::number ignores the system locale, so the digits are Latin and the separator is a point:
// 7 becomes 7.0.
QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

// The item's title, else its name.
QString meterTitle(const Item* item) {
    // The dialogs' constructors call this before their own null check, so a null item must give an
    // empty title here.
    if (!item) return {};
    const QString t = item->title();
    return t.isEmpty() ? item->name() : t;
}

}  // namespace

// ---- the poll ----

MeterPoll::MeterPoll(qint64 periodMs, std::function<void()> request, QObject* parent)
    : QObject(parent), period_(periodMs), due_(Clock::nowMs() + periodMs), request_(std::move(request)) {
    // The timer supplies the ticks, while due_ on the Clock decides whether a tick sends. The
    // first request falls one period after construction, not at once.
    timer_.setInterval(int(periodMs));
    connect(&timer_, &QTimer::timeout, this, &MeterPoll::poll);
    timer_.start();
}

void MeterPoll::poll() {
    // The first test makes a direct call after stop() do nothing, even when the clock is past the
    // due time.
    if (!timer_.isActive() || Clock::nowMs() < due_) return;
    // The next due time counts from now, not from the old one, so missed periods aren't made up.
    // With a period of 1000 and due_ at 5000, a poll at 9000 sends one request and sets due_ to
    // 10000. It is set before the request, so a request that throws has still used its turn.
    due_ = Clock::nowMs() + period_;
    request_();
}

// ---- the window slider ----

RangeWindowSlider::RangeWindowSlider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rangeSlider"));
    setLayoutDirection(Qt::LeftToRight);
    setMinimumHeight(40);
}

void RangeWindowSlider::setWindow(double low, double high) {
    // The values are kept as given. xOf() does the clamping when they are drawn, so a value beyond
    // the scale shows its thumb at the end of the track. No signal goes out, so the dialog can
    // call this from redraw() without causing a send.
    low_ = low;
    high_ = high;
    update();
}

double RangeWindowSlider::xOf(double v) const {
    // The inset leaves room for a thumb of radius 9 at either end. At a width of 300 the track is
    // 276 wide, so the value 100 lies at 12 + 276 * 100 / 400 = 81.
    const double inset = 12;
    return inset + (width() - 2 * inset) * (std::clamp(v, double(kMin), double(kMax)) - kMin) / (kMax - kMin);
}

double RangeWindowSlider::valueAt(double x) const {
    // This is the inverse of xOf() and has to use the same inset, or a thumb would jump away from
    // the pointer when pressed.
    const double inset = 12;
    // The lower bound of 1 avoids a division by zero or a negative track when the widget is 24
    // wide or less. At a width of 300, x = 82 gives 70 / 276 = 0.2536, then 101.4, which rounds to
    // 101.
    const double share = std::clamp((x - inset) / std::max(1.0, width() - 2 * inset), 0.0, 1.0);
    return std::round(kMin + share * (kMax - kMin));
}

void RangeWindowSlider::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
    // The order of painting matters: the whole track, then the chosen window over it, then the
    // thumbs over the line's ends. The high thumb comes last and covers the low one where they
    // overlap.
    p.setPen(QPen(t.progressTrack, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(xOf(kMin), y), QPointF(xOf(kMax), y));
    p.setPen(QPen(t.accent, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(xOf(low_), y), QPointF(xOf(high_), y));
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? t.accent : t.progressTrack);
    for (double v : {low_, high_}) p.drawEllipse(QPointF(xOf(v), y), 9, 9);
}

void RangeWindowSlider::mousePressEvent(QMouseEvent* e) {
    const double x = e->position().x();
    // The nearer thumb is taken, and a tie goes to the low one. With thumbs at x = 81 and x = 150,
    // a press at 110 is 29 from the low thumb and 40 from the high one, so it takes the low one.
    dragging_ = std::abs(x - xOf(low_)) <= std::abs(x - xOf(high_)) ? 1 : 2;
    // This goes out before the first moved(), so the dialog has already stopped taking reports
    // when the window starts to change.
    Q_EMIT dragStarted();
    // The press counts as a first move, so a plain tap on the track brings the nearer thumb there.
    mouseMoveEvent(e);
}

void RangeWindowSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const double v = valueAt(e->position().x());
    // A thumb stops at the other one, which keeps low_ <= high_ during a drag. With a window of
    // 100 to 200, pulling the low thumb to 250 leaves it at 200.
    if (dragging_ == 1)
        low_ = std::min(v, high_);
    else
        high_ = std::max(v, low_);
    update();
    Q_EMIT moved(low_, high_);
}

void RangeWindowSlider::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
    // Cleared before the signal, so the slider is already idle when the dialog handles the final
    // window.
    dragging_ = 0;
    Q_EMIT dragEnded(low_, high_);
}

// ---- the range meter ----

QSize RangeMeterDialog::dialogSize(QSize) { return {500, 500}; }

RangeMeterDialog::RangeMeterDialog(std::shared_ptr<RangeMeter> meter)
    : BaseDialogStructure({.title = meterTitle(meter.get()),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      meter_(meter) {
    setObjectName(QStringLiteral("rangeMeterDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));

    QWidget* distanceCard = meterCard(content(), QStringLiteral("distanceCard"), t.meterCard);
    auto* distanceRow = new QHBoxLayout(distanceCard);
    distance_ = page::plainLabel(QString(), distanceCard, {.color = t.textColor});
    distance_->setObjectName(QStringLiteral("distanceText"));
    distance_->setAlignment(Qt::AlignCenter);
    distanceRow->addWidget(distance_);
    col->addWidget(distanceCard);

    QWidget* autoCard = meterCard(content(), QStringLiteral("autoCard"), t.meterCard);
    auto* autoRow = new QHBoxLayout(autoCard);
    auto_ = new QCheckBox(say(tm::autoSpacing), autoCard);
    auto_->setObjectName(QStringLiteral("autoSpacing"));
    autoRow->addWidget(auto_);
    autoRow->addStretch(1);
    col->addWidget(autoCard);

    QWidget* outputCard = meterCard(content(), QStringLiteral("outputCard"), t.meterCard);
    auto* outputRow = new QHBoxLayout(outputCard);
    outputRow->setSpacing(5);
    output_ = new QCheckBox(outputCard);
    output_->setObjectName(QStringLiteral("outputSwitch"));
    outputText_ = page::plainLabel(QString(), outputCard, {.color = t.textColor});
    outputText_->setObjectName(QStringLiteral("outputText"));
    outputText_->setWordWrap(true);
    timer_ = new QPushButton(lineIcon(LineIcon::timer, t.textColor, 24), QString(), outputCard);
    timer_->setObjectName(QStringLiteral("delayButton"));
    timer_->setFlat(true);
    outputRow->addWidget(output_);
    outputRow->addWidget(outputText_, 1);
    outputRow->addWidget(timer_);
    col->addWidget(outputCard);

    windowCard_ = meterCard(content(), QStringLiteral("windowCard"), t.meterCard);
    // Keeps the minimum's label on the left, above the low end of the slider, when the
    // application's layout runs right to left.
    windowCard_->setLayoutDirection(Qt::LeftToRight);
    auto* windowCol = new QVBoxLayout(windowCard_);
    windowCol->addSpacing(10);
    auto* limits = new QHBoxLayout;
    minLabel_ = page::plainLabel(QString(), windowCard_, {.color = t.textColor});
    maxLabel_ = page::plainLabel(QString(), windowCard_, {.color = t.textColor});
    minLabel_->setObjectName(QStringLiteral("minimumText"));
    maxLabel_->setObjectName(QStringLiteral("maximumText"));
    for (QLabel* l : {minLabel_, maxLabel_}) {
        l->setAlignment(Qt::AlignCenter);
        limits->addWidget(l, 1);
    }
    windowCol->addLayout(limits);
    slider_ = new RangeWindowSlider(windowCard_);
    windowCol->addWidget(slider_);
    col->addWidget(windowCard_);
    col->addStretch(1);

    // clicked() comes from the user's action and not from setChecked(), so redraw() can set the
    // boxes without sending a command.
    connect(auto_, &QCheckBox::clicked, this, [this](bool on) {
        Settings s = copy_;
        s.autoMode = on;
        send(s);
        redraw();  // shows the copy until the board reports
    });
    connect(output_, &QCheckBox::clicked, this, [this](bool on) {
        Settings s = copy_;
        s.output = on;
        send(s);
        redraw();
    });
    connect(timer_, &QPushButton::clicked, this, [this] {
        // The picker may answer after this dialog has been destroyed, and the guarded pointer
        // turns null in that case.
        QPointer<RangeMeterDialog> self(this);
        openDialog<PersianTimePickerDialog>(
            this,
            [self](Time& picked) {
                if (!self) return;
                // The copy is read when the time is picked, not when the picker opens, so settings
                // reported in between aren't overwritten with old ones.
                Settings s = self->copy_;
                s.timeout = picked.convertToMilliseconds();
                self->send(s);
            },
            std::make_shared<Time>(Time::fromMilliseconds(copy_.timeout)));
    });
    connect(slider_, &RangeWindowSlider::dragStarted, this, [this] { dragging_ = true; });
    // During the drag the copy follows the thumbs so that the labels change with them. Nothing is
    // sent until the drag ends.
    connect(slider_, &RangeWindowSlider::moved, this, [this](double lo, double hi) {
        copy_.min = std::trunc(lo);
        copy_.max = std::trunc(hi);
        redraw();
    });
    connect(slider_, &RangeWindowSlider::dragEnded, this, [this](double lo, double hi) {
        // From here on reports and polls count again. The copy already holds the dragged window
        // from moved(), so the window stays in place until the next report, while a clicked box
        // falls back to the last report.
        dragging_ = false;
        Settings s = copy_;
        s.min = lo;
        s.max = hi;
        send(s);
    });

    if (meter) meter->addViewCallback(this, [this] { onReport(); });
    poll_ = new MeterPoll(1000, [this] {
        // The poll has already moved its due time on, so a turn skipped during a drag isn't made
        // up. The next request comes a period later.
        if (dragging_) return;
        auto r = meter_.lock();
        if (!r) return;
        try {
            r->fullStateRequest();
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateMeters) << "range meter" << r->id << ":" << e.what();
        }
    }, this);
    // A closed dialog may exist for a while before it is deleted, and it should ask for nothing in
    // that time.
    connect(this, &DialogOverlay::closed, poll_, &MeterPoll::stop);
    // Fills in the texts before a report has come. With a null meter the distance reads 0.0 and
    // the controls stay disabled.
    redraw();
}

QString RangeMeterDialog::outputText(const Settings& s) {
    if (!s.output) return say(tm::outputDisabled);
    // The timeout is in milliseconds, and 0 or less means the output works without a delay.
    if (s.timeout < 1) return say(tm::outputEnabled);
    return say(tm::outputDelayBefore) + Time::fromMilliseconds(s.timeout).getTimeString() + say(tm::outputDelayAfter);
}

// One command carries all five settings. Callers therefore start from the copy and change their
// own part, or the other settings would be reset on the board. The copy itself isn't touched here.
void RangeMeterDialog::send(const Settings& s) {
    auto r = meter_.lock();
    if (!r || !reported_) return;
    try {
        r->sendOptionsCommand(s.autoMode, s.output, s.timeout, s.min, s.max);
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsClimateMeters) << "range meter" << r->id << ":" << e.what();
    }
}

void RangeMeterDialog::onReport() {
    // A report in the middle of a drag is dropped whole, since it would put the old window back
    // under the user's finger. The polls after the drag ask for the state again.
    if (dragging_) return;
    auto r = meter_.lock();
    if (!r) return;
    copy_ = {.min = double(r->min), .max = double(r->max), .autoMode = r->autoMode, .output = r->output,
             .timeout = r->timeout};
    reported_ = true;
    redraw();
}

void RangeMeterDialog::redraw() {
    auto r = meter_.lock();
    // The distance is read straight from the item, as it is a measurement and no part of the
    // settings copy.
    const std::int64_t distance = r ? r->distance : 0;
    distance_->setText(say(tm::distance) + QStringLiteral(" : ") + leftToRight(oneDecimal(double(distance))) + QLatin1Char(' ') + say(tm::centimeter));
    auto_->setChecked(copy_.autoMode);
    output_->setChecked(copy_.output);
    outputText_->setText(outputText(copy_));
    windowCard_->setVisible(!copy_.autoMode);
    minLabel_->setText(say(tm::minimum) + QLatin1Char(' ') + oneDecimal(copy_.min) + QLatin1Char(' ') +
                       say(tm::centimeter));
    maxLabel_->setText(say(tm::maximum) + QLatin1Char(' ') + oneDecimal(copy_.max) + QLatin1Char(' ') +
                       say(tm::centimeter));
    if (!dragging_) slider_->setWindow(copy_.min, copy_.max);
    // The list's type is spelled out because the four pointers have different classes and no
    // common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{auto_, output_, timer_, slider_}) w->setEnabled(reported_);
}

// ---- the level meter ----

namespace {

// The dialog's tank with its sensors' marks on its left.
class LevelTank : public QWidget {
public:
    LevelTank(std::weak_ptr<LevelMeter> meter, QWidget* parent) : QWidget(parent), meter_(std::move(meter)) {
        setObjectName(QStringLiteral("levelTank"));
        setLayoutDirection(Qt::LeftToRight);
        setFixedSize(220, 230);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        auto meter = meter_.lock();
        if (!meter) return;
        const ThemeManager& t = DialogOverlay::theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // In the fixed size of 220 by 230 the tank spans x from 120 to 200 and y from 15 to 215.
        // The space on its left is for the marks.
        const QRectF tank(width() - 80 - 20, 15, 80, 200);
        paintTank(p, tank, 40, meter->level, 1.0, t);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        for (const auto& s : meter->sensors) {
            const QString text = QString::number(s.percentage, 'f', 0) + QLatin1Char('%');
            const double w = QFontMetricsF(f).horizontalAdvance(text) + 8;
            const double right = tank.right() - 90;
            // The 200 must equal the tank's height. A sensor at 50 percent gives 215 - (100 - 10)
            // = 125, so its 16 high box runs from 109 to 125, around the 50 percent height at 115.
            // Marks at 0 and 100 percent still fit inside the widget.
            const double bottom = tank.bottom() - (s.percentage / 100.0 * 200 - 10);
            const QRectF box(right - w, bottom - 16, w, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(t.tankMark);
            p.drawRoundedRect(box, 3, 3);
            p.setPen(t.tankMarkText);
            p.drawText(box, Qt::AlignCenter, text);
        }
    }

private:
    std::weak_ptr<LevelMeter> meter_;
};

}  // namespace

QSize LevelMeterDialog::dialogSize(QSize w) { return {capped(w.width(), 0.9, 500), capped(w.height(), 0.8, 450)}; }

LevelMeterDialog::LevelMeterDialog(std::shared_ptr<LevelMeter> meter)
    : BaseDialogStructure({.title = meterTitle(meter.get()),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      meter_(meter) {
    setObjectName(QStringLiteral("levelMeterDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    QWidget* card = meterCard(content(), QStringLiteral("levelCard"), t.meterCard);
    auto* inside = new QVBoxLayout(card);
    tank_ = new LevelTank(meter, card);
    inside->addWidget(tank_, 0, Qt::AlignCenter);
    inside->addSpacing(20);
    status_ = page::plainLabel(QString(), card, {.color = t.textColor});
    status_->setObjectName(QStringLiteral("levelStatus"));
    status_->setAlignment(Qt::AlignCenter);
    inside->addWidget(status_);
    col->addWidget(card, 1);
    if (meter) meter->addViewCallback(this, [this] { redraw(); });
    redraw();
}

void LevelMeterDialog::redraw() {
    const ThemeManager& t = DialogOverlay::theme();
    auto meter = meter_.lock();
    if (!meter) return;
    // Validity is tested first, so an invalid reading has its own colour whatever the level says.
    const QColor colour = !meter->valid ? t.meterVoltage : !meter->level ? t.captionColor : t.textColor;
    QFont f = status_->font();
    f.setPixelSize(18);
    f.setBold(true);
    status_->setFont(f);
    status_->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(colour)));
    status_->setText(meter->statusText());
    // The tank reads the level from the item when it paints, so a repaint is enough to bring it up
    // to date.
    tank_->update();
}

// ---- the lux meter ----

void openLuxCalibration(QWidget* owner, const std::shared_ptr<LuxMeter>& meter) {
    if (!meter) return;
    // The picker's callback holds the item weakly. If the item is gone when a value is picked,
    // nothing is sent.
    std::weak_ptr<LuxMeter> weak = meter;
    openDialog<SliderPickerDialog>(owner, say(tm::luxCalibration), int(meter->offset), double(LuxMeter::kMinOffset),
                                   double(LuxMeter::kMaxOffset), [weak](int value) {
                                       auto lux = weak.lock();
                                       if (!lux) return;
                                       try {
                                           lux->sendCalibration(value);
                                       } catch (const std::exception& e) {
                                           qCWarning(lcUiItemsClimateMeters) << "lux meter" << lux->id << ":" << e.what();
                                       }
                                   });
}

}  // namespace mahal
