// The thermostat's dialog driven by mouse and key events: the calibration
// telegrams sent on release (and the offsets shown while dragging), the
// records its chart keeps and what its series hold, the toggles, who sees
// the calibration, the invalid reading, choosing another thermostat, the
// band and chart heights, and the dialog opened by a tap on the thermostat.
#include "ui/dialogs/dialog_host.h"

#include "core/l10n/texts_thermostat.h"
#include "model/building.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/knx_device.h"
#include "model/knx_device_replies.h"
#include "model/user.h"
#include "protocol/command.h"
#include "support/family_world.h"
#include "support/model_support.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/climate/thermostat/thermostat_chart.h"
#include "ui/items/climate/thermostat/thermostat_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/line_slider.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QLabel>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>

#include <cmath>

using namespace mahal;
using test::DialogHost;

namespace {

// Builds the logged-in user from item type 28 and two items of it: Hall measures temperature and
// humidity, Cellar only temperature. Tests rely on that difference and on the ids 90 and 91.
Json thermostatDialogUser(int thermostats) {
    Json j = test::familyUser(Json::parse(R"([{"id": 28, "name": "Thermostat", "persian_name": "t", "dt": 1, "ot": 28, "log": 0}])"),
                              Json::parse(R"([{"id": 90, "name": "Hall", "item_type_id": 28,
                   "options": {"type": "AM2301", "has_temp": 1, "has_humidity": 1}},
                  {"id": 91, "name": "Cellar", "item_type_id": 28,
                   "options": {"type": "AM2301", "has_temp": 1}}])"));
    // Index 1 is Cellar, so a count below 2 leaves Hall as the only thermostat in the building.
    if (thermostats < 2) j["buildings"][0]["items"].erase(1);
    return j;
}

