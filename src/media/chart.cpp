/*
 * Draws temperature and humidity as two filled areas over a shared time axis and hands the
 * functions for it out in one static table. A sample's x is the index of its label, so the time
 * axis runs over indexes and its categories are only the texts written on it. Plot::show stores
 * labels and readings, sets the ranges and calls relabel, which also runs whenever the range or
 * the plot area changes, as on a zoom or a resize. Hovering over an area looks up the label and
 * the reading by the same index.
 */
#include "media/chart_table.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QLineSeries>
#include <QPainter>
#include <QSet>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace mahal::media {

namespace {

constexpr int kFillAlpha = 110;
constexpr int kGridAlpha = 40;

// The upper line is made a child of the area, and the area a child of parent, so deleting the
// parent frees both.
QAreaSeries* area(const QString& name, const QColor& colour, QObject* parent) {
    auto* upper = new QLineSeries;
    auto* series = new QAreaSeries(upper);
    series->setParent(parent);
    upper->setParent(series);
    series->setName(name);
    QColor fill = colour;
    fill.setAlpha(kFillAlpha);
    series->setBrush(fill);
    series->setPen(QPen(colour, 2));
    return series;
}

// A chart and its series and axes.
struct Parts {
    QChart* chart = nullptr;
    QAreaSeries* temperature = nullptr;
    QAreaSeries* humidity = nullptr;
    QCategoryAxis* time = nullptr;
    QValueAxis* value = nullptr;
};

// The chart view with what its plot shows.
class Plot : public QChartView {
public:
    Plot(const ChartLook& look, const Parts& parts, QWidget* parent);
    ~Plot() override;

    ChartPlot parts() { return {this, this, p_.chart, p_.temperature, p_.humidity, p_.time}; }
    void show(const QStringList& labels, const ChartSeries& temperature, const ChartSeries& humidity);
    QList<std::pair<int, QString>> written() const;

private:
    void fill(QAreaSeries* series, const QList<QPointF>& samples);
    void relabel();
    void tip(const QPointF& point, bool state, const QList<double>& readings);

    Parts p_;
    // The least space, in pixels, between two written labels.
    int labelGap_ = 0;
    QStringList labels_;
    QList<double> temperatureReadings_, humidityReadings_;
    // True while relabel runs, so that its own changes to the axis do not start it again.
    bool relabelling_ = false;
};

// The chart, made whole before a view shows it.
Parts emptyChart(const ChartLook& look) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(look.margin, look.margin, look.margin, look.margin));
    // Humidity first, so the temperature (mostly the lower values) is drawn
    // over it.
    QAreaSeries* humidity = area(look.humidityName, look.humidity, chart);
    QAreaSeries* temperature = area(look.temperatureName, look.temperature, chart);
    chart->addSeries(humidity);
    chart->addSeries(temperature);
    auto* time = new QCategoryAxis(chart);
    // Puts each text at its category's value, the index of the reading, and not in the middle of
    // the span between two categories.
    time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* value = new QValueAxis(chart);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{time, value}) {
        axis->setLabelsFont(look.labels);
        axis->setLabelsColor(look.text);
        QColor grid = look.text;
        grid.setAlpha(kGridAlpha);
        axis->setGridLineColor(grid);
        axis->setLinePenColor(grid);
    }
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    // Both areas share both axes, so a zoom moves them together. A series can be attached only to
    // an axis the chart already has, so this comes after the adding.
    for (QAreaSeries* s : {humidity, temperature}) {
        s->attachAxis(time);
        s->attachAxis(value);
    }
    return {chart, temperature, humidity, time, value};
}

Plot::Plot(const ChartLook& look, const Parts& parts, QWidget* parent)
    : QChartView(parts.chart, parent), p_(parts), labelGap_(look.labelGap) {
    connect(p_.time, &QCategoryAxis::rangeChanged, this, [this] { relabel(); });
    connect(p_.chart, &QChart::plotAreaChanged, this, [this] { relabel(); });
    connect(p_.temperature, &QAreaSeries::hovered, this,
            [this](const QPointF& p, bool state) { tip(p, state, temperatureReadings_); });
    connect(p_.humidity, &QAreaSeries::hovered, this,
            [this](const QPointF& p, bool state) { tip(p, state, humidityReadings_); });

    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::HorizontalRubberBand);
    setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    // Time runs from the left in every language.
    setLayoutDirection(Qt::LeftToRight);
}

// The chart goes with the view's base; what it says on its way out finds
// no plot to relabel.
Plot::~Plot() {
    // The members, labels_ among them, are destroyed before the QChartView base, so a connection
    // still alive then would run relabel or tip on what is gone.
    for (QObject* sender : std::initializer_list<QObject*>{p_.chart, p_.time, p_.temperature, p_.humidity})
        QObject::disconnect(sender, nullptr, this, nullptr);
}

void Plot::show(const QStringList& labels, const ChartSeries& temperature, const ChartSeries& humidity) {
    labels_ = labels;
    temperatureReadings_ = temperature.readings;
    humidityReadings_ = humidity.readings;
    {
        // The range is set with the axis's signals blocked, so labels are not written against
        // samples still to be replaced; relabel is called once at the end. Half a step is left at
        // either side: 10 labels give -0.5 to 9.5, and none give -0.5 to 0.5.
        const QSignalBlocker block(p_.time);
        p_.time->setRange(-0.5, std::max(0.5, labels_.size() - 0.5));
    }
    fill(p_.temperature, temperature.samples);
    fill(p_.humidity, humidity.samples);
    relabel();
}

