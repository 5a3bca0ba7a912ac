#pragma once
// The meters' dialogs:
//   - RangeMeterDialog: the measured distance, the auto flag, the output
//     with its delay and, without auto, the distance window on a two-thumb
//     slider. It keeps its own copy of the settings, which follows the
//     board's reports (not while a thumb is dragged); its controls stay
//     disabled until the first report, so nothing goes out built on
//     placeholder values. It asks for the full state every second.
//   - PowerDialog: the line voltage, the two sources with the one in use
//     marked, and rollers for the high and low limits; the done button
//     sends each touched limit as its distance from 220 V. It asks for the
//     voltages at once and every 3 seconds.
//   - LevelMeterDialog: the tank with the sensors' heights and the status.
//   - MultiMeterConfigDialog: quantity, supply, conversion ratio and full
//     scale, each sent as one configuration map and written into the item.
// The polls decide from the test clock (Clock) when a request is due; the
// timer that drives them belongs to the dialog and stops with it.
#include "ui/dialogs/base_dialog_structure.h"

#include <QTimer>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mahal {

class LevelMeter;
class LuxMeter;
class MultiMeter;
class NumberWheel;
class Power;
class RangeMeter;

// A request every period while the dialog lives: poll() sends when the
// clock has reached the due time. The timer calls poll(); tests call it
// after moving the clock.
class MeterPoll : public QObject {
    Q_OBJECT
public:
    MeterPoll(qint64 periodMs, std::function<void()> request, QObject* parent);
    void poll();
    void stop() { timer_.stop(); }
    bool active() const { return timer_.isActive(); }

private:
    qint64 period_;
    qint64 due_;
    std::function<void()> request_;
    QTimer timer_;
};

// Two thumbs on a scale from 0 to 400 in steps of 1, drawn left to right.
class RangeWindowSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMin = 0, kMax = 400;
    explicit RangeWindowSlider(QWidget* parent = nullptr);
    void setWindow(double low, double high);
    double low() const { return low_; }
    double high() const { return high_; }
    // The x of a value on the track.
    double xOf(double v) const;
    QSize sizeHint() const override { return {300, 40}; }

Q_SIGNALS:
    void dragStarted();
    void moved(double low, double high);
    void dragEnded(double low, double high);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double valueAt(double x) const;
    double low_ = 1, high_ = 100;
    int dragging_ = 0;  // 0 none, 1 the low thumb, 2 the high one
};

class RangeMeterDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit RangeMeterDialog(std::shared_ptr<RangeMeter> meter);
    static QSize dialogSize(QSize window);

    struct Settings {
        double min = 1, max = 100;
        bool autoMode = false, output = true;
        std::int64_t timeout = 0;
    };
    const Settings& settings() const { return copy_; }
    bool reported() const { return reported_; }
    MeterPoll* poll() const { return poll_; }
    QLabel* distanceLabel() const { return distance_; }
    QLabel* outputLabel() const { return outputText_; }
    QCheckBox* autoBox() const { return auto_; }
    QCheckBox* outputSwitch() const { return output_; }
    QPushButton* timerButton() const { return timer_; }
    QWidget* windowCard() const { return windowCard_; }
    QLabel* minimumLabel() const { return minLabel_; }
    QLabel* maximumLabel() const { return maxLabel_; }
    RangeWindowSlider* slider() const { return slider_; }
    // The status text of the output for a copy.
    static QString outputText(const Settings& s);

private:
    void onReport();
    void redraw();
    void send(const Settings& s);

    std::weak_ptr<RangeMeter> meter_;
    Settings copy_;
    bool dragging_ = false;
    bool reported_ = false;
    MeterPoll* poll_ = nullptr;
    QLabel* distance_ = nullptr;
    QCheckBox* auto_ = nullptr;
    QCheckBox* output_ = nullptr;
    QLabel* outputText_ = nullptr;
    QPushButton* timer_ = nullptr;
    QWidget* windowCard_ = nullptr;
    QLabel* minLabel_ = nullptr;
    QLabel* maxLabel_ = nullptr;
    RangeWindowSlider* slider_ = nullptr;
};

class PowerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kHighFrom = 230, kHighTo = 271, kLowFrom = 170, kLowTo = 213;

    explicit PowerDialog(std::shared_ptr<Power> power);
    static QSize dialogSize(QSize window);

    MeterPoll* poll() const { return poll_; }
    NumberWheel* highRoller() const { return high_; }
    NumberWheel* lowRoller() const { return low_; }
    QPushButton* doneButton() const { return done_; }
    QLabel* lineLabel() const { return line_; }
    QLabel* mainLabel() const { return mainCaption_; }
    QLabel* backupLabel() const { return backupCaption_; }
    QLabel* mainValue() const { return mainValue_; }
    QLabel* backupValue() const { return backupValue_; }
    int shownHigh() const { return shownHigh_; }
    int shownLow() const { return shownLow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeLimits();
    void redraw();
    void confirm();

    std::weak_ptr<Power> power_;
    int shownHigh_ = kHighFrom, shownLow_ = kLowFrom;
    int pickedHigh_ = 0, pickedLow_ = 0;
    bool highTouched_ = false, lowTouched_ = false;
    MeterPoll* poll_ = nullptr;
    NumberWheel* high_ = nullptr;
    NumberWheel* low_ = nullptr;
    QPushButton* done_ = nullptr;
    QLabel* line_ = nullptr;
    QLabel* mainCaption_ = nullptr;
    QLabel* backupCaption_ = nullptr;
    QLabel* mainValue_ = nullptr;
    QLabel* backupValue_ = nullptr;
};

class LevelMeterDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit LevelMeterDialog(std::shared_ptr<LevelMeter> meter);
    static QSize dialogSize(QSize window);
    QLabel* statusLabel() const { return status_; }

private:
    void redraw();
    std::weak_ptr<LevelMeter> meter_;
    QWidget* tank_ = nullptr;
    QLabel* status_ = nullptr;
};

class MultiMeterConfigDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit MultiMeterConfigDialog(std::shared_ptr<MultiMeter> meter);
    static QSize dialogSize(QSize) { return {400, 500}; }
    // A decimal number with at least one digit after the point.
    static QString stored(double v);
    // "," becomes "."; then only the leading digits, one point and two
    // decimals remain.
    static QString filtered(const QString& text);

    QPushButton* quantityButton(int i) const { return quantity_[i]; }
    QPushButton* supplyButton(int i) const { return supply_[i]; }
    QLineEdit* outputField() const { return outputField_; }
    QLineEdit* inputField() const { return inputField_; }
    QLineEdit* displayField() const { return displayField_; }
    QPushButton* ratioDone() const { return ratioDone_; }
    QPushButton* displayDone() const { return displayDone_; }

private:
    void redraw();
    std::weak_ptr<MultiMeter> meter_;
    QPushButton* quantity_[3] = {};
    QPushButton* supply_[2] = {};
    QLineEdit* outputField_ = nullptr;
    QLineEdit* inputField_ = nullptr;
    QLineEdit* displayField_ = nullptr;
    QPushButton* ratioDone_ = nullptr;
    QPushButton* displayDone_ = nullptr;
};

// The lux meter's calibration picker, from −20 to 20 at the item's offset.
void openLuxCalibration(QWidget* owner, const std::shared_ptr<LuxMeter>& meter);

}  // namespace mahal
