/*
 * Turns a thermostat's logged records into two splined series and hands them to the media module's
 * plot. ChartView::build is the one place where records become points, labels, toggle states and
 * visibility; the constructor, a toggle, another thermostat and a change in the sensor's
 * quantities all end there. Points, labels and the plot's horizontal positions share one index,
 * that of the record among those kept. When the module is absent the plot's widget is null, and
 * the code that uses the plot tests for that first.
 */
#include "ui/items/climate/thermostat/thermostat_chart.h"

#include "core/l10n/texts_thermostat.h"
#include "core/media_module.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QCalendar>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using l10n_short::fa;
using l10n_short::say;
using theme_metrics::m;

constexpr double kChartTension = 0.5;
constexpr int kChartSteps = 12;  // samples per segment of the spline
constexpr int kChartToggleIcon = 22;

// A thermometer: a bulb under a rounded stem.
QIcon chartThermometerIcon(const QColor& colour, int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    p.setPen(QPen(colour, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(s * 0.40, s * 0.08, s * 0.20, s * 0.58), s * 0.10, s * 0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(s * 0.5, s * 0.74), s * 0.18, s * 0.18);
    // The filling of the stem reaches from 0.36 down to 0.72 of the side, well into the bulb,
    // whose top is at 0.56, so no gap shows between them.
    p.drawRect(QRectF(s * 0.455, s * 0.36, s * 0.09, s * 0.36));
    return QIcon(pm);
}

// A water drop: a point at the top over a round belly.
QIcon chartDropIcon(const QColor& colour, int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    QPainterPath drop;
    drop.moveTo(s * 0.5, s * 0.06);
    drop.cubicTo(s * 0.62, s * 0.30, s * 0.82, s * 0.45, s * 0.82, s * 0.64);
    // The belly starts at the right, at angle 0, and the negative sweep takes it clockwise through
    // the bottom to the left side, where the second curve climbs back to the tip.
    drop.arcTo(QRectF(s * 0.18, s * 0.32, s * 0.64, s * 0.64), 0, -180);
    drop.cubicTo(s * 0.18, s * 0.45, s * 0.38, s * 0.30, s * 0.5, s * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(drop);
    return QIcon(pm);
}

QPushButton* chartToggle(const QIcon& icon, const QString& name, const QString& tip, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(icon, QString(), parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // A click flips the button by itself; ChartView::build then sets it from the view's own flag,
    // which is what counts.
    b->setCheckable(true);
    b->setIconSize(QSize(kChartToggleIcon, kChartToggleIcon));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:%2px;padding:%3px %4px;"
                                    "background:transparent;}"
                                    "QPushButton:checked{background:%5;border-color:%6;}")
                         .arg(ThemeManager::css(t.fieldBorder))
                         .arg(m.fieldRadius)
                         .arg(m.buttonPaddingY)
                         .arg(m.buttonPaddingX)
                         .arg(ThemeManager::css(t.flowMenuColor), ThemeManager::css(t.accent)));
    return b;
}

// A series as the plot draws it: the spline through its readings when it
// is shown, and the readings for the hover tips.
media::ChartSeries chartSeries(const std::vector<ThermostatChartData>& points, bool shown) {
    media::ChartSeries out;
    out.readings.reserve(qsizetype(points.size()));
    // The readings are filled in even for a hidden series; it is the empty samples that leave its
    // curve undrawn.
    for (const ThermostatChartData& d : points) out.readings << d.value;
    if (shown) {
        std::vector<std::pair<double, double>> xy;
        xy.reserve(points.size());
        // The horizontal place is the record's index, not its time, so readings a minute apart and
        // readings a day apart stand equally far from each other, and each label belongs to a
        // whole number on the axis.
        for (std::size_t i = 0; i < points.size(); ++i) xy.emplace_back(double(i), points[i].value);
        for (const auto& [x, y] : cardinalSpline(xy, kChartTension, kChartSteps)) out.samples << QPointF(x, y);
    }
    return out;
}

}  // namespace

QString thermostatChartLabel(std::int64_t secondsSinceEpoch) {
    // Converted to local time before the date is taken, so the Persian day changes at local
    // midnight.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime();
    const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay d = jalali.partsFromDate(local.date());
    const QTime time = local.time();
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d.year)
        .arg(d.month)
        .arg(d.day)
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second());
}

