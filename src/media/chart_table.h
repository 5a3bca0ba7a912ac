#pragma once
// The media module's chart (Qt Charts): the thermostat's plot of logged
// readings, a temperature and a humidity series, each a filled area, over a
// time axis whose categories are the records' labels and a value axis that
// spans what is shown. Hovering a series shows the reading's label and
// value; a horizontal drag zooms in, the right button zooms out again. The
// time axis writes as many of the labels (date over time) as fit side by
// side in the part shown, evenly spread. The program's side prepares what
// is drawn (ui/items/climate/thermostat/thermostat_chart.h).
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QWidget;

namespace mahal::media {

// How the plot looks.
struct ChartLook {
    QColor temperature, humidity;  // each series' line; its fill is the same, half seen
    QColor text;                   // the axes' labels; their lines and grid are the same, faint
    QFont labels;                  // the axes' labels
    QString temperatureName, humidityName;
    int margin = 0;    // around the plot
    int labelGap = 0;  // at least between two written time labels
};

// One series as drawn: the curve's samples (none: not shown) and the
// readings, one per label, that hovering tells.
struct ChartSeries {
    QList<QPointF> samples;
    QList<double> readings;
};

// The plot made: widget and view are the same object, the chart view, a
// child of the parent given; the rest belongs to it.
struct ChartPlot {
    QWidget* widget = nullptr;
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QAreaSeries* temperature = nullptr;
    QAreaSeries* humidity = nullptr;
    QCategoryAxis* time = nullptr;
};

struct ChartTable {
    static constexpr const char* kEntry = "mahal_media_chart";
    std::size_t size = sizeof(ChartTable);
    // Makes an empty plot.
    ChartPlot (*make)(const ChartLook& look, QWidget* parent) = nullptr;
    // Shows the records: their labels, oldest first, and each series; the
    // time axis shows all of them again. A widget not made by make is left
    // alone.
    void (*show)(QWidget* plot, const QStringList& labels, const ChartSeries& temperature,
                 const ChartSeries& humidity) = nullptr;
    // The labels the time axis writes now, at their record's place (none
    // for a widget not made by make).
    QList<std::pair<int, QString>> (*written)(QWidget* plot) = nullptr;
};

}  // namespace mahal::media
