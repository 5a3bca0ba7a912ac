#include "ui/items/climate/meters/meter_dialogs.h"

#include "core/clock.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/localization.h"
#include "core/duration.h"
#include "core/l10n/texts_meters.h"
#include "core/log/categories.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/lux_meter/lux_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/power/power.h"
#include "model/items/climate/range_meter/range_meter.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/climate/meters/meter_gauges.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/seven_segment.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace tm = texts::meters;

// A rounded card in the meters' card colour.
QWidget* meterCard(QWidget* parent, const QString& name, const QColor& fill) {
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                            .arg(name, ThemeManager::css(fill))
                            .arg(m.cardRadius));
    return card;
}

// The power manager's read-outs: the seven-segment face (bold).
QFont readingFont(int pixelSize) { return sevenSegmentFont(pixelSize); }

QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

// The item's title, else its name.
QString meterTitle(const Item* item) {
    if (!item) return {};
    const QString t = item->title();
    return t.isEmpty() ? item->name() : t;
}

}  // namespace

// ---- the poll ----

MeterPoll::MeterPoll(qint64 periodMs, std::function<void()> request, QObject* parent)
    : QObject(parent), period_(periodMs), due_(Clock::nowMs() + periodMs), request_(std::move(request)) {
    timer_.setInterval(int(periodMs));
    connect(&timer_, &QTimer::timeout, this, &MeterPoll::poll);
    timer_.start();
}

void MeterPoll::poll() {
    if (!timer_.isActive() || Clock::nowMs() < due_) return;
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
    low_ = low;
    high_ = high;
    update();
}

double RangeWindowSlider::xOf(double v) const {
    const double inset = 12;
    return inset + (width() - 2 * inset) * (std::clamp(v, double(kMin), double(kMax)) - kMin) / (kMax - kMin);
}

double RangeWindowSlider::valueAt(double x) const {
    const double inset = 12;
    const double share = std::clamp((x - inset) / std::max(1.0, width() - 2 * inset), 0.0, 1.0);
    return std::round(kMin + share * (kMax - kMin));
}

void RangeWindowSlider::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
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
    dragging_ = std::abs(x - xOf(low_)) <= std::abs(x - xOf(high_)) ? 1 : 2;
    Q_EMIT dragStarted();
    mouseMoveEvent(e);
}

void RangeWindowSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const double v = valueAt(e->position().x());
    if (dragging_ == 1)
        low_ = std::min(v, high_);
    else
        high_ = std::max(v, low_);
    update();
    Q_EMIT moved(low_, high_);
}

void RangeWindowSlider::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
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
        QPointer<RangeMeterDialog> self(this);
        openDialog<PersianTimePickerDialog>(
            this,
            [self](Time& picked) {
                if (!self) return;
                Settings s = self->copy_;
                s.timeout = picked.convertToMilliseconds();
                self->send(s);
            },
            std::make_shared<Time>(Time::fromMilliseconds(copy_.timeout)));
    });
    connect(slider_, &RangeWindowSlider::dragStarted, this, [this] { dragging_ = true; });
    connect(slider_, &RangeWindowSlider::moved, this, [this](double lo, double hi) {
        copy_.min = std::trunc(lo);
        copy_.max = std::trunc(hi);
        redraw();
    });
    connect(slider_, &RangeWindowSlider::dragEnded, this, [this](double lo, double hi) {
        dragging_ = false;
        Settings s = copy_;
        s.min = lo;
        s.max = hi;
        send(s);
    });

    if (meter) meter->addViewCallback(this, [this] { onReport(); });
    poll_ = new MeterPoll(1000, [this] {
        if (dragging_) return;
        auto r = meter_.lock();
        if (!r) return;
        try {
            r->fullStateRequest();
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateMeters) << "range meter" << r->id << ":" << e.what();
        }
    }, this);
    connect(this, &DialogOverlay::closed, poll_, &MeterPoll::stop);
    redraw();
}

QString RangeMeterDialog::outputText(const Settings& s) {
    if (!s.output) return say(tm::outputDisabled);
    if (s.timeout < 1) return say(tm::outputEnabled);
    return say(tm::outputDelayBefore) + Time::fromMilliseconds(s.timeout).getTimeString() + say(tm::outputDelayAfter);
}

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
    for (QWidget* w : std::initializer_list<QWidget*>{auto_, output_, timer_, slider_}) w->setEnabled(reported_);
}

// ---- the power manager ----

QSize PowerDialog::dialogSize(QSize w) { return {capped(w.width(), 0.5, 400), capped(w.height(), 0.8, 800)}; }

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
    if (power) {
        power->addViewCallback(this, [this] {
            takeLimits();
            redraw();
        });
        try {
            power->sendRequestStatusCommand();
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateMeters) << "power manager" << power->id << ":" << e.what();
        }
    }
    poll_ = new MeterPoll(3000, [this] {
        if (auto p = power_.lock()) {
            try {
                p->sendRequestStatusCommand();
            } catch (const std::exception& e) {
                qCWarning(lcUiItemsClimateMeters) << "power manager" << p->id << ":" << e.what();
            }
        }
    }, this);
    connect(this, &DialogOverlay::closed, poll_, &MeterPoll::stop);
    redraw();
}