// Seconds of a local time.
std::int64_t localSeconds(int y, int mo, int d, int h, int mi, int s) {
    // A QDateTime built without a zone uses the machine's local time, so the expected chart labels
    // can be written as plain wall-clock times.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// The values of a series at the records' places (whole x), in order.
std::vector<double> seriesValues(QAreaSeries* series) {
    // Stays empty when the series has no points, which is how the tests recognise a quantity that
    // is switched off or not measured.
    std::vector<double> out;
    // Records sit at x = 0, 1, 2 and so on, while the points that smooth the curve between them
    // have fractional x. Dropping those leaves one value per record, so three records give three
    // values however finely the curve is drawn.
    for (const QPointF& p : series->upperSeries()->points())
        if (p.x() == std::floor(p.x())) out.push_back(p.y());
    return out;
}

// Fixture shared by the dialog tests. SetUp logs in a fresh user for each test, so offsets, logs
// and admin rights changed in one test do not leak into the next.
class ThermostatDialogTest : public ::testing::Test, public test::FamilyWorld {
protected:
    // The count is a constructor argument because SetUp needs it for the login; a derived fixture
    // passes another number to get another building.
    explicit ThermostatDialogTest(int thermostats = 2) : thermostats_(thermostats) {}

    void SetUp() override {
        logIn(thermostatDialogUser(thermostats_));
        // The tests read labels and readings straight after report(), without a settle call of
        // their own.
        settleAfterReport = true;
    }
    // The telegrams sent since the last look.
    std::vector<std::string> packets() {
        auto out = FamilyWorld::packets();
        // Cleared only after the copy is taken, so each call returns just what came since the
        // previous one. The checks for exactly one telegram depend on this. Everything the sender
        // recorded goes, not only telegrams.
        sender.sent.clear();
        return out;
    }
    // Looks the card up by object name among the dialog's descendants. The result is null if there
    // is none, so a renamed card shows up here first.
    ThermostatCalibrationCard* card(ThermostatDialog* d, const char* name) const {
        return d->findChild<ThermostatCalibrationCard*>(QString::fromLatin1(name));
    }
    // The offset heading as it reads (without its direction mark).
    static QString shownOffset(ThermostatCalibrationCard* k) { return k->valueLabel()->text().remove(QChar(0x2066)).remove(QChar(0x2069)); }
    // Call it only while the panel is closed, since the same button also closes it, and only for a
    // user who has the button: it is null when calibration is not allowed.
    void openCalibration(ThermostatDialog* d) {
        QTest::mouseClick(d->settingsButton(), Qt::LeftButton);
        // The panel opens gradually, so the test waits for the full 1.0; the sliders are dragged
        // by pixel position and need their final place.
        EXPECT_TRUE(mahal::test::waitFor([&] { return d->calibrationOpening() == 1.0; })) << "the panel opens";
        DialogHost::settle();
    }

    // Set in the constructor and read in SetUp, which gtest runs after construction.
    int thermostats_;
};

// Drags both sliders with real mouse events and checks three moments of each drag: the label and
// the item change while moving, nothing is sent until the release, and then exactly one telegram
// goes out.
TEST_F(ThermostatDialogTest, CalibrationIsSentOnReleaseWithTheOffsetShownWhileDragging) {
    DialogHost host({1024, 700}, Language::En);
    auto hall = item<Thermostat>(90);
    report(R"([{"id":90,"temp":23.46,"hum":41.2,"valid":true,"tempCal":0,"humCal":2}])");
    ThermostatDialog* d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    ASSERT_TRUE(d->calibrationAllowed());
    EXPECT_EQ(d->calibrationOpening(), 0.0) << "it starts closed";
    openCalibration(d);
    EXPECT_EQ(d->calibrationOpening(), 1.0);
    // Drops whatever was sent while the dialog and its panel opened, so the first check for
    // silence counts the drag alone.
    sender.sent.clear();

    // One drag: the card to use, the value to drag to, the heading expected before the release and
    // the telegram expected after it.
    struct Case {
        const char* card;
        double to;
        const char* shown;
        const char* sent;
    };
    // The order matters, because the cases share the sliders and each starts where the last one
    // ended: temperature goes 0, 3, -5 and humidity 2, -4, 20. A telegram names only the offset
    // that moved and carries null for the other, with com 1 for temperature and 3 for humidity.
    const Case cases[] = {
        {"tempCalibration", 3, "3.0 درجه", R"({"id":90,"com":1,"tempCal":3.0,"humCal":null})"},
        {"tempCalibration", -5, "-5.0 درجه", R"({"id":90,"com":1,"tempCal":-5.0,"humCal":null})"},
        {"humCalibration", -4, "-4.0 درصد", R"({"id":90,"com":3,"tempCal":null,"humCal":-4.0})"},
        {"humCalibration", 20, "20.0 درصد", R"({"id":90,"com":3,"tempCal":null,"humCal":20.0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        ThermostatCalibrationCard* k = card(d, c.card);
        ASSERT_NE(k, nullptr);
        LineSlider* s = k->slider();
        // The press lands on the slider's current value, so grabbing it does not itself jump to
        // another one. The height is counted from the bottom edge, so it holds if the card above
        // grows.
        const QPoint from(int(s->xFor(s->value())), s->height() - 16);
        const QPoint to(int(s->xFor(c.to)), s->height() - 16);
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        // A stop halfway makes this a real drag with an intermediate value, which must not be sent
        // either.
        QTest::mouseMove(s, (from + to) / 2);
        QTest::mouseMove(s, to);
        EXPECT_TRUE(packets().empty()) << "nothing before the release";
        EXPECT_EQ(shownOffset(k), QString::fromUtf8(c.shown));
        // Converted to std::string because comparing two char pointers would compare addresses,
        // not text.
        const bool humidity = std::string(c.card) == "humCalibration";
        EXPECT_EQ(humidity ? hall->humCal : hall->tempCal, c.to) << "the item follows the slider";
        QTest::mouseRelease(s, Qt::LeftButton, {}, to);
        // Compares the whole list, so a second telegram for the same release would fail as well.
        EXPECT_EQ(packets(), std::vector<std::string>{c.sent});
    }

    // A key moves the slider a degree and sends at once.
    LineSlider* temp = card(d, "tempCalibration")->slider();
    temp->setFocus();
    QTest::keyClick(temp, Qt::Key_Right);
    // The last temperature drag left -5, so one step to the right gives -4.0.
    EXPECT_EQ(packets(), std::vector<std::string>{R"({"id":90,"com":1,"tempCal":-4.0,"humCal":null})"});

    // The next report that carries the offsets overwrites them.
    report(R"([{"id":90,"tempCal":1,"humCal":-2}])");
    EXPECT_EQ(shownOffset(card(d, "tempCalibration")), QStringLiteral("1.0 درجه"));
    EXPECT_EQ(shownOffset(card(d, "humCalibration")), QStringLiteral("-2.0 درصد"));
    // The slider moves along with its heading, and the pointer taken before the report is still
    // good because the card is updated in place.
    EXPECT_EQ(temp->value(), 1.0);

    // The settings button closes the panel again.
    QTest::mouseClick(d->settingsButton(), Qt::LeftButton);
    EXPECT_TRUE(mahal::test::waitFor([&] { return d->calibrationOpening() == 0.0; }));
    // Once fully closed the panel is hidden, not just shrunk to nothing.
    EXPECT_FALSE(d->calibrationPanel()->isVisible());
}

// Covers which log records reach the chart, their order and labels, and that the chart keeps the
// set it took when the dialog opened.
TEST_F(ThermostatDialogTest, TheChartKeepsTheThinnedRecordsOfTheLastTwoMonths) {
    DialogHost host({1024, 700}, Language::Fa);
    auto hall = item<Thermostat>(90);
    // An older month that getLogs leaves out, then the records of the
    // thinning example over the two newest months (1403/4 and 1403/5).
    hall->setLog(Json{{"t", localSeconds(2024, 5, 1, 12, 0, 0)}, {"temp", 30}, {"hum", 70}});
    // Given with the later day first, while the chart must list them by time. In the Persian
    // calendar 1 July 2024 is 1403/4/11 and 28 July is 1403/5/7, so they fall in two neighbouring
    // months.
    const std::int64_t times[] = {localSeconds(2024, 7, 28, 9, 4, 30), localSeconds(2024, 7, 28, 10, 0, 0),
                                  localSeconds(2024, 7, 1, 9, 4, 30), localSeconds(2024, 7, 1, 10, 0, 0)};
    const double temps[] = {21.2, 21.3, 20.0, 20.5};
    const int hums[] = {43, 48, 40, 42};
    for (int i = 0; i < 4; ++i) hall->setLog(Json{{"t", times[i]}, {"temp", temps[i]}, {"hum", hums[i]}});
    const std::int64_t t0 = times[0];
    ThermostatDialog* d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    ChartView* chart = d->chart();
    ASSERT_NE(chart, nullptr);
    // Of the two records of 1 July only the 9:04:30 one (20.0) stays and the 10:00 one (20.5) is
    // thinned out; both of 28 July stay. The 30 from May is absent too, which leaves 20.0, 21.2,
    // 21.3.
    EXPECT_EQ(seriesValues(chart->temperatureSeries()), (std::vector<double>{20.0, 21.2, 21.3}));
    EXPECT_EQ(seriesValues(chart->humiditySeries()), (std::vector<double>{40.0, 43.0, 48.0}));
    EXPECT_EQ(chart->temperatureSeries()->name(), QStringLiteral("دما"));
    EXPECT_EQ(chart->humiditySeries()->name(), QStringLiteral("رطوبت"));
    const QStringList labels = chart->labels();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0], QStringLiteral("1403/4/11 9:4:30"));
    EXPECT_EQ(labels[1], QStringLiteral("1403/5/7 9:4:30"));
    EXPECT_EQ(labels[2], QStringLiteral("1403/5/7 10:0:0"));
    // Three labels fit side by side: the axis writes each at its point.
    const auto written = chart->writtenLabels();
    // Each entry pairs a record's index with its label, so this also proves that no label is
    // written at the wrong point.
    ASSERT_EQ(written.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(written[i], std::make_pair(i, labels[i]));
    EXPECT_TRUE(chart->chart()->legend()->isVisible() == false);

    // Reports redraw the readings but leave the chart's records alone.
    hall->setLog(Json{{"t", t0 + 86400 * 21}, {"temp", 28}, {"hum", 20}});
    report(R"([{"id":90,"temp":25,"hum":30,"valid":true}])");
    EXPECT_EQ(chart->labels().size(), 3);
    EXPECT_EQ(d->readings()->blocks().at(0).value, QStringLiteral("25.0"));

    // Each toggle empties its series and fills it again.
    ASSERT_TRUE(chart->temperatureToggle()->isVisible());
    EXPECT_TRUE(chart->temperatureToggle()->isChecked());
    QTest::mouseClick(chart->temperatureToggle(), Qt::LeftButton);
    EXPECT_FALSE(chart->temperatureShown());
    EXPECT_TRUE(seriesValues(chart->temperatureSeries()).empty());
    // Switching temperature off must leave the humidity series untouched.
    EXPECT_EQ(seriesValues(chart->humiditySeries()).size(), 3u);
    QTest::mouseClick(chart->humidityToggle(), Qt::LeftButton);
    EXPECT_TRUE(seriesValues(chart->humiditySeries()).empty());
    QTest::mouseClick(chart->temperatureToggle(), Qt::LeftButton);
    // The values come back from the records the chart kept, so there are three again, without the
    // one logged meanwhile.
    EXPECT_EQ(seriesValues(chart->temperatureSeries()).size(), 3u);
    EXPECT_FALSE(chart->humidityToggle()->isChecked());
}

// With no readings the chart's place says so in the user's language, and
// the chart (an empty 0-1 axis) and its toggles are not shown; once there
// are readings the chart is back.
TEST_F(ThermostatDialogTest, WithNoReadingsTheChartsPlaceSaysSo) {
    DialogHost host({1024, 700}, Language::En);
    auto hall = item<Thermostat>(90);
    ThermostatDialog* d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    ChartView* chart = d->chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->emptyText(), nullptr);
    EXPECT_TRUE(chart->emptyText()->isVisible());
    EXPECT_EQ(chart->emptyText()->text(), QStringLiteral("No readings recorded yet"));
    EXPECT_FALSE(chart->chartView()->isVisible());
    EXPECT_FALSE(chart->temperatureToggle()->isVisible());
    // The chart takes its records when the dialog opens, so the filled case needs a new dialog;
    // the old pointer is not used after this.
    d->close();
    DialogHost::settle();

    hall->setLog(Json{{"t", localSeconds(2024, 7, 28, 9, 4, 30)}, {"temp", 21}, {"hum", 40}});
    d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    EXPECT_FALSE(d->chart()->emptyText()->isVisible());
    EXPECT_TRUE(d->chart()->chartView()->isVisible());
}

