#pragma once
// The RGB light's control dialog, for one light or a group of them.
//
// The face shows one of two pickers, switched by the button at its top
// left: the hue ring with its lightness bar (a colour rested on for 250 ms
// goes to every light, on and single-coloured; one pending when the dialog
// closes still goes), or the red, green and blue sliders (sent when a drag
// ends: the master's colour with that channel replaced). The "Status" page
// switches the lights and their mode, sets the colour change time, the
// number of colours and each slot of the colour list; the shared sensor
// page (with the presence and absence colours) and key page follow where
// the building has candidates. Everything shown is the master's; every
// action goes to each light in its own bridge command. Opening asks every
// light for its full state.
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QStackedWidget;
class QTimer;
class QToolButton;

namespace mahal {

class CircleColorPicker;
class ColorChannelSlider;
class ColorSwatch;
class ItemDialog;
struct ShellContext;
class ItemGroup;
class Rgb;

class RgbFace : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRestMs = 250;

    RgbFace(const std::shared_ptr<Rgb>& master, std::vector<std::shared_ptr<Rgb>> lights, QWidget* parent = nullptr);
    ~RgbFace() override;

    bool showingCircle() const;
    void showCircle(bool circle);
    QToolButton* switchButton() const { return switch_; }
    CircleColorPicker* circle() const { return circle_; }
    ColorSwatch* sliderSwatch() const { return swatch_; }
    ColorChannelSlider* slider(int channel) const { return sliders_[std::size_t(channel)]; }
    // The rest timer of the ring's colour.
    const QTimer* restTimer() const { return rest_; }
    // The sliders and the disk from the master's colour again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::shared_ptr<Rgb> master_;
    std::vector<std::shared_ptr<Rgb>> lights_;
    QToolButton* switch_ = nullptr;
    QStackedWidget* pickers_ = nullptr;
    CircleColorPicker* circle_ = nullptr;
    ColorSwatch* swatch_ = nullptr;
    std::array<ColorChannelSlider*, 3> sliders_{};
    QTimer* rest_ = nullptr;  // not the face's child: it outlives a closed dialog while it runs
};

ItemDialog* openRgbDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Rgb>& rgb);
// None when the group has no RGB light.
ItemDialog* openRgbGroupDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ItemGroup>& group);

}  // namespace mahal