bool PowerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == high_) highTouched_ = true;
        if (watched == low_) lowTouched_ = true;
        done_->setVisible(highTouched_ || lowTouched_);
    }
    return BaseDialogStructure::eventFilter(watched, event);
}

void PowerDialog::takeLimits() {
    auto p = power_.lock();
    if (!p) return;
    if (p->high >= kHighFrom) shownHigh_ = int(p->high);
    if (p->low >= kLowFrom) shownLow_ = int(p->low);
}

void PowerDialog::redraw() {
    const ThemeManager& t = DialogOverlay::theme();
    auto p = power_.lock();
    const QSignalBlocker a(high_), b(low_);
    high_->setValue(highTouched_ && pickedHigh_ != 0 ? pickedHigh_ : shownHigh_);
    low_->setValue(lowTouched_ && pickedLow_ != 0 ? pickedLow_ : shownLow_);
    done_->setVisible(highTouched_ || lowTouched_);
    if (!p) return;
    line_->setText(QString::number(p->line));
    mainValue_->setText(MultiMeterConfigDialog::stored(p->main));
    backupValue_->setText(MultiMeterConfigDialog::stored(p->backup));
    auto colour = [&](QLabel* l, bool inUse) {
        l->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(inUse ? t.sourceInUse : t.sourceIdle)));
    };
    colour(mainCaption_, p->powerInUse == Power::kMainSource);
    colour(backupCaption_, p->powerInUse == Power::kBackupSource);
}

void PowerDialog::confirm() {
    auto p = power_.lock();
    if (p) {
        try {
            if (highTouched_) p->setHighVoltage(Power::voltFromLimit(high_->value()));
            if (lowTouched_) p->setLowVoltage(Power::voltFromLimit(low_->value()));
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsClimateMeters) << "power manager" << p->id << ":" << e.what();
        }
    }
    highTouched_ = lowTouched_ = false;
    redraw();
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
    const QColor colour = !meter->valid ? t.meterVoltage : !meter->level ? t.captionColor : t.textColor;
    QFont f = status_->font();
    f.setPixelSize(18);
    f.setBold(true);
    status_->setFont(f);
    status_->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(colour)));
    status_->setText(meter->statusText());
    tank_->update();
}

// ---- the multi-meter ----

QString MultiMeterConfigDialog::stored(double v) {
    QString s = QString::number(v, 'g', 15);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
        s += QStringLiteral(".0");
    return s;
}

QString MultiMeterConfigDialog::filtered(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,2}"));
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto match = leading.match(s);
    return match.hasMatch() ? match.captured(0) : QString();
}