TEST(ThermostatChartSpline, PassesThroughEveryPointAndRunsForward) {
    const std::vector<std::pair<double, double>> points{{0, 20}, {1, 25}, {2, 21}, {3, 28}};
    const auto curve = cardinalSpline(points, 0.5, 8);
    // Three gaps of 8 steps each plus the final point: 3 * 8 + 1 = 25.
    ASSERT_EQ(curve.size(), 3u * 8 + 1);
    // Every eighth point is an original one, compared exactly: curve[8] must be {1, 25}. Rounding
    // at the joints would fail here.
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(curve[i * 8], points[i]);
    // x must grow strictly, or the line would turn back in time on the chart.
    for (std::size_t i = 1; i < curve.size(); ++i) EXPECT_GT(curve[i].first, curve[i - 1].first);
    // Between 25 and 21 the curve bends through neither end.
    EXPECT_NE(curve[12].second, 23.0);
    // A single point has no gap to fill and comes back alone.
    EXPECT_EQ(cardinalSpline({{0, 1}}, 0.5, 8).size(), 1u);
}

TEST_F(ThermostatDialogTest, TheTimeAxisWritesTheLabelsThatFitAndMoreWhenZoomedIn) {
    DialogHost host({480, 800}, Language::Fa);
    auto hall = item<Thermostat>(90);
    // Sixty records half an hour apart run from midnight on 20 July to 5:30 the next morning, and
    // all of them are kept.
    const std::int64_t start = localSeconds(2024, 7, 20, 0, 0, 0);
    for (int i = 0; i < 60; ++i)
        hall->setLog(Json{{"t", start + i * 1800}, {"temp", i % 2 ? 20 : 22}, {"hum", 40}});
    ThermostatDialog* d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    ChartView* chart = d->chart();
    ASSERT_EQ(chart->labels().size(), 60);
    auto written = chart->writtenLabels();
    ASSERT_GE(written.size(), 2);
    EXPECT_LT(written.size(), 20) << "a phone's width holds only some of sixty";
    // The step is read from the result rather than fixed, because how many labels fit depends on
    // the width of the text.
    const int step = written[1].first - written[0].first;
    EXPECT_EQ(written[0].first, 0);
    for (int i = 0; i < int(written.size()); ++i) {
        EXPECT_EQ(written[i].first, i * step) << "evenly spread";
        EXPECT_EQ(written[i].second, chart->labels()[written[i].first]);
    }
    // Zoomed in on a few records, each of them is written.
    chart->chart()->zoomIn(QRectF(chart->chart()->plotArea().topLeft(),
                                  QSizeF(chart->chart()->plotArea().width() / 15, chart->chart()->plotArea().height())));
    DialogHost::settle();
    written = chart->writtenLabels();
    ASSERT_FALSE(written.empty());
    // The zoom shows a fifteenth of the width, only a few records, so there is room for each and
    // the indexes follow one another without a gap.
    for (int i = 1; i < int(written.size()); ++i) EXPECT_EQ(written[i].first, written[i - 1].first + 1);
    chart->chart()->zoomReset();
    DialogHost::settle();
    // Back to the same step as before the zoom. Labels stand at 0, step, 2 * step and so on up to
    // 59; a step of 10 would give 0 to 50, which is 59 / 10 + 1 = 6.
    EXPECT_EQ(chart->writtenLabels().size(), (59 / step) + 1);
}

