#pragma once
// The thermostat's chart of logged readings: one point per
// record kept, labelled by its time in the Persian calendar, in a
// temperature series (orange) and a humidity series (blue), each a filled
// area under a cardinal spline of tension 0.5 through its points. The
// horizontal axis holds the records' labels as categories, oldest at the
// left in every language; the vertical axis takes its range from what is
// shown. A sensor with both quantities gets a toggle for each series above
// the chart. Hovering a series shows the reading's time and value; a
// horizontal drag zooms in, the right button zooms out again. The time axis
// writes as many of the labels (date over time) as fit side by side in the
// part shown, evenly spread; the others are there to hover and to zoom to.
// The plot itself is the media module's (media/chart_table.h), which this
// side hands what to draw; without the module the chart's place holds only
// the words for no readings, when there are none.
#include "media/chart_table.h"
#include "model/item_log.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace mahal {


class Thermostat;

// One point of a series: the record's time label and its reading.
struct ThermostatChartData {
    QString label;
    double value = 0.0;
};

// "year/month/day hour:minute:second" in the Persian calendar, local time,
// without leading zeros (1403/5/7 9:4:30).
QString thermostatChartLabel(std::int64_t secondsSinceEpoch);

// The cardinal spline through points (in order of x) with the given
// tension, sampled steps times per segment; each given point is among the
// samples, as it is.
std::vector<std::pair<double, double>> cardinalSpline(const std::vector<std::pair<double, double>>& points,
                                                      double tension, int steps);

class ChartView : public QWidget {
    Q_OBJECT
public:
    ChartView(std::weak_ptr<Thermostat> thermostat, std::vector<ItemLogRecord> records, QWidget* parent = nullptr);
    ~ChartView() override;

    // Another thermostat and its records; the toggles keep their state.
    void setThermostat(std::weak_ptr<Thermostat> thermostat, std::vector<ItemLogRecord> records);
    // Builds the series again when the sensor's quantities have changed
    // since the last build.
    void refresh();

    bool temperatureShown() const { return showTemperature_; }
    bool humidityShown() const { return showHumidity_; }
    const std::vector<ThermostatChartData>& temperaturePoints() const { return temperaturePoints_; }
    const std::vector<ThermostatChartData>& humidityPoints() const { return humidityPoints_; }

    // The plot's parts, as the media module made them (null without it).
    QChart* chart() const { return plot_.chart; }
    QChartView* chartView() const { return plot_.view; }
    QAreaSeries* temperatureSeries() const { return plot_.temperature; }
    QAreaSeries* humiditySeries() const { return plot_.humidity; }
    // The records' labels, one per point, in order (the axis' categories).
    const QStringList& labels() const { return labels_; }
    // The labels the axis writes now, at their record's place (none
    // without a plot).
    QList<std::pair<int, QString>> writtenLabels() const;
    QCategoryAxis* timeAxis() const { return plot_.time; }
    QPushButton* temperatureToggle() const { return temperatureToggle_; }
    QPushButton* humidityToggle() const { return humidityToggle_; }
    // What stands in the chart's place while there are no readings.
    QLabel* emptyText() const { return empty_; }

private:
    void build();

    std::weak_ptr<Thermostat> thermostat_;
    std::vector<ItemLogRecord> records_;
    bool flagsSet_ = false;
    bool showTemperature_ = true, showHumidity_ = true;
    bool builtTemp_ = false, builtHum_ = false;
    std::vector<ThermostatChartData> temperaturePoints_, humidityPoints_;

    // The plot and its parts, as the module made them (all null without
    // the module).
    const media::ChartTable* plotter_ = nullptr;
    media::ChartPlot plot_;
    QStringList labels_;
    QWidget* toggles_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* temperatureToggle_ = nullptr;
    QPushButton* humidityToggle_ = nullptr;
};

}  // namespace mahal