std::vector<std::pair<double, double>> cardinalSpline(const std::vector<std::pair<double, double>>& points,
                                                      double tension, int steps) {
    std::vector<std::pair<double, double>> out;
    const std::size_t n = points.size();
    // With fewer than two points there is no segment to sample, and with no steps nothing to
    // divide it by; the points go back as they came.
    if (n < 2 || steps < 1) return points;
    // The tangent at a point: tension times the chord between its
    // neighbours (an end point stands in for its missing neighbour).
    auto tangent = [&](std::size_t i) {
        // For the points (0,20), (1,22), (2,21) and the tension 0.5, the tangent at the middle one
        // is half of (2,1), so (1, 0.5); at the first it is half of (1,2), so (0.5, 1).
        const auto& a = points[i == 0 ? 0 : i - 1];
        const auto& b = points[i + 1 == n ? n - 1 : i + 1];
        return std::pair{tension * (b.first - a.first), tension * (b.second - a.second)};
    };
    // Each segment gives its start and steps - 1 samples between, and the last point closes the
    // list: 3 points at 12 steps make 2 * 12 + 1 = 25.
    out.reserve((n - 1) * std::size_t(steps) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto [x0, y0] = points[i];
        const auto [x1, y1] = points[i + 1];
        const auto [mx0, my0] = tangent(i);
        const auto [mx1, my1] = tangent(i + 1);
        // The start is copied rather than calculated, so it stays exact, and k begins at 1 so that
        // it is not there twice. The segment's end is left to the next segment, or to the line
        // after the loop.
        out.push_back(points[i]);
        for (int k = 1; k < steps; ++k) {
            const double s = double(k) / steps, s2 = s * s, s3 = s2 * s;
            // The cubic Hermite weights: at s = 0 only the first point counts, at s = 1 only the
            // second. Halfway they are 0.5, 0.125, 0.5 and -0.125, so between (0,20) and (1,22) of
            // the example above y is 10 + 0.125 + 11 - 0.0625 = 21.0625. The same weights are
            // applied to x, which there comes to 0.4375.
            const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            out.emplace_back(h00 * x0 + h10 * mx0 + h01 * x1 + h11 * mx1, h00 * y0 + h10 * my0 + h01 * y1 + h11 * my1);
        }
    }
    out.push_back(points.back());
    return out;
}

