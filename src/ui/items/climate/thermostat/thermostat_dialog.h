#pragma once
// A thermostat's dialog, full screen, titled with its name: the readings in
// large type (red while the board says the measurement is not valid), the
// chart of its logged readings, and for the building's admins and
// employees a calibration panel that slides open from the bar's settings
// button: a card per quantity with the offset and a slider (-5..5 degrees,
// -20..20 percent) that writes the offset into the item while it moves and
// sends it on release. The bar shows a red warning sign while the reading
// is not valid and, when the building has more than one thermostat, a
// button to choose another one.
//
// Reports redraw the readings and the offsets; the chart's records are
// taken from the item's logs when the dialog opens and when another
// thermostat is chosen.
#include "model/item_log.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace mahal {

class ChartView;
class LineSlider;
class Thermostat;
class ThermostatCalibrationCard;
class ThermostatReadings;

class ThermostatDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit ThermostatDialog(std::shared_ptr<Thermostat> thermostat);
    ~ThermostatDialog() override;

    // The readings band and the chart for a window of that height: the
    // larger of a fifth of it and 150, of two fifths and 350.
    static int readingsHeight(int windowHeight);
    static int chartHeight(int windowHeight);
    // A reading or an offset as the dialog writes it: a whole value with
    // ".0", another as it is (23.5, 24.0, -4.0).
    static QString realText(double value);

    std::shared_ptr<Thermostat> thermostat() const { return thermostat_.lock(); }
    // The panel's opening, from 0 (closed) to 1 (fully open).
    double calibrationOpening() const { return opening_; }
    bool calibrationAllowed() const { return calibrationPanel_ != nullptr; }

    // Makes another thermostat the dialog's: its listener, its chart records.
    void showThermostat(const std::shared_ptr<Thermostat>& thermostat);

    ChartView* chart() const { return chart_; }
    ThermostatReadings* readings() const { return readings_; }
    QWidget* calibrationPanel() const { return calibrationPanel_; }
    QPushButton* settingsButton() const { return settings_; }
    QPushButton* chooseButton() const { return choose_; }
    QLabel* warningSign() const { return warning_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // It covers the window: the page is not seen through it.
    void paintEvent(QPaintEvent* e) override;

private:
    void redraw();
    void toggleCalibration();
    void openPicker();
    void applySizes();
    void setOpening(double opening);

    std::weak_ptr<Thermostat> thermostat_;
    QScrollArea* scroll_ = nullptr;
    QWidget* calibrationPanel_ = nullptr;
    ThermostatCalibrationCard* tempCard_ = nullptr;
    ThermostatCalibrationCard* humCard_ = nullptr;
    ThermostatReadings* readings_ = nullptr;
    ChartView* chart_ = nullptr;
    QPushButton* settings_ = nullptr;
    QPushButton* choose_ = nullptr;
    QLabel* warning_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    double opening_ = 0.0;
};

// One quantity's calibration: the offset and its unit at the left, the
// heading at the right, and the slider between its end marks.
class ThermostatCalibrationCard : public QWidget {
    Q_OBJECT
public:
    ThermostatCalibrationCard(bool humidity, QWidget* parent);
    LineSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }
    void show(double offset);

Q_SIGNALS:
    void moved(int offset);
    void released(int offset);

private:
    bool humidity_;
    QLabel* value_ = nullptr;
    LineSlider* slider_ = nullptr;
};

// The band of large readings: a block per quantity (picture over the unit
// and value), temperature first from the start edge.
class ThermostatReadings : public QWidget {
    Q_OBJECT
public:
    struct Block {
        bool humidity = false;
        QString unit;
        QString value;
        QColor colour;
    };
    explicit ThermostatReadings(QWidget* parent);
    void show(std::vector<Block> blocks);
    const std::vector<Block>& blocks() const { return blocks_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<Block> blocks_;
};

// Opens the dialog on a thermostat of the logged-in user's buildings; a
// thermostat in none is logged and nothing opens.
void openThermostatDialog(QWidget* owner, Thermostat& item);
ThermostatDialog* openThermostatDialog(QWidget* owner, const std::shared_ptr<Thermostat>& item);

}  // namespace mahal