TEST_F(ThermostatDialogTest, ATemperatureOnlySensorShowsNoHumidityAnywhere) {
    DialogHost host({480, 800}, Language::En);
    auto cellar = item<Thermostat>(91);
    // The log still carries a humidity of 0, which must not be drawn as a reading for a sensor
    // without humidity.
    cellar->setLog(Json{{"t", localSeconds(2024, 7, 28, 9, 0, 0)}, {"temp", 12}, {"hum", 0}});
    cellar->setLog(Json{{"t", localSeconds(2024, 7, 28, 10, 0, 0)}, {"temp", 14}, {"hum", 0}});
    report(R"([{"id":91,"temp":13,"valid":true}])");
    ThermostatDialog* d = openThermostatDialog(host.page(), cellar);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    ChartView* chart = d->chart();
    // With one quantity there is nothing to choose between, so even the temperature toggle is
    // hidden.
    EXPECT_FALSE(chart->temperatureToggle()->isVisible());
    EXPECT_FALSE(chart->humidityToggle()->isVisible());
    EXPECT_EQ(seriesValues(chart->temperatureSeries()), (std::vector<double>{12.0, 14.0}));
    EXPECT_TRUE(seriesValues(chart->humiditySeries()).empty());
    openCalibration(d);
    EXPECT_TRUE(card(d, "tempCalibration")->isVisible());
    // The humidity card is still built and only hidden, so the lookup finds it.
    EXPECT_FALSE(card(d, "humCalibration")->isVisible());
    ASSERT_EQ(d->readings()->blocks().size(), 1u);
    EXPECT_EQ(d->readings()->blocks()[0].unit, QStringLiteral("C°"));
    EXPECT_EQ(d->readings()->blocks()[0].value, QStringLiteral("13.0"));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Cellar"));
}