// Makes all the widgets first and calls build last, since build sets the toggles, the plot and the
// words for no readings together.
ChartView::ChartView(std::weak_ptr<Thermostat> thermostat, std::vector<ItemLogRecord> records, QWidget* parent)
    : QWidget(parent), thermostat_(std::move(thermostat)), records_(std::move(records)) {
    setObjectName(QStringLiteral("thermostatChart"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m.tight);

    toggles_ = new QWidget(this);
    auto* row = new QHBoxLayout(toggles_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap);
    temperatureToggle_ = chartToggle(chartThermometerIcon(t.chartTemperature, kChartToggleIcon),
                                     QStringLiteral("temperatureToggle"), say(texts::thermostatTempToggleTip), toggles_);
    humidityToggle_ = chartToggle(chartDropIcon(t.chartHumidity, kChartToggleIcon), QStringLiteral("humidityToggle"),
                                  say(texts::thermostatHumToggleTip), toggles_);
    row->addStretch(1);
    row->addWidget(temperatureToggle_);
    row->addWidget(humidityToggle_);
    row->addStretch(1);
    col->addWidget(toggles_);
    connect(temperatureToggle_, &QPushButton::clicked, this, [this] {
        // The flag is turned and everything is built again; build also puts the button's checked
        // state back in line with the flag.
        showTemperature_ = !showTemperature_;
        build();
    });
    connect(humidityToggle_, &QPushButton::clicked, this, [this] {
        showHumidity_ = !showHumidity_;
        build();
    });

    // Null without the module: plot_ then keeps its null parts, and both plotter_ calls further
    // down are guarded by plot_.widget.
    plotter_ = media_module::table<media::ChartTable>();
    if (plotter_) {
        QFont labels = font();
        labels.setPointSize(m.captionPt);
        plot_ = plotter_->make({.temperature = t.chartTemperature,
                                .humidity = t.chartHumidity,
                                .text = t.textColor,
                                .labels = labels,
                                .temperatureName = fa(texts::thermostatTempSeries),
                                .humidityName = fa(texts::thermostatHumSeries),
                                .margin = m.tight,
                                .labelGap = m.blockGap},
                               this);
        plot_.widget->setObjectName(QStringLiteral("thermostatChartView"));
        col->addWidget(plot_.widget, 1);
    }
    // With no readings the chart's place says so, in the user's language,
    // instead of an empty axis.
    empty_ = page::plainLabel(say(texts::thermostatNoReadings), this,
                              {.points = m.bodyPt, .color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
    empty_->setObjectName(QStringLiteral("thermostatChartEmpty"));
    col->addWidget(empty_, 1);
    build();
}

ChartView::~ChartView() = default;

// flagsSet_ is left as it is, which is why build does not choose the toggles afresh for the new
// thermostat.
void ChartView::setThermostat(std::weak_ptr<Thermostat> thermostat, std::vector<ItemLogRecord> records) {
    thermostat_ = std::move(thermostat);
    records_ = std::move(records);
    build();
}

// Compares with what the last build saw, so frequent reports cost nothing here while the
// quantities stay the same. New log records do not come in this way; they are handed over through
// setThermostat.
void ChartView::refresh() {
    const auto t = thermostat_.lock();
    if (t && (t->hasTemp() != builtTemp_ || t->hasHumidity() != builtHum_)) build();
}

// Works without a thermostat too: both quantities then count as missing, so no curve is drawn,
// though the records are still read and labelled.
void ChartView::build() {
    const auto t = thermostat_.lock();
    const bool hasTemp = t && t->hasTemp(), hasHum = t && t->hasHumidity();
    if (!flagsSet_ && t) {
        // Chosen once, at the first build that finds the thermostat; from then on the user's
        // clicks decide. A sensor of temperature alone gets true and false, one of humidity alone
        // false and true. With both quantities, or with neither known yet, both flags are true.
        showTemperature_ = hasHum ? hasTemp : true;
        showHumidity_ = hasTemp ? hasHum : true;
        flagsSet_ = true;
    }
    builtTemp_ = hasTemp;
    builtHum_ = hasHum;

    temperaturePoints_.clear();
    humidityPoints_.clear();
    labels_.clear();
    for (const ItemLogRecord& r : records_) {
        const auto tv = r.json.find("temp");
        const auto hv = r.json.find("hum");
        // A record counts only when it holds both numbers; one with a temperature but no humidity
        // is left out of both series. That keeps the two lists and the labels equally long, with
        // the same index for the same record.
        if (tv == r.json.end() || hv == r.json.end() || !tv->is_number() || !hv->is_number()) continue;
        const QString label = thermostatChartLabel(r.t);
        temperaturePoints_.push_back({label, tv->get<double>()});
        humidityPoints_.push_back({label, hv->get<double>()});
        labels_ << label;
    }
    {
        // The buttons are set silently, so that bringing them in line with the flags is not taken
        // for the user's doing. The block ends the silence straight after.
        const QSignalBlocker a(temperatureToggle_), b(humidityToggle_);
        temperatureToggle_->setChecked(showTemperature_);
        humidityToggle_->setChecked(showHumidity_);
    }
    const bool readings = !labels_.isEmpty();
    // A choice between series makes sense only when there are two of them, readings to draw and a
    // plot to draw them in.
    toggles_->setVisible(readings && hasTemp && hasHum && plot_.widget);
    if (plot_.widget) plot_.widget->setVisible(readings);
    empty_->setVisible(!readings);
    // Passed on even when there are no readings, so that the plot does not keep the series of the
    // thermostat shown before.
    if (plot_.widget)
        plotter_->show(plot_.widget, labels_, chartSeries(temperaturePoints_, hasTemp && showTemperature_),
                       chartSeries(humidityPoints_, hasHum && showHumidity_));
}

QList<std::pair<int, QString>> ChartView::writtenLabels() const {
    return plot_.widget ? plotter_->written(plot_.widget) : QList<std::pair<int, QString>>{};
}

}  // namespace mahal
