#include "ui/items/climate/thermostat/thermostat_chart.h"

#include "core/l10n/texts_thermostat.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QCalendar>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {

using l10n_short::fa;
using l10n_short::say;
using theme_metrics::m;

constexpr double kChartTension = 0.5;
constexpr int kChartSteps = 12;  // samples per segment of the spline
constexpr int kChartToggleIcon = 22;
constexpr int kChartFillAlpha = 110;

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

QAreaSeries* chartArea(const QString& name, const QColor& colour, QObject* parent) {
    auto* upper = new QLineSeries;
    auto* area = new QAreaSeries(upper);
    area->setParent(parent);
    upper->setParent(area);
    area->setName(name);
    QColor fill = colour;
    fill.setAlpha(kChartFillAlpha);
    area->setBrush(fill);
    area->setPen(QPen(colour, 2));
    return area;
}

}  // namespace

QString thermostatChartLabel(std::int64_t secondsSinceEpoch) {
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
    if (n < 2 || steps < 1) return points;
    // The tangent at a point: tension times the chord between its
    // neighbours (an end point stands in for its missing neighbour).
    auto tangent = [&](std::size_t i) {
        const auto& a = points[i == 0 ? 0 : i - 1];
        const auto& b = points[i + 1 == n ? n - 1 : i + 1];
        return std::pair{tension * (b.first - a.first), tension * (b.second - a.second)};
    };
    out.reserve((n - 1) * std::size_t(steps) + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const auto [x0, y0] = points[i];
        const auto [x1, y1] = points[i + 1];
        const auto [mx0, my0] = tangent(i);
        const auto [mx1, my1] = tangent(i + 1);
        out.push_back(points[i]);
        for (int k = 1; k < steps; ++k) {
            const double s = double(k) / steps, s2 = s * s, s3 = s2 * s;
            const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            out.emplace_back(h00 * x0 + h10 * mx0 + h01 * x1 + h11 * mx1, h00 * y0 + h10 * my0 + h01 * y1 + h11 * my1);
        }
    }
    out.push_back(points.back());
    return out;
}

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
        showTemperature_ = !showTemperature_;
        build();
    });
    connect(humidityToggle_, &QPushButton::clicked, this, [this] {
        showHumidity_ = !showHumidity_;
        build();
    });

    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setMargins(QMargins(m.tight, m.tight, m.tight, m.tight));
    // Humidity first, so the temperature (mostly the lower values) is drawn
    // over it.
    humiditySeries_ = chartArea(fa(texts::thermostatHumSeries), t.chartHumidity, chart_);
    temperatureSeries_ = chartArea(fa(texts::thermostatTempSeries), t.chartTemperature, chart_);
    chart_->addSeries(humiditySeries_);
    chart_->addSeries(temperatureSeries_);
    timeAxis_ = new QCategoryAxis(chart_);
    timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    valueAxis_ = new QValueAxis(chart_);
    QFont labels = font();
    labels.setPointSize(m.captionPt);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{timeAxis_, valueAxis_}) {
        axis->setLabelsFont(labels);
        axis->setLabelsColor(t.textColor);
        QColor grid = t.textColor;
        grid.setAlpha(40);
        axis->setGridLineColor(grid);
        axis->setLinePenColor(grid);
    }
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    for (QAreaSeries* s : {humiditySeries_, temperatureSeries_}) {
        s->attachAxis(timeAxis_);
        s->attachAxis(valueAxis_);
    }
    connect(timeAxis_, &QCategoryAxis::rangeChanged, this, [this] { relabel(); });
    connect(chart_, &QChart::plotAreaChanged, this, [this] { relabel(); });
    connect(temperatureSeries_, &QAreaSeries::hovered, this,
            [this](const QPointF& p, bool state) { showTip(p, state, &temperaturePoints_); });
    connect(humiditySeries_, &QAreaSeries::hovered, this,
            [this](const QPointF& p, bool state) { showTip(p, state, &humidityPoints_); });

    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("thermostatChartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::HorizontalRubberBand);
    view_->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    // Time runs from the left in every language.
    view_->setLayoutDirection(Qt::LeftToRight);
    col->addWidget(view_, 1);
    // With no readings the chart's place says so, in the user's language,
    // instead of an empty axis.
    empty_ = page::plainLabel(say(texts::thermostatNoReadings), this,
                              {.points = m.bodyPt, .color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
    empty_->setObjectName(QStringLiteral("thermostatChartEmpty"));
    col->addWidget(empty_, 1);
    build();
}

ChartView::~ChartView() = default;

void ChartView::setThermostat(std::weak_ptr<Thermostat> thermostat, std::vector<ItemLogRecord> records) {
    thermostat_ = std::move(thermostat);
    records_ = std::move(records);
    build();
}

void ChartView::refresh() {
    const auto t = thermostat_.lock();
    if (t && (t->hasTemp() != builtTemp_ || t->hasHumidity() != builtHum_)) build();
}

void ChartView::build() {
    const auto t = thermostat_.lock();
    const bool hasTemp = t && t->hasTemp(), hasHum = t && t->hasHumidity();
    if (!flagsSet_ && t) {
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
        if (tv == r.json.end() || hv == r.json.end() || !tv->is_number() || !hv->is_number()) continue;
        const QString label = thermostatChartLabel(r.t);
        temperaturePoints_.push_back({label, tv->get<double>()});
        humidityPoints_.push_back({label, hv->get<double>()});
        labels_ << label;
    }
    {
        const QSignalBlocker block(timeAxis_);
        timeAxis_->setRange(-0.5, std::max(0.5, labels_.size() - 0.5));
    }

    {
        const QSignalBlocker a(temperatureToggle_), b(humidityToggle_);
        temperatureToggle_->setChecked(showTemperature_);
        humidityToggle_->setChecked(showHumidity_);
    }
    const bool readings = !labels_.isEmpty();
    toggles_->setVisible(readings && hasTemp && hasHum);
    view_->setVisible(readings);
    empty_->setVisible(!readings);
    fill(temperatureSeries_, temperaturePoints_, hasTemp && showTemperature_);
    fill(humiditySeries_, humidityPoints_, hasHum && showHumidity_);
    relabel();
}

void ChartView::relabel() {
    if (relabelling_) return;
    relabelling_ = true;
    const QStringList written = timeAxis_->categoriesLabels();
    for (const QString& l : written) timeAxis_->remove(l);
    const double low = timeAxis_->min(), high = timeAxis_->max();
    if (!labels_.isEmpty() && high > low) {
        // The widest label, date over time, and a gap beside it.
        const QFontMetrics fm(timeAxis_->labelsFont());
        int widest = 0;
        for (const QString& l : labels_)
            for (const QString& part : l.split(QLatin1Char(' ')))
                widest = std::max(widest, fm.horizontalAdvance(part));
        const double plot = chart_->plotArea().width() > 1 ? chart_->plotArea().width() : std::max(1, width() - 60);
        const int step = std::max(1, int(std::ceil((widest + m.blockGap) * (high - low) / plot)));
        const int first = std::max(0, int(std::ceil(low)));
        const int last = std::min(int(labels_.size()) - 1, int(std::floor(high)));
        QSet<QString> seen;
        for (int i = first; i <= last; ++i) {
            if (i % step) continue;
            QString text = labels_[i];
            text.replace(QLatin1Char(' '), QStringLiteral("<br>"));
            // Categories must differ: two readings of one second are told
            // apart by an invisible mark.
            while (seen.contains(text)) text += QChar(0x200B);
            seen.insert(text);
            timeAxis_->append(text, i);
        }
        // Appending may stretch the axis; the part shown stays.
        if (timeAxis_->min() != low || timeAxis_->max() != high) timeAxis_->setRange(low, high);
    }
    relabelling_ = false;
}

QList<std::pair<int, QString>> ChartView::writtenLabels() const {
    QList<std::pair<int, QString>> out;
    for (const QString& l : timeAxis_->categoriesLabels()) {
        QString text = l;
        text.remove(QChar(0x200B));
        out.append({int(std::lround(timeAxis_->endValue(l))), text.replace(QStringLiteral("<br>"), QStringLiteral(" "))});
    }
    return out;
}

void ChartView::fill(QAreaSeries* series, const std::vector<ThermostatChartData>& points, bool shown) {
    QList<QPointF> samples;
    if (shown) {
        std::vector<std::pair<double, double>> xy;
        xy.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) xy.emplace_back(double(i), points[i].value);
        for (const auto& [x, y] : cardinalSpline(xy, kChartTension, kChartSteps)) samples << QPointF(x, y);
    }
    series->upperSeries()->replace(samples);
    // The value axis spans what is shown.
    double low = 0, high = 0;
    bool any = false;
    for (QAreaSeries* s : {temperatureSeries_, humiditySeries_})
        for (const QPointF& p : s->upperSeries()->points()) {
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            any = true;
        }
    if (any) {
        const double pad = std::max(0.5, (high - low) * 0.05);
        valueAxis_->setRange(low - pad, high + pad);
        valueAxis_->applyNiceNumbers();
    }
}

void ChartView::showTip(const QPointF& point, bool state, const std::vector<ThermostatChartData>* points) {
    if (!state || points->empty()) {
        QToolTip::hideText();
        return;
    }
    const long i = std::lround(point.x());
    if (i < 0 || i >= long(points->size())) return;
    const ThermostatChartData& d = (*points)[std::size_t(i)];
    QToolTip::showText(QCursor::pos(), d.label + QLatin1Char('\n') + QString::number(d.value), view_);
}

}  // namespace mahal