TEST_F(ThermostatDialogTest, OnlyAdminsAndEmployeesSeeTheCalibration) {
    DialogHost host({1024, 700}, Language::Fa);
    // Changed before the dialog is opened; the second half of the test opens a new dialog after
    // changing it back.
    building->isAdmin = false;
    ThermostatDialog* d = openThermostatDialog(host.page(), item<Thermostat>(90));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->calibrationAllowed());
    // Without the right, the button and the panel are not created at all, so code that uses them
    // must expect null.
    EXPECT_EQ(d->settingsButton(), nullptr);
    EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("calibrationPanel")), nullptr);
    host.stack().closeAll();
    building->isAdmin = true;
    d = openThermostatDialog(host.page(), item<Thermostat>(90));
    EXPECT_TRUE(d->calibrationAllowed());
}

TEST_F(ThermostatDialogTest, AnInvalidReadingIsRedWithTheWarningUntilAValidReport) {
    DialogHost host({1024, 700}, Language::Ar);
    const ThemeManager& theme = DialogOverlay::theme();
    auto hall = item<Thermostat>(90);
    report(R"([{"id":90,"temp":22,"hum":45.25,"valid":false}])");
    ThermostatDialog* d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    EXPECT_TRUE(d->warningSign()->isVisible());
    ASSERT_EQ(d->readings()->blocks().size(), 2u);
    EXPECT_EQ(d->readings()->blocks()[0].value, QStringLiteral("22.0"));
    // 45.25 is exact in binary, a true tie, and it must round up to 45.3. Formatting that rounds
    // ties to even would give 45.2.
    EXPECT_EQ(d->readings()->blocks()[1].value, QStringLiteral("45.3"));
    for (const auto& b : d->readings()->blocks()) EXPECT_EQ(b.colour, theme.errorColor);
    // Carries the valid flag alone, so the flag by itself must clear the warning and the red.
    report(R"([{"id":90,"valid":true}])");
    EXPECT_FALSE(d->warningSign()->isVisible());
    for (const auto& b : d->readings()->blocks()) EXPECT_EQ(b.colour, theme.textColor);
}

