// The thermostat against the board peer, on the local road and through the
// broker: the main board answers the log request and the dialog's chart
// shows the records kept; a calibration dragged in the dialog reaches the
// board, whose answer shows the new offset in the dialog; a report the
// board sends redraws the dialog and the tile.
#include "ui/items/items_on_both_roads.h"

#include "model/items/climate/thermostat/thermostat.h"
#include "model/items/family_registry.h"
#include "services/managers/log_manager.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/climate/thermostat/thermostat_chart.h"
#include "ui/items/climate/thermostat/thermostat_dialog.h"
#include "ui/items/climate/thermostat/thermostat_view.h"
#include "ui/items/item_frames.h"
#include "ui/items/item_view_registry.h"
#include "ui/widgets/line_slider.h"
#include "support/wait.h"
#include "support/world.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class ThermostatOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        Json options = Json::object();
        options["type"] = "AM2301";
        options["has_temp"] = 1;
        options["has_humidity"] = 1;
        thermostat = add<Thermostat>(ItemTypes::Thermostat, 121, QStringLiteral("item 121"), options);
        ASSERT_TRUE(thermostat);
        // The logs come from the building's main board.
        building->device_id = boardA->id;
        peerA->setItemState(121, Json{{"id", 121}, {"temp", 22.5}, {"hum", 40}, {"valid", true},
                                      {"tempCal", 0}, {"humCal", 0}});
        // The four readings of the thinning rule, a day apart, the newest
        // an hour ago; a record of another item among them.
        Json logs = Json::array();
        const std::pair<double, int> readings[] = {{20.0, 40}, {20.5, 42}, {21.2, 43}, {21.3, 48}};
        for (int i = 0; i < 4; ++i)
            logs.push_back(Json{{"id", 121}, {"ago", 3600 + (3 - i) * 86400},
                                {"temp", readings[i].first}, {"hum", readings[i].second}});
        logs.push_back(Json{{"id", 999}, {"ago", 60}, {"temp", 1}, {"hum", 1}});
        peerA->logic()->setLogs(logs);
    }

    std::shared_ptr<Thermostat> thermostat;
};

TEST_P(ThermostatOnBothRoads, TheBoardsLogsFillTheChartAndACalibrationComesBack) {
    logIn();
    LogManager(*building).getLogs(QDate::currentDate());
    ASSERT_TRUE(waitFor([&] { return building->logsReceived; }, 15000));
    EXPECT_EQ(thermostat->getLogs().size(), 4u);

    DialogHost host({1024, 700}, Language::En);
    std::unique_ptr<QWidget> tile(mahal::test::shell().itemViews->makeThumbnail(thermostat, nullptr));
    auto* tileView = dynamic_cast<ThermostatView*>(static_cast<ItemThumbnailView*>(tile.get())->child());
    ASSERT_NE(tileView, nullptr);
    ThermostatDialog* dialog = openThermostatDialog(host.page(), thermostat);
    ASSERT_NE(dialog, nullptr);
    DialogHost::settle();
    ChartView* chart = dialog->chart();
    ASSERT_EQ(chart->temperaturePoints().size(), 3u);
    EXPECT_EQ(chart->temperaturePoints()[1].value, 21.2);
    EXPECT_EQ(chart->humidityPoints()[2].value, 48.0);

    // The full state first, then the offset dragged to 3 degrees.
    thermostat->fullStateRequest();
    ASSERT_TRUE(waitFor([&] { return thermostat->valid; }, 15000));
    QTest::mouseClick(dialog->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return dialog->calibrationOpening() == 1.0; }));
    auto* card = dialog->findChild<ThermostatCalibrationCard*>(QStringLiteral("tempCalibration"));
    ASSERT_NE(card, nullptr);
    LineSlider* s = card->slider();
    const QPoint from(int(s->xFor(s->value())), s->height() - 16), to(int(s->xFor(3)), s->height() - 16);
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    QTest::mouseMove(s, to);
    // The board answers with the whole state: a reading no report holds
    // tells when the answer is in.
    thermostat->temp = -99;
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    ASSERT_TRUE(waitFor([&] { return thermostat->temp == 22.5; }, 15000));
    const auto st = peerA->logic()->itemState(121);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->value("tempCal", Json()), Json(3.0));
    EXPECT_EQ(peerA->logic()->itemState(121)->value("humCal", Json()), Json(0)) << "the unset offset stays";

    DialogHost::settle();
    EXPECT_EQ(card->valueLabel()->text().remove(QChar(0x2066)).remove(QChar(0x2069)), QStringLiteral("3.0 درجه"));
    EXPECT_EQ(dialog->readings()->blocks().at(0).value, QStringLiteral("22.5"));

    // A report the board sends on its own, on either road: the dialog and
    // the tile redraw.
    sendItemReport(Json::array({Json{{"id", 121}, {"temp", 24.04}, {"hum", 51.26}, {"tempCal", 3}}}));
    ASSERT_TRUE(waitFor([&] { return thermostat->temp == 24.0; }, 15000));
    DialogHost::settle();
    EXPECT_EQ(dialog->readings()->blocks().at(0).value, QStringLiteral("24.0"));
    EXPECT_EQ(dialog->readings()->blocks().at(1).value, QStringLiteral("51.3"));
    ASSERT_EQ(tileView->rows().size(), 2u);
    EXPECT_EQ(tileView->rows()[0].second, QString::number(thermostat->temp, 'f', 1));
    EXPECT_EQ(chart->temperaturePoints().size(), 3u) << "reports leave the chart alone";
}

INSTANTIATE_TEST_SUITE_P(Roads, ThermostatOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