namespace {

std::optional<double> fieldNumber(const QLineEdit* field) {
    bool ok = false;
    const double v = field->text().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

MultiMeterConfigDialog::MultiMeterConfigDialog(std::shared_ptr<MultiMeter> meter)
    : BaseDialogStructure({.title = say(tm::multimeterSettings),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      meter_(meter) {
    setObjectName(QStringLiteral("multiMeterConfigDialog"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto card = [&](const Tr& caption, const QString& name) {
        QWidget* c = meterCard(content(), name, t.meterCard);
        auto* box = new QVBoxLayout(c);
        box->addWidget(page::plainLabel(say(caption), c, {.color = t.textColor}));
        col->addWidget(c);
        return std::pair{c, box};
    };
    auto toggle = [&](const QString& text, const QString& name, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        t.applyButton(b, t.simpleButtonStyle);
        return b;
    };
    {
        auto [c, box] = card(tm::measurementUnit, QStringLiteral("unitCard"));
        auto* row = new QHBoxLayout;
        const Tr* names[] = {&tm::current, &tm::voltage, &tm::power};
        for (int i = 0; i < 3; ++i) {
            quantity_[i] = toggle(say(*names[i]), QStringLiteral("quantity%1").arg(i), c);
            row->addWidget(quantity_[i]);
            connect(quantity_[i], &QPushButton::clicked, this, [this, i] {
                if (auto mm = meter_.lock()) {
                    mm->sendUpdateConfig({.type = i});
                    mm->type = i;
                    mm->updateViews();
                }
                redraw();
            });
        }
        box->addLayout(row);
    }
    {
        auto [c, box] = card(tm::measurementType, QStringLiteral("supplyCard"));
        auto* row = new QHBoxLayout;
        const Tr* names[] = {&tm::dc, &tm::ac};
        for (int i = 0; i < 2; ++i) {
            supply_[i] = toggle(say(*names[i]), QStringLiteral("supply%1").arg(i), c);
            row->addWidget(supply_[i]);
            connect(supply_[i], &QPushButton::clicked, this, [this, i] {
                if (auto mm = meter_.lock()) {
                    mm->sendUpdateConfig({.ac = i});
                    mm->ac = i;
                    mm->updateViews();
                }
                redraw();
            });
        }
        box->addLayout(row);
    }
    auto field = [&](const QString& name, QWidget* parent) {
        QLineEdit* f = page::lineEdit(t, parent);
        f->setObjectName(name);
        f->setAlignment(Qt::AlignCenter);
        f->setLayoutDirection(Qt::LeftToRight);
        f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QFont font = f->font();
        font.setPixelSize(24);
        f->setFont(font);
        connect(f, &QLineEdit::textEdited, this, [this, f](const QString& text) {
            const QString kept = filtered(text);
            if (kept != text) f->setText(kept);
            redraw();
        });
        return f;
    };
    auto doneButton = [&](const QString& name, QWidget* parent) {
        return page::barButton(lineIcon(LineIcon::check, t.textColor, 24), say(texts::doneTip), name, parent);
    };
    {
        auto [c, box] = card(tm::conversionRatio, QStringLiteral("ratioCard"));
        auto* row = new QHBoxLayout;
        row->setDirection(QBoxLayout::LeftToRight);
        outputField_ = field(QStringLiteral("outputController"), c);
        inputField_ = field(QStringLiteral("inputController"), c);
        ratioDone_ = doneButton(QStringLiteral("ratioDone"), c);
        row->addWidget(outputField_, 1);
        row->addWidget(page::plainLabel(QStringLiteral(":"), c, {.color = t.textColor}));
        row->addWidget(inputField_, 1);
        row->addWidget(ratioDone_);
        box->addSpacing(20 - m.gap);
        box->addLayout(row);
        connect(ratioDone_, &QPushButton::clicked, this, [this] {
            auto mm = meter_.lock();
            const auto first = fieldNumber(outputField_), second = fieldNumber(inputField_);
            if (!mm || !first || !second) return;
            mm->sendUpdateConfig({.range = *second, .max = *first});
            mm->max = *first;
            mm->range = *second;
            outputField_->setText(stored(mm->max));
            inputField_->setText(stored(mm->range));
            redraw();
        });
    }
    {
        auto [c, box] = card(tm::maximumDisplay, QStringLiteral("displayCard"));
        auto* row = new QHBoxLayout;
        displayField_ = field(QStringLiteral("displayController"), c);
        displayDone_ = doneButton(QStringLiteral("displayDone"), c);
        row->addWidget(displayField_, 1);
        row->addWidget(displayDone_);
        box->addSpacing(20 - m.gap);
        box->addLayout(row);
        connect(displayDone_, &QPushButton::clicked, this, [this] {
            auto mm = meter_.lock();
            const auto value = fieldNumber(displayField_);
            if (!mm || !value) return;
            mm->sendUpdateConfig({.maxDisplay = *value});
            mm->maxDisplay = *value;
            mm->updateViews();
            displayField_->setText(stored(mm->maxDisplay));
            redraw();
        });
    }
    col->addStretch(1);
    if (meter) {
        outputField_->setText(stored(meter->max));
        inputField_->setText(stored(meter->range));
        displayField_->setText(stored(meter->maxDisplay));
    }
    redraw();
}

void MultiMeterConfigDialog::redraw() {
    const ThemeManager& t = DialogOverlay::theme();
    auto mm = meter_.lock();
    if (!mm) return;
    const QColor colour =
        mm->type == MultiMeter::kCurrent ? t.meterCurrent : mm->type == MultiMeter::kPower ? t.meterPower : t.meterVoltage;
    // The chosen one in its colour, the others as the kit's plain buttons.
    auto chosen = [&](const QColor& fill) {
        ButtonStyle s = t.simpleButtonStyle;
        s.background = fill;
        s.foreground = t.primaryText;
        return s;
    };
    for (int i = 0; i < 3; ++i) {
        quantity_[i]->setChecked(mm->type == i);
        t.applyButton(quantity_[i], mm->type == i ? chosen(colour) : t.simpleButtonStyle);
    }
    for (int i = 0; i < 2; ++i) {
        supply_[i]->setChecked(mm->ac == i);
        t.applyButton(supply_[i], mm->ac == i ? chosen(t.accent) : t.simpleButtonStyle);
    }
    ratioDone_->setVisible(outputField_->text() != stored(mm->max) || inputField_->text() != stored(mm->range));
    displayDone_->setVisible(displayField_->text() != stored(mm->maxDisplay));
}

// ---- the lux meter ----

void openLuxCalibration(QWidget* owner, const std::shared_ptr<LuxMeter>& meter) {
    if (!meter) return;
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