// Checks that choosing from the picker switches the open dialog to the other thermostat, with its
// title, records and readings, while the chart's toggles stay as the user left them.
TEST_F(ThermostatDialogTest, AnotherThermostatIsChosenFromThePicker) {
    DialogHost host({1024, 700}, Language::En);
    auto hall = item<Thermostat>(90), cellar = item<Thermostat>(91);
    cellar->setLog(Json{{"t", localSeconds(2024, 7, 28, 9, 0, 0)}, {"temp", 12}, {"hum", 0}});
    hall->setLog(Json{{"t", localSeconds(2024, 7, 28, 9, 0, 0)}, {"temp", 22}, {"hum", 40}});
    ThermostatDialog* d = openThermostatDialog(host.page(), hall);
    ASSERT_NE(d, nullptr);
    DialogHost::settle();
    EXPECT_TRUE(d->chart()->temperatureToggle()->isVisible());
    QTest::mouseClick(d->chart()->temperatureToggle(), Qt::LeftButton);  // temperature off
    ASSERT_NE(d->chooseButton(), nullptr);
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
    DialogHost::settle();
    // The picker lies above the thermostat's dialog in the stack; the cast gives null if anything
    // else is on top.
    auto* picker = dynamic_cast<PickerDialogBase*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("ناحیه مورد نظر را انتخاب کنید"));
    ASSERT_EQ(picker->choices().size(), 2);
    EXPECT_EQ(picker->choices()[0]->text(), QStringLiteral("Hall"));
    EXPECT_EQ(picker->choices()[1]->text(), QStringLiteral("Cellar"));
    QTest::mouseClick(picker->choices()[1], Qt::LeftButton);
    DialogHost::settle();
    // It is still the same dialog object, now showing Cellar, so the pointer d remains good.
    EXPECT_EQ(d->thermostat(), cellar);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Cellar"));
    EXPECT_EQ(d->chart()->labels().size(), 1);
    EXPECT_FALSE(d->chart()->temperatureShown()) << "the toggles survive the change";
    // Empty because temperature is switched off, not for lack of data: the single label above
    // shows that Cellar's record was loaded.
    EXPECT_TRUE(seriesValues(d->chart()->temperatureSeries()).empty());
    report(R"([{"id":91,"temp":9,"valid":true}])");
    EXPECT_EQ(d->readings()->blocks().at(0).value, QStringLiteral("9.0"));
    // The first thermostat's reports still reach the open dialog harmlessly.
    report(R"([{"id":90,"temp":30,"valid":true}])");
    // Hall's 30 must not replace Cellar's 9.0.
    EXPECT_EQ(d->readings()->blocks().at(0).value, QStringLiteral("9.0"));
}

