#pragma once
// Sets one colour with three sliders, red, green and blue (0 to 255, left
// to right in every language), under a disk showing the colour. Moving a
// slider takes its rounded value into the colour and sends nothing; "Ok"
// closes the dialog, then hands the colour to the callback, once. Any other
// way out hands nothing over. Alpha is kept from the starting colour.
//
//     openDialog<ColorPickerDialog>(owner, QColor(argb), [](const QColor& c) { ... });
#include "ui/dialogs/base_dialog_structure.h"

#include <QColor>

#include <array>
#include <functional>

namespace mahal {

class ColorChannelSlider;
class ColorSwatch;

class ColorPickerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static QSize dialogSize(QSize window);  // 300 × 500

    ColorPickerDialog(const QColor& colour, std::function<void(const QColor&)> onChosen);

    QColor colour() const { return colour_; }
    ColorSwatch* preview() const { return preview_; }
    // Red, green, blue.
    ColorChannelSlider* slider(int channel) const { return sliders_[std::size_t(channel)]; }
    QPushButton* okButton() const { return ok_; }

private:
    QColor colour_;
    ColorSwatch* preview_;
    std::array<ColorChannelSlider*, 3> sliders_{};
    QPushButton* ok_;
};

}  // namespace mahal
