#pragma once
// The control dialog of a pixel strip.
//
// The face shows the strip (a tap switches it) and, in default control,
// its brightness slider (dim strips: the strip's brightness follows the
// drag on screen, the value goes when the finger lifts) or its red, green
// and blue sliders (colour strips: the strip's colour with that channel
// replaced goes when the finger lifts). The "Status" page switches between
// default control and control with program, smart control, the built-in
// effect, the programs run by default and by the two sensors, the step
// delay, the time-out, the inactive time and the presence and absence
// levels. The "Programs" page lists the programs kept on the board: add,
// open, copy, delete (after a question), play, and stop them all.
//
// Every setting goes to the board at once and is shown when the board
// reports it: the dialog keeps no copy, only the colour sliders' values,
// which each report sets again from the strip.
#include "ui/items/item_dialog.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mahal {

class ColorChannelSlider;
class ColorSwatch;
class GradientSlider;
class Pixel;
class PixelProgram;
class PixelView;
struct ShellContext;

class PixelDialog : public ItemDialog {
    Q_OBJECT
public:
    // The program editor and the help topics open through the context's
    // table (openers.pixelEditor, openers.pixelHelp).
    PixelDialog(ShellContext& ctx, std::shared_ptr<Pixel> pixel);

    // Sets the colour values from the strip and redraws every part.
    void updateDialog();

    // The parts, for those who drive the dialog.
    QPushButton* stripButton() const { return stripButton_; }
    PixelView* stripView() const { return view_; }
    QLabel* programModeMessage() const { return message_; }
    GradientSlider* brightnessSlider() const { return brightness_; }
    QLabel* brightnessLabel() const { return brightnessLabel_; }
    ColorChannelSlider* colourSlider(int channel) const { return channels_[std::size_t(channel)]; }
    // The sliders' red, green and blue values.
    const std::array<double, 3>& colourValues() const { return rgb_; }
    QPushButton* modeButton(int position) const { return modes_[std::size_t(position)]; }
    // Status entries by name: "smart", "effect", "defaultProgram",
    // "startProgram", "endProgram", "stepDelay", "timeout", "inactive",
    // "absence", "presence".
    ItemDialogButton* entry(const QString& name) const;
    QPushButton* addButton() const { return add_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* helpButton() const { return help_; }
    // One row of the Programs page per program, in the strip's order.
    struct ProgramRow {
        QString id;
        QPushButton* play = nullptr;
        QPushButton* open = nullptr;
        QPushButton* copy = nullptr;
        QPushButton* remove = nullptr;
    };
    const std::vector<ProgramRow>& programRows() const { return rows_; }

private:
    void buildFace(QWidget* face);
    void buildStatus(QWidget* box);
    void buildPrograms(QWidget* box);
    void redraw();
    void refreshPrograms();
    void chooseMode(int position);
    void editProgram(const QString& id, bool asCopy);
    void openEditor(PixelProgram program);

    std::shared_ptr<Pixel> pixel_;
    std::array<double, 3> rgb_{};
    QPushButton* stripButton_ = nullptr;
    PixelView* view_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* brightnessBox_ = nullptr;
    GradientSlider* brightness_ = nullptr;
    QLabel* brightnessLabel_ = nullptr;
    QWidget* colourBox_ = nullptr;
    std::array<ColorChannelSlider*, 3> channels_{};
    std::array<QPushButton*, 2> modes_{};
    std::vector<std::pair<QString, ItemDialogButton*>> entries_;
    QLabel* defaultName_ = nullptr;
    QLabel* startName_ = nullptr;
    QLabel* endName_ = nullptr;
    QLabel* absenceLevel_ = nullptr;
    QLabel* presenceLevel_ = nullptr;
    ColorSwatch* absenceCard_ = nullptr;
    ColorSwatch* presenceCard_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* help_ = nullptr;
    QVBoxLayout* programList_ = nullptr;
    std::vector<ProgramRow> rows_;
    std::vector<std::pair<QString, QString>> shownPrograms_;  // id and name of each row
};

ItemDialog* openPixelDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Pixel>& pixel);

// The program editor and the help topics of the strips' dialogs in ctx's
// table.
void installPixelScreens(ShellContext& ctx);

}  // namespace mahal