// The same fixture with Hall alone, for what differs when there is nothing to choose from.
class OneThermostatDialogTest : public ThermostatDialogTest {
protected:
    OneThermostatDialogTest() : ThermostatDialogTest(1) {}
};

TEST_F(OneThermostatDialogTest, NoChoiceWithOneThermostatAndATapOpensTheDialog) {
    DialogHost host({1024, 700}, Language::Fa);
    auto hall = item<Thermostat>(90);
    QWidget* view = host.app->context().itemViews->makeView(hall, host.page());
    ASSERT_NE(view, nullptr);
    // A fixed size puts the click at (60, 60) in the middle of the view.
    view->resize(120, 120);
    view->show();
    DialogHost::settle();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 60));
    // The dialog may open some time after the click, so the test waits until it is on top of the
    // stack.
    ASSERT_TRUE(mahal::test::waitFor([&] { return dynamic_cast<ThermostatDialog*>(host.stack().top()) != nullptr; }));
    DialogHost::settle();
    const auto asked = sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM);
    // Opening asks the thermostat for its state once, with com 7 and no offsets.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(dumpCompact(asked[0].json["packets"][0]), R"({"id":90,"com":7})");
    auto* d = dynamic_cast<ThermostatDialog*>(host.stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->chooseButton(), nullptr);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Hall"));
    EXPECT_TRUE(BaseDialogStructure::isFullScreen(d->options(), {1024, 700}));

    // Once closed, reports no longer reach it.
    const std::size_t listeners = hall->viewCallbackCount();
    host.stack().closeAll();
    DialogHost::settle();
    // Objects given to deleteLater are destroyed only when this event is handled. Forcing it now
    // means the report below comes after the dialog is gone and would expose a callback still
    // pointing to it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report(R"([{"id":90,"temp":21,"valid":true}])");
    EXPECT_LT(hall->viewCallbackCount(), listeners);
}

// Neither height is a fixed share of the window: the chart takes half of 700 but two fifths of
// 2000, and the band 150 of 700 but a fifth of 2000.
TEST(ThermostatDialogSizes, BandAndChartFollowTheWindowHeight) {
    EXPECT_EQ(ThermostatDialog::readingsHeight(700), 150);
    EXPECT_EQ(ThermostatDialog::chartHeight(700), 350);
    EXPECT_EQ(ThermostatDialog::readingsHeight(2000), 400);
    EXPECT_EQ(ThermostatDialog::chartHeight(2000), 800);
    EXPECT_EQ(ThermostatDialog::realText(23.5), QStringLiteral("23.5"));
    // Whole numbers keep one decimal, so a reading does not change its form between 23.5 and 24.0.
    EXPECT_EQ(ThermostatDialog::realText(24), QStringLiteral("24.0"));
    EXPECT_EQ(ThermostatDialog::realText(-4), QStringLiteral("-4.0"));
}

}  // namespace
