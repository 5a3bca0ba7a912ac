#pragma once
// The tunable-white light's control dialog: the circular brightness slider
// and the straight colour-temperature slider (each sent on release with
// the other value as the dialog mirrors it: the light's last reported
// one), the picture that switches the light, and the sensor page (its
// presence and absence values edited in NewLightPickerDialog) and the key
// page (keys only).
//
// NewLightPickerDialog edits a brightness and a temperature together and
// hands them over on "Ok"; any other way out sends nothing.
#include "ui/dialogs/base_dialog_structure.h"

#include <memory>

class QLabel;

namespace mahal {

class ArcSlider;
class GradientSlider;
class ItemDialog;
struct ShellContext;
class NewLight;

struct NewLightPickerModel {
    double br = 0;
    double temp = 0;
};

class NewLightPickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    NewLightPickerDialog(const QString& title, NewLightPickerModel model,
                         std::function<void(const NewLightPickerModel&)> result);
    // 0.8 × 0.5 of the window.
    static QSize dialogSize(QSize window);

    const NewLightPickerModel& model() const { return model_; }
    ArcSlider* brightness() const { return brightness_; }
    GradientSlider* temperature() const { return temperature_; }
    QLabel* valueLabel() const { return value_; }
    QPushButton* okButton() const { return ok_; }

private:
    NewLightPickerModel model_;
    ArcSlider* brightness_;
    GradientSlider* temperature_;
    QLabel* value_;
    QPushButton* ok_;
};

ItemDialog* openNewLightDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<NewLight>& light);

}  // namespace mahal