void Plot::fill(QAreaSeries* series, const QList<QPointF>& samples) {
    series->upperSeries()->replace(samples);
    // The value axis spans what is shown.
    double low = 0, high = 0;
    bool any = false;
    // Both areas are read whichever was just filled, so after the second fill in show the range
    // covers the new samples of both. With no samples at all the old range stays.
    for (QAreaSeries* s : {p_.temperature, p_.humidity})
        for (const QPointF& p : s->upperSeries()->points()) {
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            any = true;
        }
    if (any) {
        // A margin of a twentieth of the span, at least 0.5: values from 10 to 30 give 9 to 31,
        // and a flat line at 21 gives 20.5 to 21.5, before rounding to nice numbers.
        const double pad = std::max(0.5, (high - low) * 0.05);
        p_.value->setRange(low - pad, high + pad);
        p_.value->applyNiceNumbers();
    }
}

void Plot::relabel() {
    if (relabelling_) return;
    relabelling_ = true;
    const QStringList written = p_.time->categoriesLabels();
    // Written anew each time, as the axis takes no second category of the same text and the step
    // may have changed.
    for (const QString& l : written) p_.time->remove(l);
    const double low = p_.time->min(), high = p_.time->max();
    if (!labels_.isEmpty() && high > low) {
        // The widest label, date over time, and a gap beside it.
        const QFontMetrics fm(p_.time->labelsFont());
        int widest = 0;
        for (const QString& l : labels_)
            for (const QString& part : l.split(QLatin1Char(' ')))
                widest = std::max(widest, fm.horizontalAdvance(part));
        // Before the first layout the plot is about the chart's place less
        // the value axis.
        const int place = parentWidget() ? parentWidget()->width() : width();
        const double plot = p_.chart->plotArea().width() > 1 ? p_.chart->plotArea().width() : std::max(1, place - 60);
        // Each index gets plot / (high - low) pixels, and the step is the number of indexes one
        // label with its gap needs: at 60 + 10 pixels, 100 indexes and a plot 500 wide it is 14.
        const int step = std::max(1, int(std::ceil((widest + labelGap_) * (high - low) / plot)));
        const int first = std::max(0, int(std::ceil(low)));
        const int last = std::min(int(labels_.size()) - 1, int(std::floor(high)));
        QSet<QString> seen;
        for (int i = first; i <= last; ++i) {
            // Counting from index 0 and not from first keeps the same readings labelled when the
            // range is moved sideways.
            if (i % step) continue;
            QString text = labels_[i];
            text.replace(QLatin1Char(' '), QStringLiteral("<br>"));
            // Categories must differ: two readings of one second are told
            // apart by an invisible mark.
            while (seen.contains(text)) text += QChar(0x200B);
            seen.insert(text);
            p_.time->append(text, i);
        }
        // Appending may stretch the axis; the part shown stays.
        if (p_.time->min() != low || p_.time->max() != high) p_.time->setRange(low, high);
    }
    relabelling_ = false;
}

// Undoes what relabel did to the texts, taking out the invisible marks and turning the line breaks
// back into spaces, and pairs each with its index, which the axis keeps as the category's end
// value.
QList<std::pair<int, QString>> Plot::written() const {
    QList<std::pair<int, QString>> out;
    for (const QString& l : p_.time->categoriesLabels()) {
        QString text = l;
        text.remove(QChar(0x200B));
        out.append({int(std::lround(p_.time->endValue(l))), text.replace(QStringLiteral("<br>"), QStringLiteral(" "))});
    }
    return out;
}

void Plot::tip(const QPointF& point, bool state, const QList<double>& readings) {
    if (!state || readings.empty()) {
        QToolTip::hideText();
        return;
    }
    // The nearest reading is taken, so x = 3.4 shows reading 3. The index is checked against both
    // lists, as they need not be of one length.
    const long i = std::lround(point.x());
    if (i < 0 || i >= long(readings.size()) || i >= long(labels_.size())) return;
    QToolTip::showText(QCursor::pos(), labels_[i] + QLatin1Char('\n') + QString::number(readings[i]), this);
}

// The chart is complete before the view takes it over; the view belongs to parent.
ChartPlot make(const ChartLook& look, QWidget* parent) { return (new Plot(look, emptyChart(look), parent))->parts(); }

void show(QWidget* plot, const QStringList& labels, const ChartSeries& temperature, const ChartSeries& humidity) {
    // Plot has no Q_OBJECT, so qobject_cast could not tell it from another chart view. Null or a
    // widget that is not a Plot is ignored, and written gives an empty list for it.
    if (auto* p = dynamic_cast<Plot*>(plot)) p->show(labels, temperature, humidity);
}

QList<std::pair<int, QString>> written(QWidget* plot) {
    const auto* p = dynamic_cast<const Plot*>(plot);
    return p ? p->written() : QList<std::pair<int, QString>>{};
}

}  // namespace

}  // namespace mahal::media

// Kept under a plain C name so that it can be looked up as text. The table is static: callers get
// a pointer to it and do not free it.
extern "C" Q_DECL_EXPORT const void* mahal_media_chart() {
    static const mahal::media::ChartTable table{sizeof(mahal::media::ChartTable), &mahal::media::make,
                                                &mahal::media::show, &mahal::media::written};
    return &table;
}
