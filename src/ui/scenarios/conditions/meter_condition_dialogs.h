#pragma once
// The editors of the triggers and conditions on meters and sensors:
//   FireDetectorConditionDialog  a list of the fire detectors; a press saves
//   LevelMeterConditionDialog    a level meter and one of its level sensors
//   LuxConditionDialog           a lux meter above or below a percentage
//   MultiMeterConditionDialog    a multimeter below, above or (a condition
//                                only) between values typed in
//   SensorConditionDialog        presence or absence on motion sensors
// The meter each opens on (the record's, else the building's first) is
// written into the record on Done, not before.
#include "ui/scenarios/conditions/condition_dialog.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace mahal {

class LevelMeter;
class StepSlider;

class FireDetectorConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    FireDetectorConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                                Building& building, bool trigger = false);
    // One button per fire detector, in the building's order.
    const QList<QPushButton*>& choices() const { return choices_; }

private:
    QList<QPushButton*> choices_;
};

class LevelMeterConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    LevelMeterConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                              Building& building, bool trigger = false);
    // min(0.9 × window width, 400) × min(0.8 × window height, 400).
    static QSize dialogSize(QSize window);

    std::shared_ptr<LevelMeter> selectedLevelMeter() const { return meter_.lock(); }
    // The values Done writes: the meter, the sensor and its level.
    std::int64_t meterId() const { return meterId_; }
    std::int64_t sensorId() const { return sensorId_; }
    double percentage() const { return percentage_; }
    bool hasSensor() const { return hasSensor_; }

    QPushButton* meterCard() const { return meterCard_; }
    QPushButton* sensorCard() const { return sensorCard_; }  // null without sensors
    QWidget* noSensorsCard() const { return noSensors_; }    // null with sensors
    QLabel* levelBox() const { return levelBox_; }           // null without a sensor
    NotChangeInCertainTimeWidget* notChangeRow() const { return notChange_; }

    void chooseMeter(const std::shared_ptr<LevelMeter>& meter);
    void chooseSensor(int index);

private:
    void confirm() override;
    void rebuild();

    std::weak_ptr<LevelMeter> meter_;
    std::int64_t meterId_ = 0;
    std::int64_t sensorId_ = 0;
    double percentage_ = 0;
    bool hasSensor_ = false;
    QPushButton* meterCard_ = nullptr;
    QPushButton* sensorCard_ = nullptr;
    QWidget* noSensors_ = nullptr;
    QLabel* levelBox_ = nullptr;
    NotChangeInCertainTimeWidget* notChange_ = nullptr;
};

class LuxConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    LuxConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                       Building& building, bool trigger = false);
    // min(0.5 × window width, 400) × min(0.8 × window height, 250).
    static QSize dialogSize(QSize window);

    std::int64_t meterId() const { return meterId_; }
    QPushButton* meterButton() const { return meterButton_; }
    const QList<QPushButton*>& toggles() const { return toggles_; }
    StepSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }
    NotChangeInCertainTimeWidget* notChangeRow() const { return notChange_; }

private:
    void confirm() override;
    void rebuild();

    std::int64_t meterId_ = 0;
    QPushButton* meterButton_ = nullptr;
    QList<QPushButton*> toggles_;
    StepSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
    NotChangeInCertainTimeWidget* notChange_ = nullptr;
};

class MultiMeterConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    MultiMeterConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                              Building& building, bool trigger);
    static QSize dialogSize(QSize window) { return LuxConditionDialog::dialogSize(window); }

    // A value field's text as typed, filtered: a comma is a point, then the
    // leading digits, an optional point and at most two digits after it.
    static QString filtered(const QString& text);
    // A decimal number, or none for anything else (empty, a lone point).
    static std::optional<double> parsed(const QString& text);

    std::int64_t meterId() const { return meterId_; }
    QPushButton* meterButton() const { return meterButton_; }
    const QList<QPushButton*>& toggles() const { return toggles_; }
    QLineEdit* field1() const { return field1_; }
    QLineEdit* field2() const { return field2_; }  // null unless "between"
    QLabel* unitLabel() const { return unit_; }
    QLabel* errorLabel() const { return error_; }
    NotChangeInCertainTimeWidget* notChangeRow() const { return notChange_; }

private:
    void confirm() override;
    void rebuild();

    std::int64_t meterId_ = 0;
    QString text1_, text2_;
    bool refused_ = false;
    QPushButton* meterButton_ = nullptr;
    QList<QPushButton*> toggles_;
    QLineEdit* field1_ = nullptr;
    QLineEdit* field2_ = nullptr;
    QLabel* unit_ = nullptr;
    QLabel* error_ = nullptr;
    NotChangeInCertainTimeWidget* notChange_ = nullptr;
};

class SensorConditionDialog : public ConditionDialog {
    Q_OBJECT
public:
    SensorConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                          Building& building, bool trigger = false);

    const QList<QPushButton*>& toggles() const { return toggles_; }
    // One tile per motion sensor, in the building's order.
    const QList<ConditionTile>& tiles() const { return tiles_; }
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void confirm() override;
    void rebuild();

    QList<QPushButton*> toggles_;
    QList<ConditionTile> tiles_;
    int columns_ = 0;
};

}  // namespace mahal
